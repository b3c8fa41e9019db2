// itemtool: the item viewer's command-line companion. Shows an item as the
// window does, describes it as the game does, dumps every field, and converts
// items between the three item-file formats, one file or many.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "item/describe.h"
#include "item/display.h"
#include "item/field_table.h"
#include "item/file_io.h"
#include "item/item_file.h"
#include "itemview_version.h"
#include "ui/layout.h"

namespace {

namespace fs = std::filesystem;
using namespace itemview;
using Json = nlohmann::ordered_json;

enum Exit : int { kSuccess = 0, kFileError = 1, kUsageError = 2 };

// A usage error found after parsing (the format of a file cannot be told).
struct UsageError {
  std::string message;
};

// The formats' extensions, lower-case, as the options take them.
std::vector<std::string> FormatNames() {
  std::vector<std::string> names;
  for (const ItemFormat format : kFormats) {
    std::string name(Info(format).extension);
    for (char& c : name) c = static_cast<char>(c - 'A' + 'a');
    names.push_back(name);
  }
  return names;
}

// "itm|die|mif" with `separator` "|"; "itm, die or mif" with ", " and " or ".
std::string FormatList(std::string_view separator, std::string_view last_separator) {
  const std::vector<std::string> names = FormatNames();
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? last_separator : separator;
    list += names[i];
  }
  return list;
}

// UTF-8 text for a terminal, control characters and invalid bytes escaped.
std::string ForTerminal(std::string_view text) { return TerminalText(text); }

void ReportFileError(const Error& error) {
  std::cerr << "itemtool: " << ForTerminal(error.Message()) << '\n';
}

ItemFormat FormatFor(const std::string& flag, const fs::path& path, const char* option) {
  if (!flag.empty()) return *FormatFromExtension(flag);
  if (const auto format = FormatFromPath(path)) return *format;
  throw UsageError{"cannot tell the format of '" + PathText(path) +
                   "' from its extension; name it with " + option + " " + FormatList("|", "|")};
}

// A box's text (Windows-1252) for a terminal.
std::string Printable(const std::string& boxText) {
  return ForTerminal(Windows1252ToUtf8(boxText));
}

std::string BoxTextOf(const ItemRecord& record, std::string_view box) {
  return DisplayText(record, *FieldByBox(box));
}

std::string Title(const ItemRecord& record) { return ui::TitleFor(BoxTextOf(record, "tbIname")); }

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) hex += ' ';
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

std::string_view KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Byte:
      return "byte";
    case FieldKind::Int32:
      return "int32";
    case FieldKind::Text:
      return "text";
  }
  return "";
}

// show: the title and the 36 labelled boxes, group by group as the window
// lays them out.
void Show(const ItemRecord& record, bool json) {
  if (json) {
    Json boxes = Json::object();
    for (const std::string_view box : ui::TabOrder())
      boxes[std::string(box)] = Windows1252ToUtf8(BoxTextOf(record, box));
    std::cout << Json{{"title", Windows1252ToUtf8(Title(record))}, {"boxes", boxes}}.dump(2)
              << '\n';
    return;
  }
  std::cout << Printable(Title(record)) << '\n';
  for (const ui::Frame& frame : ui::kFrames) {
    std::cout << '\n';
    for (std::size_t i = 0; i < frame.row_count; ++i) {
      const FieldDesc& field = *FieldByBox(frame.rows[i].box);
      std::string caption(field.caption);
      caption.resize(21, ' ');
      std::cout << "  " << caption << Printable(DisplayText(record, field)) << '\n';
    }
  }
}

