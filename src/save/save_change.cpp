#include "save/save_change.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "io/file_io.h"
#include "io/path_text.h"
#include "save/beside.h"
#include "save/codec.h"
#include "save/game_kinds.h"
#include "save/mpq.h"
#include "save/save_items.h"

namespace itemview::save {
namespace {

namespace fs = std::filesystem;

Error Refused(const fs::path& path, std::string reason, const Error& detail) {
  return Error{detail.code, PathText(path), std::move(reason) + " (" + detail.Message() + ")"};
}

// Whether every inner file of the archive, named or not, passes the codec's
// check with a password of the edition of its first: a hero's files share
// one password, the shared stash's single-player and multiplayer stashes
// each have their own. A file stored byte for byte as in `before` (carried
// over unchanged), or one of `known`, decodes as it did there and is not
// read again.
Status DecodesWhole(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> before,
                    const DecodedFiles* known) {
  auto archive = MpqArchive::Open(bytes);
  if (!archive) return archive.error();
  auto old = MpqArchive::Open(before);
  std::vector<std::string_view> skipped;
  if (known != nullptr)
    for (const auto& file : known->files) skipped.push_back(file.first);
  auto files = archive.value().ReadEvery(old ? &old.value() : nullptr, skipped);
  if (!files) return files.error();
  const auto& read = files.value();
  if (read.empty()) return Done{};
  const auto first = DecodeAnyKind(read.front());
  if (!first)
    return Error{ErrorCode::InvalidFormat, "block 0", "decodes with no password of the game"};
  const SaveKind& kind = *first->kind;
  // The rest together with the first's password; what fails that is tried
  // alone with the other passwords of its edition.
  std::vector<std::vector<std::uint8_t>> rest(read.begin() + 1, read.end());
  const std::vector<bool> decoded = DecodeInPlace(rest, kind.password);
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    if (decoded[i]) continue;
    const bool other =
        std::any_of(kDiabloKinds.begin(), kDiabloKinds.end(), [&](const SaveKind& k) {
          return k.edition == kind.edition && k.password != kind.password &&
                 Decode(read[i + 1], k.password).has_value();
        });
    if (!other)
      return Error{ErrorCode::InvalidFormat, "block " + std::to_string(i + 1),
                   "does not decode with a password of the others' edition"};
  }
  return Done{};
}

// Writes `changed` in place of the save at `path` once `check_passed`
// says so, keeping the save as it was (see ReplaceSave).
Result<fs::path> WriteChangedSave(const fs::path& path, std::span<const std::uint8_t> as_read,
                                  std::span<const std::uint8_t> changed,
                                  const std::function<Status()>& check_passed,
                                  const std::string& unchanged) {
  const FolderLock lock(path.parent_path());
  const auto still_as_read = [&]() -> Status {
    auto same = HoldsExactly(path, as_read);
    if (!same) return same.error();
    if (!same.value())
      return Error{ErrorCode::Io, PathText(path),
                   "changed on disk since it was read (is the game running?); " + unchanged};
    return Done{};
  };
  if (Status same = still_as_read(); !same) return same.error();

  // The save as it was keeps its bytes under the backup's name: a second
  // name for the file the new save takes the place of, else a copy.
  const fs::path backup = FreeBackupName(path);
  if (Status kept = LinkOrWriteNew(path, backup, as_read); !kept)
    return Refused(path, "its backup could not be written; " + unchanged, kept.error());

  // The new save is read back from disk and compared, and the save looked at
  // once more just before the new one takes its name.
  bool refused_back = false;  // a refusal of the check below is worded already
  const auto written = [&]() -> Status {
    Status same = check_passed();
    if (same) same = still_as_read();
    refused_back = !same;
    return same;
  };
  Status replaced = WriteFileSafely(path, changed, nullptr, written);
  if (!replaced && !refused_back)
    replaced = Refused(path, "the save could not be replaced; " + unchanged, replaced.error());
  // The save is as it was: its copy would only be a stray file.
  std::error_code ec;
  if (!replaced) fs::remove(backup, ec);
  if (!replaced) return replaced.error();
  return backup;
}

}  // namespace

fs::path FreeBackupName(const fs::path& path) {
  const fs::path folder = path.parent_path();
  const std::string name = PathText(path.filename());
  for (int n = 0;; ++n) {
    // Nothing may hold the name, not even a link that leads nowhere.
    std::string candidate_name = name;
    if (n > 0) candidate_name += '.' + std::to_string(n);
    candidate_name += ".bak";
    fs::path candidate = folder / PathFromUtf8(candidate_name);
    std::error_code ec;
    if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) return candidate;
  }
}

Status CheckChangedSave(const fs::path& path, std::span<const std::uint8_t> as_read,
                        std::span<const std::uint8_t> changed, const CheckChange& check,
                        DecodedFiles* known) {
  if (Status layout = CheckGameLayout(changed); !layout)
    return Refused(path, "the changed save would not be laid out as the game writes it",
                   layout.error());
  // The reader decodes the files it reads from `changed` (those `known`
  // lacks) and adds them to `known`; the rest of the archive is decoded
  // after it, so that no file is decoded twice.
  DecodedFiles own;
  if (known == nullptr) known = &own;
  const auto checked = [&]() -> Status {
    auto read = ReadSave(changed, known);
    if (!read) return read.error();
    if (Status decoded = DecodesWhole(changed, as_read, known); !decoded) return decoded;
    return check(read.value());
  };
  if (Status ok = checked(); !ok)
    return Refused(path, "the changed save did not read back as it should", ok.error());
  return Done{};
}

Result<fs::path> ReplaceSave(const fs::path& path, std::span<const std::uint8_t> as_read,
                             std::span<const std::uint8_t> changed, const CheckChange& check,
                             DecodedFiles* known) {
  const std::string unchanged = "the save was not changed";
  // The changed save is checked beside the writing of it. The new file takes
  // the save's name only once the check has passed, and a refusal of the
  // check is what is reported, whatever else failed.
  auto checking = Beside([&] { return CheckChangedSave(path, as_read, changed, check, known); });
  std::optional<Status> checked;
  const auto check_passed = [&]() -> Status {
    if (!checked) checked = checking.get();
    if (!*checked)
      return Error{checked->error().code, checked->error().path,
                   checked->error().reason + "; " + unchanged};
    return Done{};
  };
  auto replaced = WriteChangedSave(path, as_read, changed, check_passed, unchanged);
  if (Status ok = check_passed(); !ok) return ok.error();
  return replaced;
}

}  // namespace itemview::save
