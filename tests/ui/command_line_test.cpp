// The command-line text after the program's name, and the About box's
// version caption: plain text logic shared by the front-ends.
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ui/about_box.h"

namespace itemview::ui {
namespace {

TEST(ArgumentsText, IsEverythingAfterTheNameAndItsBlanks) {
  // A name in quotes runs to its closing quote and may hold blanks. Blanks after the name are
  // skipped, but trailing ones are kept. Text glued to the closing quote, or an unterminated
  // quote, leaves nothing.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"ItemView.exe", L""},
      {L"ItemView.exe   ", L""},
      {L"ItemView.exe /SETUP", L"/SETUP"},
      {L"ItemView.exe \t C:\\My Items\\Sword.itm", L"C:\\My Items\\Sword.itm"},
      {L"ItemView.exe C:\\a.itm  ", L"C:\\a.itm  "},                          // not trimmed
      {L"ItemView.exe \"C:\\My Items\\a.itm\"", L"\"C:\\My Items\\a.itm\""},  // quotes kept
      {L"\"C:\\Program Files\\ItemView.exe\" x.die", L"x.die"},
      {L"\"C:\\Program Files\\ItemView.exe\"x.die", L""},  // glued to the name
      {L"C:\\Pro\"gram Fi\"les\\ItemView.exe a b", L"a b"},
      {L"\"C:\\unterminated name a.itm", L""},
      {L"", L""},
  };
  for (const auto& [line, text] : cases)
    EXPECT_EQ(ArgumentsText(line), text) << std::string(line.begin(), line.end());
}

TEST(Unquoted, TakesOffOnePairOfQuotesAroundTheWholeText) {
  // Quotes come off only when the first and the last character are both quotes. A lone quote
  // stays, because one character cannot be both ends. Two quoted paths also stay, since the result
  // would still hold quotes inside.
  const std::pair<std::string, std::string> cases[] = {
      {"\"C:\\My Items\\Sword.ITM\"", "C:\\My Items\\Sword.ITM"},
      {"\"\"", ""},
      {"C:\\Sword.ITM", "C:\\Sword.ITM"},
      {"\"", "\""},
      {"\"a.ITM\" \"b.ITM\"", "\"a.ITM\" \"b.ITM\""},  // two paths: left as they are
      {"\"C:\\a.ITM", "\"C:\\a.ITM"},
      {"\"C:\\a.ITM\" ", "\"C:\\a.ITM\" "},
  };
  for (const auto& [text, inner] : cases) EXPECT_EQ(Unquoted(text), inner) << text;
}

TEST(VersionCaption, ReadsBetaMajorBuildMinor) {
  EXPECT_EQ(VersionCaption(1, 7), "Beta 1 Build 7");
  EXPECT_EQ(VersionCaption(10, 0), "Beta 10 Build 0");
}

TEST(LastThreeUpper, TakesTheLastThreeCharactersUpperCased) {
  // The last three are counted in characters, with a UTF-8 sequence as one character. So "caf"
  // plus é gives "AF" and é's two bytes, and "\xC3\xA9xy" keeps all four bytes. Only ASCII letters
  // are upper-cased.
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Items\\Sword.itm", "ITM"},
      {"x.DiE", "DIE"},
      {"mif", "MIF"},
      {"ab", "AB"},
      {"", ""},
      {"a.\"", "A.\""},
      {"caf\xC3\xA9", "AF\xC3\xA9"},
      {"\xC3\xA9xy", "\xC3\xA9XY"},
  };
  for (const auto& [text, last] : cases) EXPECT_EQ(LastThreeUpper(text), last) << text;
}

// The whole text is the switch; "/SETUP" and "/UNINSTALL" in any case,
// "--help" and "--version" only as written.
TEST(ReadStartSwitch, IsTheWholeText) {
  using enum StartSwitch;
  // Any blank, quote, extension or extra word around a switch makes the text no switch at all.
  const std::pair<std::string, StartSwitch> cases[] = {
      {"/SETUP", Setup},
      {"/setup", Setup},
      {"/SeTuP", Setup},
      {"/UNINSTALL", Uninstall},
      {"/Uninstall", Uninstall},
      {"--help", Help},
      {"--version", Version},
      {"", None},
      {"/SETUP ", None},
      {" /SETUP", None},
      {"\"/SETUP\"", None},
      {"/SETUP.ITM", None},
      {"--HELP", None},
      {"--Version", None},
      {"-h", None},
      {"/UNINSTALL x", None},
      {"/\xC3\xA9", None},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(ReadStartSwitch(text), expected) << '"' << text << '"';
}

TEST(ReadLinuxArguments, OpensTheJoinedPathOrElseTheFirstExistingFile) {
  using enum LinuxStart::Action;
  // Each case gives the arguments, the paths the fake file system holds, and the action and text
  // expected.
  const struct {
    std::vector<std::string> arguments;
    std::set<std::string> files;  // what exists
    LinuxStart::Action action;
    std::string text;
  } cases[] = {
      {{}, {}, Window, ""},
      {{"--help"}, {}, Help, ""},
      {{"--version"}, {"--version"}, Version, ""},  // even beside a file of that name
      {{"--help", "a.ITM"}, {"a.ITM"}, Window, "a.ITM"},
      {{"--Help"}, {}, Window, "--Help"},
      {{"/SETUP"}, {}, Window, "/SETUP"},
      {{"missing.ITM"}, {}, Window, "missing.ITM"},
      {{"a  b "},
       {},
       Window,
       "a  b "},  // one argument as it came  // named as typed, to say it is missing
      {{"My", "Sword.ITM"}, {"My Sword.ITM"}, Window, "My Sword.ITM"},
      {{"My", "Sword.ITM"}, {"My Sword.ITM", "Sword.ITM"}, Window, "My Sword.ITM"},
      {{"a", "b", "c.DIE"}, {"a b c.DIE", "c.DIE"}, Window, "a b c.DIE"},
      {{"missing.ITM", "b.DIE", "c.MIF"}, {"b.DIE", "c.MIF"}, Window, "b.DIE"},
      {{"a.ITM", "b.DIE"}, {"a.ITM", "b.DIE"}, Window, "a.ITM"},
      {{"x.ITM", "y.ITM"}, {}, Window, "x.ITM y.ITM"},
      {{"", "b.ITM"}, {"b.ITM"}, Window, "b.ITM"},
      {{"a.ITM", ""}, {}, Window, "a.ITM "},
  };
  for (const auto& c : cases) {
    // The lambda stands in for the file system, so only paths listed in files exist.
    const auto exists = [&c](const std::string& path) { return c.files.contains(path); };
    const LinuxStart start = ReadLinuxArguments(c.arguments, exists);
    // The arguments are printed into each failure message, to tell which case failed.
    const std::string shown = testing::PrintToString(c.arguments);
    EXPECT_EQ(start.action, c.action) << shown;
    EXPECT_EQ(start.text, c.text) << shown;
  }
}

}  // namespace
}  // namespace itemview::ui