// dump: all 57 fields in record order, hidden ones included, texts with all
// their bytes in hex.
void Dump(const ItemRecord& record, bool json) {
  const RecordImage image = ToImage(record);
  Json fields = Json::array();
  for (const FieldDesc& field : kFields) {
    const std::uint8_t* stored = image.data() + field.offset;
    Json row{{"offset", field.offset},
             {"width", field.width},
             {"kind", KindName(field.kind)},
             {"name", field.name}};
    switch (field.kind) {
      case FieldKind::Byte:
        row["value"] = stored[0];
        break;
      case FieldKind::Int32:
        row["value"] = Int32FromBytes(stored);
        break;
      case FieldKind::Text:
        row["value"] = Windows1252ToUtf8(BoxText(stored, field.width));
        row["hex"] = Hex(stored, field.width);
        break;
    }
    if (field.shown()) {
      row["box"] = field.box;
      row["shown"] = Windows1252ToUtf8(DisplayText(record, field));
    }
    fields.push_back(std::move(row));
  }
  if (json) {
    std::cout << Json{{"fields", fields}}.dump(2) << '\n';
    return;
  }
  for (const FieldDesc& field : kFields) {
    const std::uint8_t* stored = image.data() + field.offset;
    std::string kind(KindName(field.kind));
    if (field.kind == FieldKind::Text) kind += std::to_string(field.width);
    char head[32];
    std::snprintf(head, sizeof head, "%4zu  %-6s %-7s", field.offset, kind.c_str(),
                  std::string(field.name).c_str());
    std::cout << head;
    if (field.kind == FieldKind::Byte) std::cout << unsigned{stored[0]};
    if (field.kind == FieldKind::Int32) std::cout << Int32FromBytes(stored);
    if (field.kind == FieldKind::Text)
      std::cout << '"' << Printable(BoxText(stored, field.width)) << "\"  ["
                << Hex(stored, field.width) << ']';
    if (field.display == Display::SixtyFourths)
      std::cout << "  (shown as " << DisplayText(record, field) << ')';
    std::cout << '\n';
  }
}

// describe: the item as the game shows it (title, detail lines, the unique
// box), and with --json also every member of the game's layout.
void DescribeItem(const ItemRecord& record, bool json) {
  const Description d = Describe(record);
  if (json) {
    Json lines = Json::array();
    for (const std::string& line : d.lines) lines.push_back(Windows1252ToUtf8(line));
    Json unique = nullptr;
    if (d.unique) {
      Json uniqueLines = Json::array();
      for (const std::string& line : d.unique->lines)
        uniqueLines.push_back(Windows1252ToUtf8(line));
      unique = Json{{"name", Windows1252ToUtf8(d.unique->name)}, {"lines", uniqueLines}};
    }
    Json fields = Json::array();
    for (const LayoutRow& row : LayoutRows(record)) {
      Json value = row.number ? Json(*row.number) : Json(Windows1252ToUtf8(row.value));
      fields.push_back(Json{{"offset", row.field->offset},
                            {"size", row.field->size},
                            {"name", row.field->name},
                            {"value", std::move(value)},
                            {"meaning", Windows1252ToUtf8(row.meaning)}});
    }
    std::cout << Json{{"title", Windows1252ToUtf8(d.title)},
                      {"color", ColorName(d.color)},
                      {"lines", lines},
                      {"unique", unique},
                      {"fields", fields}}
                     .dump(2)
              << '\n';
    return;
  }
  std::cout << Printable(d.title) << '\n';
  for (const std::string& line : d.lines) std::cout << Printable(line) << '\n';
  if (!d.unique) return;
  std::cout << '\n' << Printable(d.unique->name) << '\n';
  for (const std::string& line : d.unique->lines) std::cout << Printable(line) << '\n';
}

// What was printed reached its reader, or the failure is an error: a full
// disk, a closed pipe.
int FlushStandardOutput() {
  errno = 0;
  if (std::cout.flush()) return kSuccess;
  const int err = errno != 0 ? errno : EIO;
  ReportFileError(Error{ErrorCode::Io, "standard output",
                        std::string("cannot be written: ") + std::strerror(err)});
  return kFileError;
}

enum class View { Show, Describe, Dump };

int ViewItem(const std::string& file, const std::string& format, bool json, View view) {
  const fs::path path = PathFromUtf8(file);
  const auto loaded = Load(FormatFor(format, path, "--format"), path);
  if (!loaded) {
    ReportFileError(loaded.error());
    return kFileError;
  }
  switch (view) {
    case View::Show:
      Show(loaded.value(), json);
      break;
    case View::Describe:
      DescribeItem(loaded.value(), json);
      break;
    case View::Dump:
      Dump(loaded.value(), json);
      break;
  }
  return FlushStandardOutput();
}

