// itemtool: the item viewer's command-line companion. Shows an item as the
// window does, describes it as the game does, dumps every field, and converts
// items between the three item-file formats, one file or many.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "item/describe.h"
#include "item/display.h"
#include "item/field_table.h"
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

void ReportFileError(const Error& error) { std::cerr << "itemtool: " << error.Message() << '\n'; }

ItemFormat FormatFor(const std::string& flag, const fs::path& path, const char* option) {
  if (!flag.empty()) return *FormatFromExtension(flag);
  if (const auto format = FormatFromPath(path)) return *format;
  throw UsageError{"cannot tell the format of '" + PathText(path) +
                   "' from its extension; name it with " + option + " " + FormatList("|", "|")};
}

// A box's text for a terminal: UTF-8, with control characters written as
// \xNN so that a name cannot move the cursor or change the terminal.
std::string Printable(const std::string& boxText) {
  std::string out;
  for (const char c : boxText) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return Windows1252ToUtf8(out);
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

enum class View { Show, Describe, Dump };

int ViewItem(const std::string& file, const std::string& format, bool json, View view) {
  const auto loaded = Load(FormatFor(format, file, "--format"), file);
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
  return kSuccess;
}

int ConvertOne(const fs::path& input, ItemFormat from, const fs::path& output, ItemFormat to) {
  const auto loaded = Load(from, input);
  if (!loaded) {
    ReportFileError(loaded.error());
    return kFileError;
  }
  const Status saved = Save(to, output, loaded.value());
  if (!saved) {
    ReportFileError(saved.error());
    return kFileError;
  }
  return kSuccess;
}

int Convert(const std::vector<std::string>& files, const std::string& from, const std::string& to,
            const std::string& outDir) {
  if (outDir.empty()) {
    if (files.size() != 2)
      throw UsageError{"convert takes INPUT and OUTPUT, or --out-dir DIR and the inputs"};
    return ConvertOne(files[0], FormatFor(from, files[0], "--from"), files[1],
                      FormatFor(to, files[1], "--to"));
  }
  if (to.empty()) throw UsageError{"--out-dir needs --to " + FormatList("|", "|")};
  const ItemFormat target = *FormatFromExtension(to);
  std::vector<ItemFormat> sources;
  for (const std::string& file : files) sources.push_back(FormatFor(from, file, "--from"));

  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) {
    ReportFileError(Error{ErrorCode::Io, outDir, "cannot be created: " + ec.message()});
    return kFileError;
  }
  int status = kSuccess;
  std::map<fs::path, std::string> written;  // output -> the input it came from
  for (std::size_t i = 0; i < files.size(); ++i) {
    fs::path output = fs::path(outDir) / fs::path(files[i]).stem();
    output += "." + std::string(Info(target).extension);
    const auto [earlier, fresh] = written.emplace(output, files[i]);
    if (!fresh) {
      ReportFileError(
          Error{ErrorCode::Io, files[i],
                "not converted: " + PathText(output) + " already holds " + earlier->second});
      status = kFileError;
      continue;
    }
    if (ConvertOne(files[i], sources[i], output, target) != kSuccess) status = kFileError;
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

  std::string file, format, from, to, outDir;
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
    std::cerr << "itemtool: " << e.message << '\n';
    return kUsageError;
  }
}

}  // namespace

// Anything unforeseen (memory, a stream) ends the run as a failure, with its
// reason, rather than as a crash.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "itemtool: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "itemtool: unexpected failure\n";
  }
  return kFileError;
}
