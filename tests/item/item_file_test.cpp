/*
 * Tests the three item file formats through Load, Save, FileImage and the format helpers. An ITM
 * or MIF file puts a fixed header in front of the 368-byte record, and a DIE file is the bare
 * record. A load checks the header, then the length, and ignores bytes after the record; a save
 * writes the header and the record and nothing more. Each test runs in its own temporary folder,
 * where Path names files and Listing lists them. Errors carry a code, the path and a reason, whose
 * exact text the tests compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "io/path_text.h"
#include "item/item_file.h"
#include "support/temp_folder.h"

#ifdef _WIN32
#include "support/system_text.h"
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace itemview {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::WriteBytes;

// The signature is 28 characters; ItmHeader pads it with zeros to 32 bytes, so an ITM file is 32 +
// 368 = 400 bytes.
const std::string kItmSignature = "ITM01.I'll get that al'Thor!";
// The 25 characters plus the terminating zero that MifHeader adds make a 26-byte header, so an MIF
// file is 26 + 368 = 394 bytes.
const std::string kMifSignature = "MANDRAK ITEM DUMP FILE v1";

Bytes ItmHeader() {
  Bytes h(kItmSignature.begin(), kItmSignature.end());
  h.resize(32, 0);
  return h;
}
Bytes MifHeader() {
  Bytes h(kMifSignature.begin(), kMifSignature.end());
  h.push_back(0);
  return h;
}
// DIE has no header, so its file is the bare record.
Bytes HeaderOf(ItemFormat format) {
  return format == ItemFormat::ITM   ? ItmHeader()
         : format == ItemFormat::MIF ? MifHeader()
                                     : Bytes{};
}

// A record image that holds every byte value, the line-end and end-of-file
// characters among them, in shown and unshown fields alike.
Bytes AwkwardRecord() {
  // 255 - i % 256 counts down from 255 and wraps after 256 bytes, so every byte value appears;
  // bytes 256 to 367 repeat 255 down to 144.
  Bytes r(368);
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(255 - i % 256);
  // Zeros go at both ends of the record and at the first byte of each 64-byte name field (61 and
  // 125), and also inside IName at 130 and inside Raw296 at 300. Bytes after a zero in a text
  // field must therefore still round-trip.
  for (const std::size_t at : {0u, 61u, 125u, 130u, 300u, 367u}) r[at] = 0;
  r[62] = 10;
  r[63] = 13;
  r[64] = 26;
  // A byte above 127 inside IName must also come back unchanged, because the round-trip checks
  // compare byte for byte.
  r[126] = 0xE9;
  return r;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ItemFile : public testing::TempFolder {};

TEST_F(ItemFile, HeadersAreTheFormatsSignatures) {
  EXPECT_EQ(Bytes(Info(ItemFormat::ITM).header.begin(), Info(ItemFormat::ITM).header.end()),
            ItmHeader());
  EXPECT_EQ(Bytes(Info(ItemFormat::MIF).header.begin(), Info(ItemFormat::MIF).header.end()),
            MifHeader());
  EXPECT_TRUE(Info(ItemFormat::DIE).header.empty());
  EXPECT_EQ(FileLength(ItemFormat::ITM), 400u);
  EXPECT_EQ(FileLength(ItemFormat::DIE), 368u);
  EXPECT_EQ(FileLength(ItemFormat::MIF), 394u);
}

// Every format read, every format written: the record bytes never change.
TEST_F(ItemFile, EveryFormatPairConvertsByteForByte) {
  const Bytes record = AwkwardRecord();
  // Each source file is written by hand and loaded, then saved to and reloaded from every format,
  // its own included; each save overwrites the same target name.
  for (const ItemFormat from : kFormats) {
    const auto source = Path("source." + std::string(Info(from).extension));
    WriteBytes(source, Concat(HeaderOf(from), record));
    const auto loaded = Load(from, source);
    ASSERT_TRUE(loaded.ok()) << loaded.error().Message();
    for (const ItemFormat to : kFormats) {
      SCOPED_TRACE(std::string(Info(from).extension) + " -> " + std::string(Info(to).extension));
      const auto target = Path("target");
      ASSERT_TRUE(Save(to, target, loaded.value()).ok());
      // The saved file must be exactly the target format's header followed by the unchanged
      // record, with no added or translated bytes.
      EXPECT_EQ(ReadBytes(target), Concat(HeaderOf(to), record));
      const auto again = Load(to, target);
      ASSERT_TRUE(again.ok());
      // Comparing the records checks that loading the saved file gives the same ItemRecord.
      EXPECT_EQ(again.value(), loaded.value());
    }
  }
}

TEST_F(ItemFile, SavingTheEmptyRecordWritesTheBlankFiles) {
  for (const ItemFormat format : kFormats) {
    const auto path = Path("blank");
    ASSERT_TRUE(Save(format, path, ItemRecord{}).ok());
    // ItemRecord{} saves as zeros, so a blank file is the header followed by 368 zero bytes.
    EXPECT_EQ(ReadBytes(path), Concat(HeaderOf(format), Bytes(368, 0)));
  }
}

// Changing any one byte of a header, the zero bytes after the signature
// included, makes the file unreadable in that format; nothing else is read.
TEST_F(ItemFile, AnyWrongHeaderByteIsRejected) {
  for (const ItemFormat format : {ItemFormat::ITM, ItemFormat::MIF}) {
    const Bytes good = Concat(HeaderOf(format), AwkwardRecord());
    for (std::size_t i = 0; i < Info(format).header.size(); ++i) {
      for (const int change : {0x01, 0x20}) {  // a flipped bit; a letter's case
        Bytes bad = good;
        // XOR with either mask always changes the byte, so each bad file differs from the good one
        // in exactly one header byte, and the record after it stays valid.
        bad[i] = static_cast<std::uint8_t>(bad[i] ^ change);
        WriteBytes(Path("bad"), bad);
        const auto loaded = Load(format, Path("bad"));
        ASSERT_FALSE(loaded.ok()) << "byte " << i;
        EXPECT_EQ(loaded.error().code, ErrorCode::InvalidFormat);
        EXPECT_EQ(loaded.error().reason, "Invalid File Format!");
      }
    }
  }
}

TEST_F(ItemFile, OneFormatsFileIsNotAnothers) {
  WriteBytes(Path("a.ITM"), Concat(ItmHeader(), AwkwardRecord()));
  WriteBytes(Path("a.MIF"), Concat(MifHeader(), AwkwardRecord()));
  EXPECT_EQ(Load(ItemFormat::MIF, Path("a.ITM")).error().code, ErrorCode::InvalidFormat);
  EXPECT_EQ(Load(ItemFormat::ITM, Path("a.MIF")).error().code, ErrorCode::InvalidFormat);

  // The bare record reader takes anything long enough: the ITM header
  // becomes the record's first 32 bytes.
  const auto asDie = Load(ItemFormat::DIE, Path("a.ITM"));
  ASSERT_TRUE(asDie.ok());
  const Bytes itm = ReadBytes(Path("a.ITM"));
  const RecordImage image = ToImage(asDie.value());
  // The 368 image bytes are compared with the first 368 of the 400-byte file, so the file's last
  // 32 bytes are not part of the record.
  EXPECT_TRUE(std::equal(image.begin(), image.end(), itm.begin()));
}

TEST_F(ItemFile, BytesAfterTheRecordAreIgnored) {
  for (const ItemFormat format : kFormats) {
    Bytes file = Concat(HeaderOf(format), AwkwardRecord());
    // 100 extra 0xAB bytes after the record must not change what is loaded.
    file.resize(file.size() + 100, 0xAB);
    WriteBytes(Path("long"), file);
    const auto loaded = Load(format, Path("long"));
    ASSERT_TRUE(loaded.ok());
    const RecordImage image = ToImage(loaded.value());
    EXPECT_EQ(Bytes(image.begin(), image.end()), AwkwardRecord());
  }
}

TEST_F(ItemFile, ShortAndMissingFilesAreErrorsNamingThePathAndReason) {
  // This file has a valid header and is one byte short: 32 + 367 = 399, against the 400 needed, so
  // it gives TooShort with both lengths in the message.
  WriteBytes(Path("short.ITM"), Concat(ItmHeader(), Bytes(367, 0)));
  auto loaded = Load(ItemFormat::ITM, Path("short.ITM"));
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().code, ErrorCode::TooShort);
  // Message() puts the path text, a colon and a space before the reason.
  EXPECT_EQ(
      loaded.error().Message(),
      PathText(Path("short.ITM")) + ": is 399 bytes; an ITM item file holds at least 400 bytes");

  // An empty file is short in every format; for DIE, the length needed is the record's own 368
  // bytes.
  WriteBytes(Path("empty.DIE"), {});
  EXPECT_EQ(Load(ItemFormat::DIE, Path("empty.DIE")).error().reason,
            "is 0 bytes; a DIE item file holds at least 368 bytes");

  // A header present in full but wrong is a wrong header, not a short file.
  WriteBytes(Path("wrong.MIF"), Bytes(30, 'x'));
  EXPECT_EQ(Load(ItemFormat::MIF, Path("wrong.MIF")).error().code, ErrorCode::InvalidFormat);

  // A missing file fails with code Io, the path as PathText gives it, and the system's own reason
  // text.
  loaded = Load(ItemFormat::ITM, Path("missing.ITM"));
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().code, ErrorCode::Io);
  EXPECT_EQ(loaded.error().path, PathText(Path("missing.ITM")));
#ifdef _WIN32
  EXPECT_EQ(loaded.error().reason, testing::SystemText(ERROR_FILE_NOT_FOUND));
#else
  EXPECT_EQ(loaded.error().reason, "No such file or directory");
#endif
}

TEST_F(ItemFile, SavingOverALongerFileLeavesExactlyTheNewLength) {
  // The old 5000 bytes must not survive past the new 368, and Listing shows that no other file is
  // left beside it.
  WriteBytes(Path("old"), Bytes(5000, 0x55));
  ASSERT_TRUE(Save(ItemFormat::DIE, Path("old"), ItemRecord{}).ok());
  EXPECT_EQ(ReadBytes(Path("old")), Bytes(368, 0));
  EXPECT_EQ(Listing(), std::vector<std::string>{"old"});
}

TEST_F(ItemFile, FormatsAreNamedByExtension) {
  // Only the last extension counts, and case does not matter: a dot in a folder name is ignored,
  // while "ITM" with no dot and ".itm.bak" name no format.
  EXPECT_EQ(FormatFromPath("Sword.die"), ItemFormat::DIE);
  EXPECT_EQ(FormatFromPath("dir.x/Ring.Mif"), ItemFormat::MIF);
  EXPECT_EQ(FormatFromPath("Plate.ITM"), ItemFormat::ITM);
  EXPECT_EQ(FormatFromPath("notes.txt"), std::nullopt);
  EXPECT_EQ(FormatFromPath("ITM"), std::nullopt);
  EXPECT_EQ(FormatFromPath("Sword.itm.bak"), std::nullopt);
  // The arguments are the text put before each extension, the separator between extensions and the
  // separator before the last one.
  EXPECT_EQ(ExtensionList(".", ", ", " or "), ".ITM, .DIE or .MIF");
  EXPECT_EQ(ExtensionList("", "|", "|"), "ITM|DIE|MIF");
}

// Bytes asked for in one format carry another's header only when that
// header is whole and exact, and not the asked format's own.
TEST_F(ItemFile, AnotherFormatsHeaderIsNamedOnlyWhenWholeAndExact) {
  // FileImage gives the bytes a save would write, so these cases need no files.
  const auto itm = FileImage(ItemFormat::ITM, ItemRecord{});
  const auto mif = FileImage(ItemFormat::MIF, ItemRecord{});
  auto altered = itm;
  // Byte 27 is the signature's last character, so the altered header is whole but not exact.
  altered[27] = '?';  // "al'Thor?"
  struct Case {
    std::string what;
    Bytes bytes;
    std::optional<ItemFormat> format;
  };
  // The 32 bytes of the ITM header with no record after them are still recognised. The first 25
  // bytes of an MIF file, which lack the terminating zero, are not, and a DIE file of zeros
  // matches no header.
  const Case cases[] = {
      {"an ITM file", itm, ItemFormat::ITM},
      {"an MIF file", mif, ItemFormat::MIF},
      {"the ITM header alone", Bytes(itm.begin(), itm.begin() + 32), ItemFormat::ITM},
      {"one byte short of the MIF header", Bytes(mif.begin(), mif.begin() + 25), std::nullopt},
      {"one byte of the ITM header changed", altered, std::nullopt},
      {"a DIE file, which has no header", FileImage(ItemFormat::DIE, ItemRecord{}), std::nullopt},
      {"nothing", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    for (const ItemFormat asked : {ItemFormat::ITM, ItemFormat::DIE, ItemFormat::MIF}) {
      // A header is reported only when it belongs to a format other than the asked one; bytes that
      // match the asked format give nullopt.
      const auto other = c.format == asked ? std::nullopt : c.format;
      EXPECT_EQ(OtherFormatsHeader(asked, c.bytes), other)
          << c.what << " asked as " << Info(asked).extension;
    }
  }
}

#ifndef _WIN32
// Only a regular file is read as an item: a FIFO without a writer, a device
// or a folder is an error at once (the load runs in a child that an alarm
// would kill if it waited).
TEST_F(ItemFile, OnlyRegularFilesAreReadAndNothingElseIsWaitedOn) {
  // A FIFO with no writer would block a reader, which is why each load below runs in a child
  // process.
  ASSERT_EQ(mkfifo(Path("pipe.ITM").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("folder.ITM"));
  // /dev/zero is a character device that reads as endless zeros; the folder's expected reason is
  // the system's own text for reading a directory.
  const struct {
    std::filesystem::path path;
    std::string reason;
  } cases[] = {{Path("pipe.ITM"), "is not a regular file"},
               {"/dev/zero", "is not a regular file"},
               {Path("folder.ITM"), "Is a directory"}};
  for (const auto& c : cases) {
    // If Load blocks, alarm(5) kills the child with SIGALRM, and the parent tells that kill from a
    // wrong error by WIFSIGNALED.
    const pid_t child = fork();
    if (child == 0) {
      alarm(5);
      const auto loaded = Load(ItemFormat::ITM, c.path);
      // _exit skips the exit handlers the child copied from the test process; the exit code is 0
      // only for a failed load with exactly the expected message.
      _exit(!loaded.ok() && loaded.error().Message() == PathText(c.path) + ": " + c.reason ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << c.path << (WIFSIGNALED(status) ? ": waited on it" : ": not the expected error");
  }
}
#endif

}  // namespace
}  // namespace itemview
