/*
 * Tests Registry, which turns full or relative key paths into calls on a RecordingRegistry fake.
 * The fake logs each call as text and hands out handles numbered from 1. A path that starts with a
 * known root name sets the root for later relative paths, and the caller's string is cut down to
 * its sub-key. A root name that matches no root clears the root, so relative paths make no calls
 * until a full path comes. A write opens, sets and closes a key, but a value that already matches
 * is only read. Failures are listed with the full key path, while LastStatus keeps the status of
 * the last call.
 */
#include "shell/registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/recording_registry.h"

namespace itemview {
namespace {

using testing::PrintTo;

using testing::Quoted;
using testing::RecordingRegistry;
using Calls = std::vector<std::string>;

TEST(RootKeyFromName, KnowsTheSevenRootsByTheirExactNames) {
  // Each of the seven names maps to its own value, counting up by one from 0x80000000 in the
  // listed order.
  EXPECT_EQ(RootKeyFromName("HKEY_CLASSES_ROOT"), 0x80000000u);
  EXPECT_EQ(RootKeyFromName("HKEY_CURRENT_USER"), 0x80000001u);
  EXPECT_EQ(RootKeyFromName("HKEY_LOCAL_MACHINE"), 0x80000002u);
  EXPECT_EQ(RootKeyFromName("HKEY_USERS"), 0x80000003u);
  EXPECT_EQ(RootKeyFromName("HKEY_PERFORMANCE_DATA"), 0x80000004u);
  EXPECT_EQ(RootKeyFromName("HKEY_CURRENT_CONFIG"), 0x80000005u);
  EXPECT_EQ(RootKeyFromName("HKEY_DYN_DATA"), 0x80000006u);
  // Matching is exact and case-sensitive: a bare prefix, other letter case, a trailing space, the
  // short form and the empty string all give 0, the value later cases use for "no root"; Quoted
  // names the failing input in the message.
  for (const char* other : {"", "HKEY_", "HKEY_classes_root", "HKEY_CLASSES_ROOT ", "HKCR"})
    EXPECT_EQ(RootKeyFromName(other), 0u) << Quoted(other);
}

// One call of a writing helper on a registry whose root was set (or not) by
// an earlier full key path, and everything it leaves behind.
struct KeyPathCase {
  const char* what;
  std::optional<std::string> earlier;  // a full key path handed to CreateKey first
  // Picks the Registry helper that runs on path; String and Binary write a value named "Name" with
  // data, while Create leaves data unused.
  enum { Create, String, Binary } op;
  std::string path;
  std::string data;  // string or binary data
  // The root Registry holds afterwards; 0 means no root is set, and relative paths then make no
  // calls.
  std::uint32_t rootAfter;
  std::string pathAfter;  // the caller's text afterwards
  // The calls logged for the helper alone, each as text with the handle it got; the earlier call's
  // entries are cleared first.
  Calls calls;
};

class KeyPaths : public ::testing::TestWithParam<KeyPathCase> {};

TEST_P(KeyPaths, DecideRootSubKeyAndCalls) {
  const KeyPathCase& c = GetParam();
  RecordingRegistry api;
  Registry registry(api);
  // The earlier full path sets the root and uses handle 1, so handles in the expected calls start
  // at 2; clearing the log leaves only the helper's own calls.
  if (c.earlier) {
    std::string earlier = *c.earlier;
    registry.CreateKey(earlier);  // takes handle 1
    api.calls.clear();
  }
  // A copy, because the helpers rewrite the caller's string and pathAfter checks that rewrite.
  std::string path = c.path;
  switch (c.op) {
    case KeyPathCase::Create:
      registry.CreateKey(path);
      break;
    case KeyPathCase::String:
      registry.SetStringValue(path, "Name", c.data);
      break;
    case KeyPathCase::Binary:
      registry.SetBinaryValue(path, "Name", c.data);
      break;
  }
  // All three are checked even when no call is made, so UnknownRootMatchesNoRoot still proves that
  // the root was cleared and the root text cut off.
  EXPECT_EQ(registry.RootHandle(), c.rootAfter);
  EXPECT_EQ(path, c.pathAfter);
  EXPECT_EQ(api.calls, c.calls);
}

// Traced: "HKEY_CURRENT_USER\\Software\\Quib\\Item" splits at its first backslash into root
// 0x80000001 and "Software\\Quib\\Item"; after HKEY_USERS, "hkey_classes_root\\.ITM" stays whole
// below 0x80000003; string data goes out with type 1 and a trailing NUL, binary data with type 3
// and its bytes as given, embedded NULs included.
INSTANTIATE_TEST_SUITE_P(
    Registry, KeyPaths,
    ::testing::Values(
        KeyPathCase{"FullPathSetsRootAndLeavesTheSubKey",
                    std::nullopt,
                    KeyPathCase::Create,
                    "HKEY_CLASSES_ROOT\\.ITM",
                    "",
                    0x80000000,
                    ".ITM",
                    {"CreateKey(0x80000000, \".ITM\") -> 1", "CloseKey(1)"}},
        KeyPathCase{"RootNameAloneNamesTheRootItself",
                    std::nullopt,
                    KeyPathCase::Create,
                    "HKEY_LOCAL_MACHINE",
                    "",
                    0x80000002,
                    "",
                    {"CreateKey(0x80000002, \"\") -> 1", "CloseKey(1)"}},
        KeyPathCase{"SplitAtTheFirstBackslashOnly",
                    std::nullopt,
                    KeyPathCase::Create,
                    "HKEY_CURRENT_USER\\Software\\Quib\\Item",
                    "",
                    0x80000001,
                    "Software\\Quib\\Item",
                    {"CreateKey(0x80000001, \"Software\\Quib\\Item\") -> 1", "CloseKey(1)"}},
        KeyPathCase{"RootInAnotherCaseMatchesNoRoot",
                    "HKEY_CLASSES_ROOT",
                    KeyPathCase::Create,
                    "HKEY_Classes_Root\\.ITM",
                    "",
                    0,
                    ".ITM",
                    {}},
        KeyPathCase{"UnknownRootMatchesNoRoot",
                    "HKEY_CLASSES_ROOT",
                    KeyPathCase::String,
                    "HKEY_NOWHERE\\.ITM",
                    "x",
                    0,
                    ".ITM",
                    {}},
        KeyPathCase{"SmallLettersAreASubKeyBelowTheLastRoot",
                    "HKEY_USERS",
                    KeyPathCase::Create,
                    "hkey_classes_root\\.ITM",
                    "",
                    0x80000003,
                    "hkey_classes_root\\.ITM",
                    {"CreateKey(0x80000003, \"hkey_classes_root\\.ITM\") -> 2", "CloseKey(2)"}},
        KeyPathCase{"TrailingBackslashIsTakenWhole",
                    "HKEY_CURRENT_CONFIG",
                    KeyPathCase::String,
                    "HKEY_CLASSES_ROOT\\DiabloItem\\",
                    "x",
                    0x80000005,
                    "HKEY_CLASSES_ROOT\\DiabloItem\\",
                    {"OpenKeyForWriting(0x80000005, \"HKEY_CLASSES_ROOT\\DiabloItem\\\") -> 2",
                     "SetValue(2, \"Name\", 1, \"x\\x00\")", "CloseKey(2)"}},
        KeyPathCase{"ShorterThanTheRootPrefix",
                    "HKEY_CLASSES_ROOT",
                    KeyPathCase::Create,
                    "HKEY",
                    "",
                    0x80000000,
                    "HKEY",
                    {"CreateKey(0x80000000, \"HKEY\") -> 2", "CloseKey(2)"}},
        KeyPathCase{"EmptyPathIsTheLastRootItself",
                    "HKEY_CLASSES_ROOT",
                    KeyPathCase::Create,
                    "",
                    "",
                    0x80000000,
                    "",
                    {"CreateKey(0x80000000, \"\") -> 2", "CloseKey(2)"}},
        KeyPathCase{"RelativePathBeforeAnyRootDoesNothing",
                    std::nullopt,
                    KeyPathCase::String,
                    ".ITM",
                    "x",
                    0,
                    ".ITM",
                    {}},
        KeyPathCase{"EmptyStringIsItsTerminator",
                    "HKEY_CLASSES_ROOT",
                    KeyPathCase::String,
                    "DiabloItem\\Shell",
                    "",
                    0x80000000,
                    "DiabloItem\\Shell",
                    {"OpenKeyForWriting(0x80000000, \"DiabloItem\\Shell\") -> 2",
                     "SetValue(2, \"Name\", 1, \"\\x00\")", "CloseKey(2)"}},
        KeyPathCase{"StringDataEndsInItsTerminator",
                    "HKEY_CLASSES_ROOT",
                    KeyPathCase::String,
                    ".ITM",
                    "DiabloItem",
                    0x80000000,
                    ".ITM",
                    {"OpenKeyForWriting(0x80000000, \".ITM\") -> 2",
                     "SetValue(2, \"Name\", 1, \"DiabloItem\\x00\")", "CloseKey(2)"}},
        KeyPathCase{"BinaryDataIsOneBytePerCharacter",
                    "HKEY_CLASSES_ROOT",
                    KeyPathCase::Binary,
                    "DiabloItem",
                    std::string("\x01\0\xFF\0\x80", 5),
                    0x80000000,
                    "DiabloItem",
                    {"OpenKeyForWriting(0x80000000, \"DiabloItem\") -> 2",
                     "SetValue(2, \"Name\", 3, \"\\x01\\x00\\xFF\\x00\\x80\")", "CloseKey(2)"}}),
    testing::CaseName);

// The full path sets root 0x80000000 and uses handle 1; "HKEY_CLASSES_root" matches no root and
// clears it, so it and ".ITM" log nothing and take no handle; "HKEY_CURRENT_USER\\Software" sets a
// new root with handle 2, and the relative "Quib" lands below it with handle 3.
TEST(Registry, NoRootSilencesRelativePathsUntilAFullPathComes) {
  RecordingRegistry api;
  Registry registry(api);
  std::string path = "HKEY_CLASSES_ROOT\\.ITM";
  registry.CreateKey(path);
  path = "HKEY_CLASSES_root\\.ITM";
  registry.CreateKey(path);
  path = ".ITM";
  registry.SetStringValue(path, "", "DiabloItem");
  path = "HKEY_CURRENT_USER\\Software";
  registry.CreateKey(path);
  path = "Quib";
  registry.CreateKey(path);
  EXPECT_EQ(api.calls, (Calls{"CreateKey(0x80000000, \".ITM\") -> 1", "CloseKey(1)",
                              "CreateKey(0x80000001, \"Software\") -> 2", "CloseKey(2)",
                              "CreateKey(0x80000001, \"Quib\") -> 3", "CloseKey(3)"}));
}

// The first call sets the root and writes six bytes through handle 1; the second call is relative
// and writes three bytes through handle 2.
TEST(Registry, BinaryValueKeepsItsBytesFromIndexOne) {
  RecordingRegistry api;
  Registry registry(api);
  std::string path = "HKEY_CLASSES_ROOT\\DiabloItem";
  registry.SetBinaryValue(path, "EditFlags", std::string("\x07\x08\x09\x0A\x0B\x0C", 6));
  path = "DiabloItem";
  registry.SetBinaryValue(path, "EditFlags", std::string("\x01\0\0", 3));
  // ByteCount follows the last value only, not the larger earlier one.
  EXPECT_EQ(registry.ByteCount(), 3);
  // Three bytes give four entries, so nothing of the earlier six-byte value remains past the new
  // count.
  EXPECT_EQ(registry.ByteBuffer(), (std::vector<std::uint8_t>{0, 1, 0, 0}))
      << "index 0 unused, then exactly the last value's bytes";
  // The write's own calls end the log: SetValue with type 3, then the close of that same handle.
  EXPECT_EQ(api.calls.back(), "CloseKey(2)");
  EXPECT_EQ(api.calls[api.calls.size() - 2], "SetValue(2, \"EditFlags\", 3, \"\\x01\\x00\\x00\")");
}

// A value that already holds the same type and bytes is read and not
// written; any difference (data, type, a stored text without its NUL) is
// written, and Changed() tells which happened. A failed write changes
// nothing.
TEST(Registry, WritesOnlyValuesThatDiffer) {
  // stored is what the fake holds before the write, and writes says whether the helper must call
  // the API.
  struct Case {
    const char* what;
    std::uint32_t storedType;
    std::string stored;
    bool writes;
  };
  // For "DiabloItem" the helper compares against eleven bytes, the text plus its NUL, with the
  // string type; only the first case matches both.
  const Case cases[] = {
      {.what = "same text",
       .storedType = kRegSz,
       .stored = std::string("DiabloItem\0", 11),
       .writes = false},
      {.what = "other text",
       .storedType = kRegSz,
       .stored = std::string("Other\0", 6),
       .writes = true},
      {.what = "text without its NUL",
       .storedType = kRegSz,
       .stored = "DiabloItem",
       .writes = true},
      {.what = "same bytes of another type",
       .storedType = kRegBinary,
       .stored = std::string("DiabloItem\0", 11),
       .writes = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingRegistry api;
    // The value is stored under ".itm\\", which differs from the ".ITM" that is read in letter
    // case and a trailing backslash; the same-text case expects no write, so the fake's lookup
    // must still find it.
    api.Store(kHkeyClassesRoot, ".itm\\", "", c.storedType, c.stored);
    Registry registry(api);
    std::string path = "HKEY_CLASSES_ROOT\\.ITM";
    registry.SetStringValue(path, "", "DiabloItem");
    // The read is logged apart from calls and happens in every case, before the helper decides
    // whether to write.
    EXPECT_EQ(api.reads, Calls{"ReadValue(0x80000000, \".ITM\", \"\")"});
    // A write is the three calls open, set and close; a match makes none.
    EXPECT_EQ(api.calls.size(), c.writes ? 3u : 0u);
    EXPECT_EQ(registry.Changed(), c.writes);
  }
  // No value is stored, and every SetValue is refused with status 5 while open and close return 0.
  RecordingRegistry refusing;
  refusing.result = [](const std::string& call) { return call.starts_with("SetValue") ? 5L : 0L; };
  Registry registry(refusing);
  std::string path = "HKEY_CLASSES_ROOT\\.ITM";
  registry.SetBinaryValue(path, "EditFlags", std::string(4, '\0'));
  EXPECT_FALSE(registry.Changed());
  // path now holds ".ITM" below the root the call set, and reading it back finds nothing, so the
  // refused write left no value.
  EXPECT_EQ(registry.StringValue(path, "EditFlags"), std::nullopt);
}

// A failing registry call: what follows it, what LastStatus keeps, and how
// the failure is listed for the caller.
struct FailureCase {
  const char* what;
  const char* failing;  // the start of the call that fails
  enum { Create, String, Binary } op;
  // Every call is logged; a call that failed is logged with "failed" where a handle would be.
  Calls calls;
  // The status of the last call made, so a later successful close can bring it back to 0.
  long lastStatus;
  // 0 when the create or open failed; otherwise the handle that was opened, still held after its
  // close.
  std::uint32_t keyHandle;
  // Each entry holds the full key path as first given, the value name (nullopt for a key creation,
  // the name, even an empty one, for a value write) and the status.
  std::vector<Registry::Failure> failures;
};

class Failures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failures, GoOnAndAreListedWithTheFullKeyPath) {
  const FailureCase& c = GetParam();
  RecordingRegistry api;
  // The fake fails with status 5 on each call whose logged text starts with c.failing and returns
  // 0 on the rest.
  api.result = [&c](const std::string& call) { return call.starts_with(c.failing) ? 5L : 0L; };
  Registry registry(api);
  std::string path = "HKEY_CLASSES_ROOT\\.ITM";
  switch (c.op) {
    case FailureCase::Create:
      registry.CreateKey(path);
      break;
    case FailureCase::String:
      registry.SetStringValue(path, "", "DiabloItem");
      break;
    case FailureCase::Binary:
      registry.SetBinaryValue(path, "EditFlags", std::string(4, '\0'));
      break;
  }
  EXPECT_EQ(api.calls, c.calls);
  EXPECT_EQ(registry.LastStatus(), c.lastStatus);
  EXPECT_EQ(registry.KeyHandle(), c.keyHandle);
  // ASSERT, so that a size mismatch stops the test before the loop indexes past the shorter list.
  ASSERT_EQ(registry.Failures().size(), c.failures.size());
  for (std::size_t i = 0; i < c.failures.size(); ++i) {
    // The key is compared with the full "HKEY_CLASSES_ROOT\\.ITM" even though the caller's path
    // has by now been cut to ".ITM".
    EXPECT_EQ(registry.Failures()[i].key, c.failures[i].key);
    EXPECT_EQ(registry.Failures()[i].value_name, c.failures[i].value_name);
    EXPECT_EQ(registry.Failures()[i].status, c.failures[i].status);
  }
}

// Traced: when SetValue fails, CloseKey still runs and returns 0, so LastStatus ends at 0 while
// the failure stays listed with 5; when CloseKey fails after a good write, LastStatus is 5 and the
// one listed failure is the close's; a failed create or open makes no further calls.
INSTANTIATE_TEST_SUITE_P(
    Registry, Failures,
    ::testing::Values(
        FailureCase{.what = "CreateFailsNothingIsClosed",
                    .failing = "CreateKey",
                    .op = FailureCase::Create,
                    .calls = {"CreateKey(0x80000000, \".ITM\") failed"},
                    .lastStatus = 5,
                    .keyHandle = 0,
                    .failures = {{"HKEY_CLASSES_ROOT\\.ITM", std::nullopt, 5}}},
        FailureCase{.what = "CloseAfterCreateFails",
                    .failing = "CloseKey",
                    .op = FailureCase::Create,
                    .calls = {"CreateKey(0x80000000, \".ITM\") -> 1", "CloseKey(1)"},
                    .lastStatus = 5,
                    .keyHandle = 1,
                    .failures = {{"HKEY_CLASSES_ROOT\\.ITM", std::nullopt, 5}}},
        FailureCase{.what = "OpenFailsNothingIsWritten",
                    .failing = "OpenKeyForWriting",
                    .op = FailureCase::String,
                    .calls = {"OpenKeyForWriting(0x80000000, \".ITM\") failed"},
                    .lastStatus = 5,
                    .keyHandle = 0,
                    .failures = {{"HKEY_CLASSES_ROOT\\.ITM", "", 5}}},
        FailureCase{.what = "OpenFailsNoBytesAreWritten",
                    .failing = "OpenKeyForWriting",
                    .op = FailureCase::Binary,
                    .calls = {"OpenKeyForWriting(0x80000000, \".ITM\") failed"},
                    .lastStatus = 5,
                    .keyHandle = 0,
                    .failures = {{"HKEY_CLASSES_ROOT\\.ITM", "EditFlags", 5}}},
        FailureCase{.what = "WriteFailsTheKeyIsClosedAllTheSame",
                    .failing = "SetValue",
                    .op = FailureCase::String,
                    .calls = {"OpenKeyForWriting(0x80000000, \".ITM\") -> 1",
                              "SetValue(1, \"\", 1, \"DiabloItem\\x00\")", "CloseKey(1)"},
                    .lastStatus = 0,
                    .keyHandle = 1,
                    .failures = {{"HKEY_CLASSES_ROOT\\.ITM", "", 5}}},
        FailureCase{
            .what = "BinaryWriteFailsTheKeyIsClosedAllTheSame",
            .failing = "SetValue",
            .op = FailureCase::Binary,
            .calls = {"OpenKeyForWriting(0x80000000, \".ITM\") -> 1",
                      "SetValue(1, \"EditFlags\", 3, \"\\x00\\x00\\x00\\x00\")", "CloseKey(1)"},
            .lastStatus = 0,
            .keyHandle = 1,
            .failures = {{"HKEY_CLASSES_ROOT\\.ITM", "EditFlags", 5}}},
        FailureCase{.what = "CloseFails",
                    .failing = "CloseKey",
                    .op = FailureCase::String,
                    .calls = {"OpenKeyForWriting(0x80000000, \".ITM\") -> 1",
                              "SetValue(1, \"\", 1, \"DiabloItem\\x00\")", "CloseKey(1)"},
                    .lastStatus = 5,
                    .keyHandle = 1,
                    .failures = {{"HKEY_CLASSES_ROOT\\.ITM", "", 5}}}),
    testing::CaseName);

}  // namespace
}  // namespace itemview
