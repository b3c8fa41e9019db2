#include "shell/file_type_registration.h"

#include "io/file_io.h"
#include "item/item_file.h"

namespace itemview {

namespace {

constexpr char kClassesRoot[] = "HKEY_CLASSES_ROOT";

// Whether the extension's default names another program's file type.
bool BelongsToAnotherProgram(Registry& registry, const std::string& extension) {
  std::string key = std::string(kClassesRoot) + "\\" + extension;
  const std::optional<std::string> type = registry.StringValue(key, "");
  return type && !type->empty() && *type != kProgId;
}

std::string ExecutableText(ProcessApi& process) {
  return ExecutableFolder(process) + "\\" + ExecutableBaseName(process) + ".EXE";
}

void RegisterExtension(Registry& registry, ProcessApi& process, const std::string& extension) {
  std::string ExtKeyPath = std::string(kClassesRoot) + "\\" + extension;
  std::string TypeKeyPath = std::string(kClassesRoot) + "\\DiabloItem";
  // Joined afresh for each call from what TypeKeyPath holds by then.
  auto below = [&TypeKeyPath](const char* suffix) { return TypeKeyPath + suffix; };
  std::string key;

  if (BelongsToAnotherProgram(registry, extension)) {
    // Its default stays; this program is offered in "Open with".
    registry.CreateKey(key = ExtKeyPath + "\\OpenWithProgids");
    registry.SetEmptyValue(key = extension + "\\OpenWithProgids", kProgId);
  } else {
    registry.CreateKey(ExtKeyPath);
    registry.SetStringValue(ExtKeyPath, "", kProgId);
    registry.SetStringValue(ExtKeyPath, "Content Type", "diablo/item");
  }
  registry.CreateKey(TypeKeyPath);
  registry.SetStringValue(TypeKeyPath, "", "Diablo Item");
  registry.SetBinaryValue(TypeKeyPath, "EditFlags", std::string(4, '\0'));
  registry.CreateKey(key = below("\\DefaultIcon"));
  registry.SetStringValue(key = below("\\DefaultIcon"), "", IconText(process));
  registry.CreateKey(key = below("\\Shell"));
  registry.CreateKey(key = below("\\Shell\\Open\\"));
  registry.CreateKey(key = below("\\Shell\\Open\\command"));
  registry.SetStringValue(key = below("\\Shell"), "", "");
  registry.SetStringValue(key = below("\\Shell\\Open"), "", "&Open");
  registry.SetBinaryValue(key = below("\\Shell\\Open"), "EditFlags", std::string("\1\0\0\0", 4));
  registry.SetStringValue(key = below("\\Shell\\Open\\command"), "", CommandText(process));
}

}  // namespace

std::string ExecutableFolder(ProcessApi& process) {
  std::string folder = process.ModuleFileName();
  const std::size_t backslash = folder.rfind('\\');
  if (backslash == std::string::npos) return "";
  folder.resize(backslash);
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
  return folder;
}

std::string ExecutableBaseName(ProcessApi& process) {
  std::string name = process.ModuleFileName();
  name.erase(0, name.rfind('\\') + 1);  // npos + 1 is 0: no folder
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string IconText(ProcessApi& process) { return ExecutableText(process) + ",0"; }

std::string CommandText(ProcessApi& process) {
  std::string command = "\"";
  return command.append(ExecutableText(process)).append("\" %1");
}

std::string TemplatePath(ProcessApi& process) { return ExecutableFolder(process) + "\\Item.ITM"; }

void RegisterFormat(Registry& registry, ProcessApi& process, ItemFormat format) {
  RegisterExtension(registry, process, std::string(".").append(Info(format).extension));
}

void RegisterITM(Registry& registry, ProcessApi& process) {
  RegisterFormat(registry, process, ItemFormat::ITM);
}

void RegisterDIE(Registry& registry, ProcessApi& process) {
  RegisterFormat(registry, process, ItemFormat::DIE);
}

void RegisterMIF(Registry& registry, ProcessApi& process) {
  RegisterFormat(registry, process, ItemFormat::MIF);
}

void RegisterFormats(Registry& registry, ProcessApi& process) {
  for (const ItemFormat format : kFormats) RegisterFormat(registry, process, format);
}

Status CreateItemTemplate(Registry& registry, ProcessApi& process) {
  // New files from the template would be the other program's.
  if (BelongsToAnotherProgram(registry, ".ITM")) return Done{};
  // A template that already holds the blank file is left as it is: every
  // start then costs one small read instead of a write flushed to disk. Any
  // other Item.ITM there is the user's own file (an item saved under the
  // suggested name): it is kept, and New does not offer it as the template.
  const std::filesystem::path path = process.FilePath(TemplatePath(process));
  const std::vector<std::uint8_t> blank = FileImage(ItemFormat::ITM, ItemRecord{});
  const auto current = ReadPrefix(path, blank.size() + 1);
  if (current.ok() && current.value() != blank) return Done{};
  Status written = current.ok() ? Status(Done{}) : WriteFileSafely(path, blank);
  if (!written) return written;
  std::string key = std::string(kClassesRoot) + "\\.ITM\\ShellNew";
  registry.CreateKey(key);
  key = std::string(kClassesRoot) + "\\.ITM\\ShellNew";
  registry.SetStringValue(key, "FileName", TemplatePath(process));
  return written;
}

}  // namespace itemview