int ConvertOne(const fs::path& input, ItemFormat from, const fs::path& output, ItemFormat to,
               SaveBatch* batch) {
  const auto loaded = Load(from, input);
  if (!loaded) {
    ReportFileError(loaded.error());
    return kFileError;
  }
  const Status saved = SaveOutput(to, output, loaded.value(), batch);
  if (!saved) {
    ReportFileError(saved.error());
    return kFileError;
  }
  return kSuccess;
}

// Names one file whatever its spelling: device and inode (volume and file
// ID on Windows) of a file that exists; for a file still to be written, its
// folder's and its name, in upper case on Windows, where names ignore case.
struct FileKey {
  std::uint64_t device = 0, file = 0;
  std::string name;
  auto operator<=>(const FileKey&) const = default;
};

std::optional<FileKey> Identity(const fs::path& path) {
#ifdef _WIN32
  const HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return FileKey{info.dwVolumeSerialNumber,
                 (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                 {}};
#else
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileKey{st.st_dev, st.st_ino, {}};
#endif
}

FileKey KeyOf(const fs::path& path) {
  if (auto key = Identity(path)) return *key;
  fs::path name = path.filename();
#ifdef _WIN32
  std::wstring upper = name.wstring();
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  name = upper;
#endif
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  FileKey key = Identity(folder).value_or(FileKey{0, 0, PathText(fs::absolute(folder))});
  key.name += "/" + PathText(name);
  return key;
}

struct Job {
  fs::path input;
  ItemFormat from;
  fs::path output;
  ItemFormat to;
  bool refused = false;
};

// Refuses, before anything is written, every job whose output is an input of
// the run or is the output of another job too; each refusal names both files.
void RefuseClashes(std::vector<Job>& jobs) {
  std::map<FileKey, std::size_t> inputs, outputs;
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (const auto key = Identity(jobs[i].input)) inputs.emplace(*key, i);
  const auto refuse = [](Job& job, const std::string& why) {
    ReportFileError(Error{ErrorCode::Io, PathText(job.input), "not converted: " + why});
    job.refused = true;
  };
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const FileKey key = KeyOf(jobs[i].output);
    if (const auto input = inputs.find(key); input != inputs.end()) {
      refuse(jobs[i], "its output " + PathText(jobs[i].output) + " is the input " +
                          PathText(jobs[input->second].input));
    }
    const auto [earlier, fresh] = outputs.emplace(key, i);
    if (!fresh) {
      Job& first = jobs[earlier->second];
      const std::string both = PathText(first.input) + " and " + PathText(jobs[i].input) +
                               " would both be written to " + PathText(jobs[i].output);
      if (!first.refused) refuse(first, both);
      if (!jobs[i].refused) refuse(jobs[i], both);
    }
  }
}

int Convert(const std::vector<std::string>& files, const std::string& from, const std::string& to,
            const std::optional<std::string>& outDir) {
  std::vector<Job> jobs;
  if (!outDir) {
    if (files.size() != 2)
      throw UsageError{"convert takes INPUT and OUTPUT, or --out-dir DIR and the inputs"};
    jobs.push_back({PathFromUtf8(files[0]), FormatFor(from, PathFromUtf8(files[0]), "--from"),
                    PathFromUtf8(files[1]), FormatFor(to, PathFromUtf8(files[1]), "--to")});
  } else {
    if (outDir->empty()) throw UsageError{"--out-dir needs a folder; it was given an empty text"};
    if (to.empty()) throw UsageError{"--out-dir needs --to " + FormatList("|", "|")};
    const ItemFormat target = *FormatFromExtension(to);
    for (const std::string& file : files) {
      const fs::path input = PathFromUtf8(file);
      fs::path output = PathFromUtf8(*outDir) / input.stem();
      output += "." + std::string(Info(target).extension);
      jobs.push_back({input, FormatFor(from, input, "--from"), output, target});
    }
  }
  RefuseClashes(jobs);
  int status = kSuccess;
  if (outDir) {
    std::error_code ec;
    fs::create_directories(PathFromUtf8(*outDir), ec);
    if (ec) {
      ReportFileError(Error{ErrorCode::Io, *outDir, "cannot be created: " + ec.message()});
      return kFileError;
    }
  }
  // A batch makes its outputs durable together, before it reports success.
  SaveBatch batch;
  for (const Job& job : jobs) {
    if (job.refused ||
        ConvertOne(job.input, job.from, job.output, job.to, outDir ? &batch : nullptr) != kSuccess)
      status = kFileError;
  }
  if (Status flushed = batch.Finish(); !flushed) {
    ReportFileError(flushed.error());
    status = kFileError;
  }
  return status;
}

