#include "ui/win32/frm_about.h"

#include <cwchar>
#include <string>
#include <vector>

#include "ui/about_box.h"

namespace itemview::win32 {

namespace {

// The parts of the executable's version information the About box shows.
struct OwnVersion {
  std::wstring description, copyright;
  unsigned major = 0, minor = 0;
};

OwnVersion ReadOwnVersion() {
  OwnVersion version;
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &unused);
  std::vector<unsigned char> data(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return version;

  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(data.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    // For a dwFileVersionMS of 0x00020005 the version is 2.5: the high word is the major number
    // and the low word is the minor.
    version.major = HIWORD(fixed->dwFileVersionMS);
    version.minor = LOWORD(fixed->dwFileVersionMS);
  }
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4)
    return version;
  const auto* language = static_cast<const WORD*>(value);
  wchar_t block[40];
  // The first language and code page select the string block: 0x0409 and 0x04b0 give
  // \StringFileInfo\040904b0\.
  std::swprintf(block, 40, L"\\StringFileInfo\\%04x%04x\\", language[0], language[1]);
  const auto text = [&](const wchar_t* name) {
    const std::wstring key = block + std::wstring(name);
    void* chars = nullptr;
    UINT count = 0;
    return VerQueryValueW(data.data(), key.c_str(), &chars, &count) && count > 0
               ? std::wstring(static_cast<const wchar_t*>(chars))
               : std::wstring();
  };
  version.description = text(L"FileDescription");
  version.copyright = text(L"LegalCopyright");
  return version;
}

}  // namespace

void frmAbout::Form_Load() {
  const OwnVersion version = ReadOwnVersion();
  SetWindowTextW(Control("lbCopy"), version.copyright.c_str());
  SetWindowTextW(Control("lbDesc"), version.description.c_str());
  SetWindowTextW(Control("lbVer"), Widen(ui::VersionCaption(version.major, version.minor)).c_str());
}

}  // namespace itemview::win32
