#include "save/save_change.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "io/file_io.h"
#include "io/path_text.h"
#include "save/codec.h"
#include "save/mpq.h"
#include "save/save_items.h"

namespace itemview::save {
namespace {

namespace fs = std::filesystem;

// The first name of `folder/<prefix><name><suffix>`, `<prefix><name>.1<suffix>`,
// ... that nothing holds (not even a link that leads nowhere).
fs::path FreeName(const fs::path& path, std::string_view prefix, std::string_view suffix) {
  const fs::path folder = path.parent_path();
  const std::string name = PathText(path.filename());
  for (int n = 0;; ++n) {
    std::string candidate_name(prefix);
    candidate_name += name;
    if (n > 0) candidate_name += '.' + std::to_string(n);
    candidate_name += suffix;
    fs::path candidate = folder / PathFromUtf8(candidate_name);
    std::error_code ec;
    if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) return candidate;
  }
}

Error Refused(const fs::path& path, std::string reason, const Error& detail) {
  return Error{detail.code, PathText(path), std::move(reason) + " (" + detail.Message() + ")"};
}

// The file's bytes on disk now, to compare with `expected`: one byte more
// than it, so that a longer file differs too.
Result<std::vector<std::uint8_t>> OnDisk(const fs::path& path,
                                         std::span<const std::uint8_t> expected) {
  return ReadPrefix(path, expected.size() + 1);
}

bool Same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Whether every inner file of the archive, named or not, passes the codec's
// check with a password of the edition of its first: a hero's files share
// one password, the shared stash's single-player and multiplayer stashes
// each have their own. A file that is byte for byte one of `before`'s
// (carried over unchanged) decodes as it did there and is not decoded again.
Status DecodesWhole(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> before) {
  auto archive = MpqArchive::Open(bytes);
  if (!archive) return archive.error();
  auto files = archive.value().ReadEvery();
  if (!files) return files.error();
  auto old = MpqArchive::Open(before);
  auto old_files =
      old ? old.value().ReadEvery() : Result<std::vector<std::vector<std::uint8_t>>>(old.error());
  if (old_files) {
    std::erase_if(files.value(), [&](std::span<const std::uint8_t> file) {
      return std::any_of(old_files.value().begin(), old_files.value().end(),
                         [&](std::span<const std::uint8_t> was) {
                           return was.size() == file.size() &&
                                  std::equal(was.begin(), was.end(), file.begin());
                         });
    });
  }
  std::optional<Edition> edition;
  for (std::size_t i = 0; i < files.value().size(); ++i) {
    const auto passes = [&](const Password& p) {
      return (!edition || p.edition == *edition) && Decode(files.value()[i], p.text).has_value();
    };
    const auto found = std::find_if(kPasswords.begin(), kPasswords.end(), passes);
    if (found == kPasswords.end())
      return Error{ErrorCode::InvalidFormat, "block " + std::to_string(i),
                   edition ? "does not decode with a password of the others' edition"
                           : "decodes with no password of the game"};
    edition = found->edition;
  }
  return Done{};
}

}  // namespace

fs::path FreeBackupName(const fs::path& path) { return FreeName(path, "", ".bak"); }

Result<fs::path> ReplaceSave(const fs::path& path, std::span<const std::uint8_t> as_read,
                             std::span<const std::uint8_t> changed, const CheckChange& check) {
  const std::string unchanged = "the save was not changed";
  if (Status layout = CheckGameLayout(changed); !layout)
    return Refused(path,
                   "the changed save would not be laid out as the game writes it; " + unchanged,
                   layout.error());
  const auto checked = [&](std::span<const std::uint8_t> bytes) -> Status {
    if (Status decoded = DecodesWhole(bytes, as_read); !decoded) return decoded;
    auto read = ReadSave(bytes);
    if (!read) return read.error();
    return check(read.value());
  };
  if (Status ok = checked(changed); !ok)
    return Refused(path, "the changed save did not read back as it should; " + unchanged,
                   ok.error());

  const FolderLock lock(path.parent_path());
  const auto still_as_read = [&]() -> Status {
    auto now = OnDisk(path, as_read);
    if (!now) return now.error();
    if (!Same(now.value(), as_read))
      return Error{ErrorCode::Io, PathText(path),
                   "changed on disk since it was read (is the game running?); " + unchanged};
    return Done{};
  };
  if (Status same = still_as_read(); !same) return same.error();

  const fs::path backup = FreeBackupName(path);
  if (Status kept = WriteNewFileSafely(backup, as_read); !kept)
    return Refused(path, "its backup could not be written; " + unchanged, kept.error());

  const fs::path staged = FreeName(path, ".", ".new");
  const auto replace = [&]() -> Status {
    if (Status written = WriteNewFileSafely(staged, changed); !written)
      return Refused(path, "the changed save could not be written; " + unchanged, written.error());
    auto back = OnDisk(staged, changed);
    if (!back)
      return Refused(path, "the changed save could not be read back; " + unchanged, back.error());
    if (!Same(back.value(), changed))
      return Error{ErrorCode::Io, PathText(path),
                   "the changed save read back differs from what was written; " + unchanged};
    if (Status same = still_as_read(); !same) return same.error();
    if (Status saved = WriteFileSafely(path, changed); !saved)
      return Refused(path, "the save could not be replaced; " + unchanged, saved.error());
    return Done{};
  };
  const Status replaced = replace();
  std::error_code ec;
  fs::remove(staged, ec);
  // The save is as it was: its copy would only be a stray file.
  if (!replaced) fs::remove(backup, ec);
  if (!replaced) return replaced.error();
  return backup;
}

}  // namespace itemview::save