int Run(int argc, char** argv) {
  std::string extensions;
  for (const ItemFormat f : kFormats)
    extensions += (extensions.empty() ? "." : ", .") + std::string(Info(f).extension);
  CLI::App app{"itemtool: show, describe, dump and convert Diablo item files (" + extensions + ")",
               "itemtool"};
  app.set_version_flag("--version", "itemtool " ITEMVIEW_VERSION_TEXT);
  app.require_subcommand(1);
  const auto formatCheck = CLI::IsMember(FormatNames(), CLI::ignore_case);

  std::string file, format, from, to;
  std::optional<std::string> outDir;
  std::vector<std::string> files;
  bool json = false;

  CLI::App* show = app.add_subcommand("show", "Show an item as the viewer's window does");
  CLI::App* describe = app.add_subcommand(
      "describe", "Describe an item as the game does, and name every byte with --json");
  CLI::App* dump = app.add_subcommand(
      "dump", "List all " + std::to_string(kFields.size()) + " fields of an item, hidden ones too");
  for (CLI::App* command : {show, describe, dump}) {
    command
        ->add_option("--format", format,
                     FormatList(", ", " or ") + " (default: from the extension)")
        ->transform(formatCheck);
    command->add_flag("--json", json, "Print JSON");
    command->add_option("FILE", file, "The item file")->required();
  }

  CLI::App* convert = app.add_subcommand(
      "convert", "Convert INPUT to OUTPUT, or each INPUT into --out-dir; the record is unchanged");
  convert->add_option("--from", from, "Format of the input(s) (default: from the extension)")
      ->transform(formatCheck);
  convert->add_option("--to", to, "Format of the output(s) (default: from the extension)")
      ->transform(formatCheck);
  convert->add_option("--out-dir", outDir,
                      "Write each INPUT here, named after it with the new extension");
  convert->add_option("FILES", files, "INPUT OUTPUT, or with --out-dir: INPUT...")->required();

#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is a failed write, reported as one
#endif
  app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
    return ForTerminal(CLI::FailureMessage::simple(failed, e));
  });
  try {
    app.parse(argc, argv);
    if (*show) return ViewItem(file, format, json, View::Show);
    if (*describe) return ViewItem(file, format, json, View::Describe);
    if (*dump) return ViewItem(file, format, json, View::Dump);
    return Convert(files, from, to, outDir);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kUsageError;
  } catch (const UsageError& e) {
    std::cerr << "itemtool: " << ForTerminal(e.message) << '\n';
    return kUsageError;
  }
}

}  // namespace

// Anything unforeseen (memory, a stream) ends the run as a failure, with its
// reason, rather than as a crash. Arguments are UTF-8 text: on Windows they
// are taken in UTF-16 and converted, so that any path can be named.
#ifdef _WIN32
int wmain(int argc, wchar_t** wide) {
  std::vector<std::string> texts;
  for (int i = 0; i < argc; ++i) {
    const std::u8string utf8 = fs::path(wide[i]).u8string();
    texts.emplace_back(utf8.begin(), utf8.end());
  }
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  char** argv = pointers.data();
#else
int main(int argc, char** argv) {
#endif
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "itemtool: " << ForTerminal(e.what()) << '\n';
  } catch (...) {
    std::cerr << "itemtool: unexpected failure\n";
  }
  return kFileError;
}
