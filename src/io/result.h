// Errors are values: a failed operation returns an Error naming the path and
// the reason, and the caller decides what the user sees.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace itemview {

enum class ErrorCode {
  InvalidFormat,  // the file's header is not the format's header
  TooShort,       // the file ends before its record does
  Io,             // the system refused to open, read or write
  InvalidValue,   // a value typed for a field does not pass its checks
  UnknownField,   // no field or member has the name given
};

struct Error {
  ErrorCode code;
  std::string path;    // the file concerned, as UTF-8 text; empty for a value or a name
  std::string reason;  // why, in words: "Invalid File Format!", "Permission denied", ...

  std::string Message() const { return path.empty() ? reason : path + ": " + reason; }
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT: implicit by design
  Result(Error error) : state_(std::move(error)) {}  // NOLINT: implicit by design

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// The result of an operation that yields nothing but success or an error.
struct Done {};
using Status = Result<Done>;

}  // namespace itemview
