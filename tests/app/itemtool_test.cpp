#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/recreate.h"
#include "item/field_table.h"
#include "item/item_file.h"
#include "save/codec.h"
#include "save/mpq.h"
#include "save/save_writer.h"
#include "support/real_save.h"
#include "support/temp_folder.h"

namespace itemview {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::WriteBytes;

struct Outcome {
  int status;
  std::string out, err;
};

class Itemtool : public testing::TempFolder {
 protected:
  static std::string Quote(const std::string& arg) {
    std::string quoted(1, '\'');
    for (const char c : arg) {
      if (c == '\'') {
        quoted.append("'\\''");
      } else {
        quoted.push_back(c);
      }
    }
    quoted.push_back('\'');
    return quoted;
  }

  // `env`: variables set for the run ("NAME=value ...").
  Outcome Tool(const std::vector<std::string>& args, const std::string& env = "") {
    std::string command = env + Quote(ITEMTOOL);
    for (const std::string& arg : args) command.append(" ").append(Quote(arg));
    command.append(" >").append(Quote(Path("stdout").string()));
    command.append(" 2>").append(Quote(Path("stderr").string()));
    const int raw = std::system(command.c_str());
    const auto text = [](const Bytes& b) { return std::string(b.begin(), b.end()); };
    Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text(ReadBytes(Path("stdout"))),
                text(ReadBytes(Path("stderr")))};
    std::filesystem::remove(Path("stdout"));
    std::filesystem::remove(Path("stderr"));
    return run;
  }

  static std::string Sample(const std::string& name) { return std::string(SAMPLES) + "/" + name; }
};

TEST_F(Itemtool, ShowJsonGivesTheTitleAndAll36BoxesAsTheWindowShowsThem) {
  const Outcome run = Tool({"show", "--json", Sample("SapphireRingOfWizardry.MIF")});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["title"], "Quib's Item Viewer - Sapphire Ring of wizardry");
  ASSERT_EQ(json["boxes"].size(), 36u);
  EXPECT_EQ(json["boxes"]["tbUName"], "Ring");
  EXPECT_EQ(json["boxes"]["tbMana"], "0");
  EXPECT_EQ(json["boxes"]["tbMagBon"], "25");
  EXPECT_EQ(json["boxes"]["tbLit"], "55");
  EXPECT_EQ(json["boxes"]["tbIPrice"], "28700");
  EXPECT_EQ(json["boxes"]["tbPrefix"], "9");
  EXPECT_EQ(json["boxes"]["tbSuffix"], "21");

  const Outcome helm = Tool({"show", "--json", Sample("TopazGreatHelmOfTheLion.DIE")});
  EXPECT_EQ(nlohmann::json::parse(helm.out)["boxes"]["tbHP"], "55");  // stored as 3520
}

TEST_F(Itemtool, ShowPrintsTheCaptionsAndTheTitle) {
  const Outcome run = Tool({"show", Sample("GladiatorsBane.DIE")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Quib's Item Viewer - The Gladiator's Bane");
  EXPECT_NE(run.out.find("Strenght Bonus:"), std::string::npos);
  EXPECT_NE(run.out.find("Magic Bonus:         -3\n"), std::string::npos);
}

TEST_F(Itemtool, DumpListsEveryFieldWithTextsInHex) {
  const Outcome run = Tool({"dump", "--json", Sample("StaffOfFirebolt.ITM")});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto fields = nlohmann::json::parse(run.out)["fields"];
  ASSERT_EQ(fields.size(), 57u);
  EXPECT_EQ(fields[0]["name"], "Raw0");
  EXPECT_EQ(fields[0]["value"], 0x21);
  EXPECT_EQ(fields[11]["name"], "UName");
  EXPECT_EQ(fields[11]["value"], "Short Staff of Firebolt");
  EXPECT_EQ(fields[11]["hex"].get<std::string>().substr(0, 14), "53 68 6f 72 74");
  EXPECT_EQ(fields[28]["name"], "CurChr");
  EXPECT_EQ(fields[28]["value"], 37);

  const Outcome text = Tool({"dump", Sample("StaffOfFirebolt.ITM")});
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 57);
}

// describe prints the game's box for each sample: the title, the lines, and
// for the unique item a blank line and the unique box.
TEST_F(Itemtool, DescribePrintsTheGamesLinesForTheSamples) {
  const std::pair<std::string, std::string> cases[] = {
      {"ShortSword.ITM", "Short Sword\ndamage: 2-6  Dur: 24/24\nRequired: 18 Str\n"},
      {"BrutalLongSwordOfGore.DIE",
       "Brutal Long Sword of gore\ndamage: 2-10  Dur: 31/40\n+88% damage\n"
       "adds 11 points to damage\nRequired: 30 Str 30 Dex\n"},
      {"GladiatorsBane.MIF",
       "The Gladiator's Bane\narmor: 25  Dur: 135/135\nunique item\nRequired: 20 Str\n\n"
       "The Gladiator's Bane\narmor class: 25\n-2 damage from enemies\nhigh durability\n"
       "-3 to all attributes\n"},
      {"TopazGreatHelmOfTheLion.ITM",
       "Topaz Great Helm of the lion\narmor: 14  Dur: 57/60\nResist All : +15%\n"
       "Hit Points : +55\nRequired: 50 Str\n"},
      {"SapphireRingOfWizardry.DIE",
       "Sapphire Ring of wizardry\nResist Lightning : +55%\n+25 to magic\n"},
      {"StaffOfFirebolt.MIF",
       "Short Staff of Firebolt\ndamage: 2-4  Dur: 20/25\nCharges: 37/45\nRequired: 15 Mag\n"},
  };
  for (const auto& [sample, text] : cases) {
    const Outcome run = Tool({"describe", Sample(sample)});
    EXPECT_EQ(run.status, 0) << sample << "\n" << run.err;
    EXPECT_EQ(run.out, text) << sample;
  }
}

// describe --json prints the Details window's data: the game's description,
// its boxes as drawn, the lines it drops and every member of its layout,
// numbers as numbers.
TEST_F(Itemtool, DescribeJsonGivesTheDetailsWindowsData) {
  using nlohmann::json;
  const Outcome run = Tool({"describe", "--json", Sample("GladiatorsBane.ITM")});
  ASSERT_EQ(run.status, 0) << run.err;
  const json bane = json::parse(run.out);
  EXPECT_EQ(bane["title"], "The Gladiator's Bane");
  EXPECT_EQ(bane["color"], "gold");
  EXPECT_EQ(bane["lines"], json({"armor: 25  Dur: 135/135", "unique item", "Required: 20 Str"}));
  EXPECT_EQ(bane["unique"],
            json::parse(R"({"name": "The Gladiator's Bane", "lines": ["armor class: 25",
                "-2 damage from enemies", "high durability", "-3 to all attributes"]})"));
  EXPECT_EQ(bane["dropped"], json::array());
  // The info box (288 by 60 game pixels of 15 twips) with four lines in
  // gold, and the unique box (271 by 303) beside it with its divider.
  ASSERT_EQ(bane["boxes"].size(), 2u);
  const json& info = bane["boxes"][0];
  EXPECT_EQ(info["frame"],
            json::parse(R"({"left": 120, "top": 120, "width": 4320, "height": 900})"));
  EXPECT_TRUE(info["divider"].is_null());
  ASSERT_EQ(info["lines"].size(), 4u);
  EXPECT_EQ(info["lines"][0], json::parse(R"({"text": "The Gladiator's Bane", "color": "#d8b870",
                                               "left": 0, "width": 4320, "top": 15})"));
  EXPECT_EQ(info["lines"][3]["text"], "Required: 20 Str");
  EXPECT_EQ(info["lines"][3]["top"], 675);
  const json& unique = bane["boxes"][1];
  EXPECT_EQ(unique["frame"],
            json::parse(R"({"left": 4560, "top": 120, "width": 4065, "height": 4545})"));
  EXPECT_EQ(unique["divider"],
            json::parse(R"({"left": 30, "top": 1095, "width": 3990, "height": 45})"));
  EXPECT_EQ(unique["lines"][1], json::parse(R"({"text": "armor class: 25", "color": "#ffffff",
                                                 "left": 120, "width": 3855, "top": 2070})"));

  // The members cover the record back to back, each with its box's caption.
  const json& fields = bane["fields"];
  ASSERT_EQ(fields.size(), 74u);
  std::size_t next = 0;
  for (const json& field : fields) {
    EXPECT_EQ(field["offset"], next) << field;
    EXPECT_EQ(field.size(), 6u) << field;  // offset, size, name, value, meaning, box
    next += field["size"].get<std::size_t>();
  }
  EXPECT_EQ(next, 368u);
  const auto member = [&](const std::string& name) {
    for (const json& field : fields)
      if (field["name"] == name) return field;
    return json();
  };
  EXPECT_EQ(member("_iSeed"), json::parse(R"({"offset": 0, "size": 4, "name": "_iSeed",
      "value": 727769349, "meaning": "seed the item's random attributes were drawn from",
      "box": ""})"));
  EXPECT_EQ(member("_iIName"), json::parse(R"({"offset": 125, "size": 64, "name": "_iIName",
      "value": "The Gladiator's Bane", "meaning": "name once identified",
      "box": "Identified Name"})"));
  EXPECT_EQ(member("_iPLGetHit")["value"], -2);
  EXPECT_EQ(member("_iUid")["meaning"], "row of the unique item table: The Gladiator's Bane");
  EXPECT_EQ(member("_iMagical")["meaning"], "quality: unique");

  const Outcome plain = Tool({"describe", "--json", Sample("ShortSword.DIE")});
  const json sword = json::parse(plain.out);
  EXPECT_EQ(sword["color"], "white");
  EXPECT_TRUE(sword["unique"].is_null());
  ASSERT_EQ(sword["boxes"].size(), 1u);
  EXPECT_EQ(sword["boxes"][0]["lines"][0]["color"], "#ffffff");

  // A fifth detail line: in "lines", not in the box, listed in "dropped".
  ASSERT_EQ(Tool({"set", Sample("StaffOfFirebolt.ITM"), "_iMagical=1", "_iIdentified=1",
                  "_iPrePower=15", "_iSufPower=47", "--out", Path("five.ITM").string()})
                .status,
            0);
  const json staff = json::parse(Tool({"describe", "--json", Path("five.ITM").string()}).out);
  EXPECT_EQ(staff["color"], "blue");
  EXPECT_EQ(staff["lines"], json({"damage: 2-4  Dur: 20/25", "Charges: 37/45", "Extra charges",
                                  "you can't heal", "Required: 15 Mag"}));
  EXPECT_EQ(staff["boxes"][0]["lines"].size(), 5u);
  EXPECT_EQ(staff["boxes"][0]["lines"][4]["text"], "you can't heal");
  EXPECT_EQ(staff["dropped"], json({"Required: 15 Mag"}));
}

TEST_F(Itemtool, ConvertKeepsTheRecordBytes) {
  const Bytes itm = ReadBytes(Sample("BrutalLongSwordOfGore.ITM"));
  const Bytes record(itm.begin() + 32, itm.end());

  ASSERT_EQ(Tool({"convert", Sample("BrutalLongSwordOfGore.ITM"), Path("out.die").string()}).status,
            0);
  EXPECT_EQ(ReadBytes(Path("out.die")), record);

  // The flags win over the names.
  ASSERT_EQ(Tool({"convert", "--from", "DIE", "--to", "mif", Path("out.die").string(),
                  Path("out.ITM").string()})
                .status,
            0);
  EXPECT_EQ(ReadBytes(Path("out.ITM")), ReadBytes(Sample("BrutalLongSwordOfGore.MIF")));
}

// Bytes read as DIE that begin with another format's header are read as
// asked, and a warning names what they are; a real DIE file gets none.
TEST_F(Itemtool, ReadingAnotherFormatAsDieWarnsAndGoesOn) {
  std::filesystem::copy_file(Sample("ShortSword.ITM"), Path("itm.DIE"));
  std::filesystem::copy_file(Sample("ShortSword.MIF"), Path("mif.bin"));
  const std::string itm = Path("itm.DIE").string();
  const std::string mif = Path("mif.bin").string();
  const std::string itm_warning =
      "itemtool: warning: " + itm +
      ": this file is a Trader Item Format file (.ITM), read as DIE as asked\n";
  const std::string mif_warning =
      "itemtool: warning: " + mif +
      ": this file is a Mandrak's Item File (.MIF), read as DIE as asked\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"show", itm}, itm_warning},
      {{"dump", "--format", "die", mif}, mif_warning},
      {{"convert", "--from", "die", mif, Path("out.itm").string()}, mif_warning},
      {{"describe", Sample("ShortSword.DIE")}, ""},
  };
  for (const auto& c : cases) {
    const Outcome run = Tool(c.args);
    EXPECT_EQ(run.status, 0) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
  }
  // As asked: the MIF file's first bytes, its header among them, became the record.
  const Bytes in = ReadBytes(mif);
  const Bytes out = ReadBytes(Path("out.itm"));
  ASSERT_EQ(out.size(), 32u + 368u);
  EXPECT_TRUE(std::equal(out.begin() + 32, out.end(), in.begin()));
}

TEST_F(Itemtool, BatchConvertsEveryGoodFileAndReportsTheBadOne) {
  WriteBytes(Path("Broken.mif"), Bytes(394, 'x'));
  const Outcome run =
      Tool({"convert", "--to", "itm", "--out-dir", Path("out").string(), Sample("ShortSword.DIE"),
            Path("Broken.mif").string(), Sample("StaffOfFirebolt.MIF")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Broken.mif: Invalid File Format!"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(Path("out/ShortSword.ITM")), ReadBytes(Sample("ShortSword.ITM")));
  EXPECT_EQ(ReadBytes(Path("out/StaffOfFirebolt.ITM")), ReadBytes(Sample("StaffOfFirebolt.ITM")));
  EXPECT_FALSE(std::filesystem::exists(Path("out/Broken.ITM")));
}

// A batch's new file gets the mode the system gives any new file: the
// umask's, or where the folder has a default ACL, the ACL's.
TEST_F(Itemtool, BatchOutputsGetTheModeOfANewFile) {
  std::filesystem::create_directories(Path("acl"));
  ASSERT_EQ(
      std::system(("setfacl -d -m u::rw,g::r,o::-,u:daemon:rw " + Path("acl").string()).c_str()), 0)
      << "setfacl (acl) missing?";
  const mode_t mask = umask(027);
  for (const char* folder : {"plain", "acl"})
    Tool({"convert", "--to", "itm", "--out-dir", Path(folder).string(), Sample("ShortSword.DIE"),
          Sample("GladiatorsBane.DIE")});
  umask(mask);
  // The ACL's mask (the group bits) is its named user's rw, not the umask's r.
  for (const auto& [folder, mode] : {std::pair{"plain", 0640}, std::pair{"acl", 0660}}) {
    struct stat st {};
    ASSERT_EQ(stat(Path(std::string(folder) + "/ShortSword.ITM").c_str(), &st), 0) << folder;
    EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(mode)) << folder;
  }
}

// A batch that fills its file system writes what fits, whole, names each
// file that did not fit, and leaves no part of it behind.
TEST_F(Itemtool, ABatchOnAFullFileSystemWritesWhatFitsAndNamesTheRest) {
  const std::filesystem::path mounted = Path("tmpfs");
  std::filesystem::create_directory(mounted);
  // Room for two files of a page each.
  if (mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=8k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  const std::vector<std::string> items = {"ShortSword", "GladiatorsBane", "StaffOfFirebolt",
                                          "TopazGreatHelmOfTheLion"};
  std::vector<std::string> args = {"convert", "--to", "itm", "--out-dir", mounted.string()};
  for (const std::string& item : items) args.push_back(Sample(item + ".DIE"));
  const Outcome run = Tool(args);
  std::vector<std::string> written, refused;
  for (const std::string& item : items) {
    const std::filesystem::path output = mounted / (item + ".ITM");
    if (std::filesystem::exists(output)) {
      written.push_back(item);
      EXPECT_EQ(ReadBytes(output), ReadBytes(Sample(item + ".ITM"))) << item;
    } else if (run.err.find(output.string() + ": cannot be written: No space left on device") !=
               std::string::npos) {
      refused.push_back(item);
    }
  }
  const auto names = std::distance(std::filesystem::directory_iterator(mounted),
                                   std::filesystem::directory_iterator{});
  ASSERT_EQ(umount(mounted.c_str()), 0);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(written.size(), 2U) << run.err;
  EXPECT_EQ(refused.size(), 2U) << run.err;
  EXPECT_EQ(names, 2) << "nothing but the written files";
}

// Every output is worked out before anything is written; one that is an
// input of the run, however it is spelled, or that two inputs would write,
// is refused with both files named, and the other inputs are converted.
TEST_F(Itemtool, ConvertNeverWritesOverItsInputsOrOneOutputTwice) {
  const auto scene = [&] {
    std::filesystem::remove_all(Path("w"));
    for (const char* folder : {"w/a", "w/b", "w/out"})
      std::filesystem::create_directories(Path(folder));
    std::filesystem::copy_file(Sample("ShortSword.ITM"), Path("w/Sword.ITM"));
    std::filesystem::copy_file(Sample("GladiatorsBane.DIE"), Path("w/Sword.DIE"));
    std::filesystem::copy_file(Sample("ShortSword.ITM"), Path("w/a/Ring.ITM"));
    std::filesystem::copy_file(Sample("GladiatorsBane.ITM"), Path("w/b/Ring.ITM"));
    std::filesystem::create_hard_link(Path("w/Sword.DIE"), Path("w/out/Hard.DIE"));
    std::filesystem::create_symlink("../Sword.ITM", Path("w/out/Link.ITM"));
    std::filesystem::copy_file(Sample("GladiatorsBane.DIE"), Path("w/b/Link.DIE"));
  };
  const std::string w = Path("w").string();
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> err;  // each refusal names both files
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {.args = {"--to", "die", "--out-dir", w, w + "/Sword.ITM", w + "/Sword.DIE"},
       .err = {"w/Sword.ITM: not converted: its output " + w + "/Sword.DIE is the input " + w +
                   "/Sword.DIE",
               "w/Sword.DIE: not converted: its output " + w + "/Sword.DIE is the input " + w +
                   "/Sword.DIE"},
       .written = {}},
      {.args = {"--to", "die", "--out-dir", w + "/out", w + "/a/Ring.ITM", w + "/b/Ring.ITM",
                w + "/Sword.ITM"},
       .err = {"w/a/Ring.ITM: not converted: " + w + "/a/Ring.ITM and " + w +
                   "/b/Ring.ITM would both be written to " + w + "/out/Ring.DIE",
               "w/b/Ring.ITM: not converted: "},
       .written = {"out/Sword.DIE"}},
      {.args = {"--to", "itm", "--out-dir", w + "/out", w + "/Sword.ITM", w + "/b/Link.DIE"},
       .err = {"w/b/Link.DIE: not converted: its output " + w + "/out/Link.ITM is the input " + w +
               "/Sword.ITM"},
       .written = {"out/Sword.ITM"}},
      {.args = {w + "/Sword.ITM", w + "/a/../Sword.ITM"},
       .err = {"is the input " + w + "/Sword.ITM"},
       .written = {}},
      {.args = {w + "/Sword.DIE", w + "/out/Hard.DIE"},
       .err = {"its output " + w + "/out/Hard.DIE is the input"},
       .written = {}},
      {.args = {"--to", "itm", w + "/Sword.ITM", w + "/out/Link.ITM"},
       .err = {"out/Link.ITM is the input"},
       .written = {}},
  };
  for (const Case& c : cases) {
    scene();
    std::map<std::string, Bytes> before;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Path("w")))
      if (entry.is_regular_file()) before[entry.path().string()] = ReadBytes(entry.path());
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = Tool(args);
    EXPECT_EQ(run.status, 1) << args.back() << "\n" << run.err;
    for (const std::string& part : c.err)
      EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    for (const auto& [file, bytes] : before) EXPECT_EQ(ReadBytes(file), bytes) << file;
    for (const std::string& name : c.written)
      EXPECT_TRUE(std::filesystem::exists(Path("w/" + name))) << name;
  }

  // An empty --out-dir (an unset shell variable) is no folder: usage error,
  // and the second file is no output.
  scene();
  const Bytes die = ReadBytes(Path("w/Sword.DIE"));
  const Outcome empty =
      Tool({"convert", "--to", "die", "--out-dir", "", w + "/Sword.ITM", w + "/Sword.DIE"});
  EXPECT_EQ(empty.status, 2) << empty.err;
  EXPECT_NE(empty.err.find("--out-dir"), std::string::npos) << empty.err;
  EXPECT_EQ(ReadBytes(Path("w/Sword.DIE")), die);
}

// A failed write to standard output is an error, not a silent success.
TEST_F(Itemtool, AFailedWriteToStandardOutputIsAnError) {
  const Outcome full = [&] {
    std::string command = Quote(ITEMTOOL) + " show " + Quote(Sample("ShortSword.ITM")) +
                          " >/dev/full 2>" + Quote(Path("stderr").string());
    const int raw = std::system(command.c_str());
    const Bytes err = ReadBytes(Path("stderr"));
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", std::string(err.begin(), err.end())};
  }();
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "itemtool: standard output: cannot be written: No space left on device\n");

  // A pipe whose reader is gone before anything is written.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const pid_t child = fork();
  if (child == 0) {
    dup2(ends[1], 1);
    const int err = open(Path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    execl(ITEMTOOL, ITEMTOOL, "dump", Sample("ShortSword.ITM").c_str(), nullptr);
    _exit(127);
  }
  close(ends[1]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const Bytes err = ReadBytes(Path("stderr"));
  EXPECT_EQ(std::string(err.begin(), err.end()),
            "itemtool: standard output: cannot be written: Broken pipe\n");
}

// "-" and /dev/stdout as the output write the item to standard output, a
// pipe included.
TEST_F(Itemtool, ConvertWritesToStandardOutput) {
  for (const char* output : {"-", "/dev/stdout"}) {
    const std::string command = Quote(ITEMTOOL) + " convert --to mif " +
                                Quote(Sample("ShortSword.DIE")) + " " + output + " | cat >" +
                                Quote(Path("piped").string());
    EXPECT_EQ(std::system(command.c_str()), 0) << output;
    EXPECT_EQ(ReadBytes(Path("piped")), ReadBytes(Sample("ShortSword.MIF"))) << output;
  }
  EXPECT_FALSE(std::filesystem::exists("-"));
}

// An item "file" that is a FIFO without a writer, or a device, is refused at
// once by every command (timeout ends a command that would wait).
TEST_F(Itemtool, OnlyRegularFilesAreReadAsItems) {
  ASSERT_EQ(mkfifo(Path("pipe.DIE").c_str(), 0600), 0);
  for (const std::string& input : {Path("pipe.DIE").string(), std::string("/dev/zero")}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", "--format", "die", input},
          {"convert", "--from", "die", input, Path("out.ITM").string()}}) {
      std::string command = "timeout 5 " + Quote(ITEMTOOL);
      for (const std::string& arg : args) command.append(" ").append(Quote(arg));
      command.append(" 2>").append(Quote(Path("stderr").string()));
      const int raw = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(raw));
      EXPECT_EQ(WEXITSTATUS(raw), 1)
          << args[0] << " " << input << (WEXITSTATUS(raw) == 124 ? ": waited" : "");
      const Bytes err = ReadBytes(Path("stderr"));
      EXPECT_EQ(std::string(err.begin(), err.end()),
                "itemtool: " + input + ": is not a regular file\n");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out.ITM")));

  // Nor is one written to: a FIFO as the output is refused at once, not
  // waited on for a reader.
  for (const std::string& output : {Path("pipe.DIE").string(), std::string("/dev/null")}) {
    std::string command = "timeout 5 " + Quote(ITEMTOOL) + " convert --to die " +
                          Quote(Sample("ShortSword.ITM")) + " " + Quote(output) + " 2>" +
                          Quote(Path("stderr").string());
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1) << output << (WEXITSTATUS(raw) == 124 ? ": waited" : "");
    const Bytes err = ReadBytes(Path("stderr"));
    EXPECT_EQ(std::string(err.begin(), err.end()),
              "itemtool: " + output + ": cannot be written: it is not a regular file\n");
  }
  EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe.DIE")));
}

// Names and texts reach a terminal without a raw control byte; JSON keeps
// them exactly.
TEST_F(Itemtool, ControlCharactersReachTheTerminalEscaped) {
  ItemRecord record{};
  RecordImage image = ToImage(record);
  const std::string name = "A\x1B[2J\x07Ring\x9D\x81\x90\xE9";  // ESC, BEL, 3 undefined C1, é
  const FieldDesc& iname = *FieldByBox("tbIname");
  std::copy(name.begin(), name.end(), image.begin() + static_cast<long>(iname.offset));
  const std::string file = Path("evil\x1B]0;owned\x07.ITM").string();
  ASSERT_TRUE(Save(ItemFormat::ITM, file, FromImage(image)).ok());

  const auto raw = [](const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
      if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
        return true;
    }
    return false;
  };
  for (const char* command : {"show", "dump"}) {
    const Outcome run = Tool({command, file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(raw(run.out)) << command;
    EXPECT_NE(run.out.find("A\\x1B[2J\\x07Ring\\x9D\\x81\\x90\xC3\xA9"), std::string::npos)
        << command << "\n"
        << run.out;
  }
  const Outcome wrong = Tool({"show", "--format", "mif", file});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_FALSE(raw(wrong.err));
  EXPECT_NE(wrong.err.find("evil\\x1B]0;owned\\x07.ITM: Invalid File Format!"), std::string::npos)
      << wrong.err;
  const Outcome usage = Tool({"show", Path("x\x1B[1m").string()});
  EXPECT_EQ(usage.status, 2);
  EXPECT_FALSE(raw(usage.err)) << usage.err;
  const Outcome parse = Tool({"show", "--format", "\x1B[1m"});
  EXPECT_EQ(parse.status, 2);
  EXPECT_FALSE(raw(parse.err)) << parse.err;

  // A file name (bytes on Linux) that is not valid UTF-8: a surrogate, an
  // overlong slash, a code above U+10FFFF and bytes F5 to FF.
  const std::string odd =
      Path("odd\xED\xA0\x80\xE0\x80\xAF\xF4\x90\x80\x80\xF5\x80\x80.ITM").string();
  WriteBytes(odd, Bytes(10, 0));
  const Outcome invalid = Tool({"show", odd});
  EXPECT_EQ(invalid.status, 1);
  EXPECT_NE(invalid.err.find(
                "odd\\xED\\xA0\\x80\\xE0\\x80\\xAF\\xF4\\x90\\x80\\x80\\xF5\\x80\\x80.ITM: "),
            std::string::npos)
      << invalid.err;

  const Outcome json = Tool({"show", "--json", file});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out)["boxes"]["tbIname"],
            "A\x1B[2J\x07Ring\xC2\x9D\xC2\x81\xC2\x90\xC3\xA9");
}

// The order of the system calls of a save, and saves killed at each of them.
class TracedSave : public Itemtool {
 protected:
  void SetUp() override {
    Itemtool::SetUp();
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace missing";
  }
  // Runs itemtool under strace with extra options; gives the trace.
  std::string Traced(const std::string& options, const std::vector<std::string>& args) {
    // LeakSanitizer (the asan build) cannot run under strace.
    std::string command = "ASAN_OPTIONS=detect_leaks=0 strace -qq -o ";
    command.append(Quote(Path("trace").string())).append(" ").append(options);
    command.append(" ").append(Quote(ITEMTOOL));
    for (const std::string& arg : args) command.append(" ").append(Quote(arg));
    command += " >/dev/null 2>&1";
    status_ = std::system(command.c_str());
    const Bytes trace = ReadBytes(Path("trace"));
    std::filesystem::remove(Path("trace"));
    return {trace.begin(), trace.end()};
  }
  int status_ = 0;
};

TEST_F(TracedSave, AFileIsPrivateWhileWrittenAndOnDiskBeforeItsName) {
  std::filesystem::create_directory(Path("out"));
  for (const bool replacing : {false, true}) {
    const std::string trace =
        Traced("-e trace=openat,write,fchmod,fchown,fsync,linkat,rename,close",
               {"convert", Sample("ShortSword.ITM"), Path("out/new.DIE").string()});
    // The lines of the save, from the creation of the file on.
    const std::size_t created = trace.rfind('\n', trace.find("O_TMPFILE")) + 1;
    ASSERT_NE(trace.find("O_TMPFILE"), std::string::npos) << trace;
    const std::string creation = trace.substr(created, trace.find('\n', created) - created);
    EXPECT_NE(creation.find(", 0600)"), std::string::npos) << creation;
    std::vector<std::string> calls;
    std::istringstream lines(trace.substr(created));
    for (std::string line; std::getline(lines, line);)
      calls.push_back(line.substr(0, line.find('(')));
    const auto at = [&](const std::string& call, std::ptrdiff_t from = 0) {
      return std::find(calls.begin() + from, calls.end(), call) - calls.begin();
    };
    const auto write = at("write"), fchmod = at("fchmod"), fsync = at("fsync"), link = at("linkat"),
               rename = at("rename"), folder = at("fsync", fsync + 1);
    const auto end = static_cast<std::ptrdiff_t>(calls.size());
    EXPECT_LT(write, fchmod) << trace;
    EXPECT_LT(fchmod, fsync) << trace;
    EXPECT_LT(fsync, link) << trace;
    EXPECT_LT(link, folder) << trace;
    EXPECT_LT(folder, end) << "the folder is flushed\n" << trace;
    if (replacing) {
      EXPECT_LT(link, rename) << trace;
      EXPECT_LT(rename, folder) << trace;
    } else {
      EXPECT_EQ(rename, end) << "a new file is named by the link alone\n" << trace;
    }
  }
}

// A batch flushes once at its end: new files are not flushed one by one, a
// file it replaces is (before its rename), and then each file system written
// to is flushed once and each folder, before success is reported.
TEST_F(TracedSave, ABatchFlushesOnceAtItsEnd) {
  std::filesystem::create_directory(Path("out"));
  std::filesystem::copy_file(Sample("GladiatorsBane.ITM"), Path("out/ShortSword.ITM"));
  const std::string trace =
      Traced("-e trace=fsync,syncfs,rename,linkat",
             {"convert", "--to", "itm", "--out-dir", Path("out").string(), Sample("ShortSword.DIE"),
              Sample("GladiatorsBane.DIE"), Sample("StaffOfFirebolt.MIF")});
  ASSERT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 0) << trace;
  std::vector<std::string> calls;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);)
    calls.push_back(line.substr(0, line.find('(')));
  // One replaced file: its name is found taken, then it is flushed, linked
  // under a hidden name (its own name is taken) and renamed; two new files:
  // linked; then the file system and the folder.
  const std::vector<std::string> expected = {"linkat", "fsync",  "linkat", "linkat", "rename",
                                             "linkat", "linkat", "syncfs", "fsync"};
  EXPECT_EQ(calls, expected) << trace;
  for (const char* name : {"ShortSword", "GladiatorsBane", "StaffOfFirebolt"})
    EXPECT_EQ(ReadBytes(Path(std::string("out/") + name + ".ITM")),
              ReadBytes(Sample(std::string(name) + ".ITM")))
        << name;
}

TEST_F(TracedSave, ASaveKilledAtAnyStepLeavesTheOldFileAndNothingElse) {
  std::filesystem::create_directory(Path("out"));
  std::filesystem::copy_file(Sample("GladiatorsBane.DIE"), Path("out/item.DIE"));
  const Bytes old = ReadBytes(Path("out/item.DIE"));
  for (const char* call : {"write", "fchmod", "fsync", "linkat"}) {
    for (const char* signal : {"KILL", "XFSZ"}) {
      Traced(std::string("-e inject=") + call + ":signal=" + signal,
             {"convert", Sample("ShortSword.ITM"), Path("out/item.DIE").string()});
      EXPECT_TRUE(WIFEXITED(status_)) << call;
      EXPECT_NE(WEXITSTATUS(status_), 0) << call << " " << signal << ": the save must have died";
      EXPECT_EQ(ReadBytes(Path("out/item.DIE")), old) << call;
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(Path("out")))
        names.push_back(entry.path().filename().string());
      EXPECT_EQ(names, std::vector<std::string>{"item.DIE"}) << call << " " << signal;
    }
  }
}

// set writes only the named fields' bytes: the file must equal the original
// with just those bytes replaced, in the file's own format.
TEST_F(Itemtool, SetWritesOnlyTheNamedFieldsBytes) {
  struct Case {
    std::string sample, copy;         // the copy's extension names its format unless --format does
    std::vector<std::string> format;  // --format and its value, or nothing
    std::vector<std::string> assignments;
    std::vector<std::pair<std::size_t, Bytes>> fields;  // record offset, the field's new bytes
  };
  Bytes epee = {0xC9, 'p', 0xE9, 'e'};  // "Épée" in Windows-1252, then zeros to the width of 64
  epee.resize(64);
  const Case cases[] = {
      {"ShortSword.ITM",
       "w.ITM",
       {},
       {"tbMinDam=3", "tbHP=24.5"},
       {{204, {3, 0, 0, 0}}, {288, {0x20, 0x06, 0, 0}}}},  // 24.5 points are 1568 64ths
      {"GladiatorsBane.MIF",
       "w.mif",
       {},
       {"_iCurs=61", "Minimum Damage=-3"},
       {{192, {61, 0, 0, 0}}, {204, {0xFD, 0xFF, 0xFF, 0xFF}}}},
      {"StaffOfFirebolt.DIE",
       "w.item",
       {"--format", "DIE"},
       {"tbIname=\xC3\x89p\xC3\xA9\x65", "tbmaxdam=7", "_iMaxDam=9"},  // the last one counts
       {{125, epee}, {208, {9, 0, 0, 0}}}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(Path(c.copy));
    std::filesystem::copy_file(Sample(c.sample), Path(c.copy));
    Bytes expected = ReadBytes(Path(c.copy));
    const std::size_t header = expected.size() - 368;
    for (const auto& [offset, bytes] : c.fields)
      std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<long>(header + offset));
    std::vector<std::string> args = {"set"};
    args.insert(args.end(), c.format.begin(), c.format.end());
    args.push_back(Path(c.copy).string());
    args.insert(args.end(), c.assignments.begin(), c.assignments.end());
    const Outcome run = Tool(args);
    EXPECT_EQ(run.status, 0) << c.sample << "\n" << run.err;
    EXPECT_EQ(run.out + run.err, "") << c.sample;
    EXPECT_EQ(ReadBytes(Path(c.copy)), expected) << c.sample;
  }
}

// A bad value, an unknown name or a bad command line writes nothing: the
// file keeps its bytes and its time, and no other file appears.
// Written back in place, a file keeps every byte the record does not cover:
// a 428-byte .ITM stays 428 bytes, its tail unchanged.
TEST_F(Itemtool, SetKeepsTheBytesAfterTheRecord) {
  std::filesystem::copy_file(Sample("ShortSword.ITM"), Path("long.ITM"));
  Bytes expected = ReadBytes(Path("long.ITM"));
  const std::size_t header = expected.size() - 368;
  for (std::size_t i = expected.size(); i < 428; ++i)
    expected.push_back(static_cast<std::uint8_t>(i));
  WriteBytes(Path("long.ITM"), expected);
  const Outcome run = Tool({"set", Path("long.ITM").string(), "tbMinDam=3"});
  ASSERT_EQ(run.status, 0) << run.err;
  expected[header + 204] = 3;
  for (std::size_t i = 1; i < 4; ++i) expected[header + 204 + i] = 0;
  EXPECT_EQ(ReadBytes(Path("long.ITM")), expected);
}

// Runs of set on one file at once never lose an edit: eight processes
// started together, each changing another member, all land, round after
// round.
TEST_F(Itemtool, ConcurrentSetsOnOneFileAllLand) {
  const std::pair<const char*, std::int32_t ItemRecord::*> members[] = {
      {"_iMinDam", &ItemRecord::MinDam}, {"_iMaxDam", &ItemRecord::MaxDam},
      {"_iAC", &ItemRecord::Armor},      {"_iCurs", &ItemRecord::InvGfx},
      {"_iPLDam", &ItemRecord::DamBon},  {"_iPLToHit", &ItemRecord::ToHit},
      {"_iPLAC", &ItemRecord::ABon},     {"_iPLStr", &ItemRecord::StrBon}};
  const std::string file = Path("race.ITM").string();
  for (int round = 0; round < 5; ++round) {
    std::filesystem::remove(file);
    std::filesystem::copy_file(Sample("ShortSword.ITM"), file);
    std::ostringstream script;
    for (std::size_t i = 0; i < std::size(members); ++i)
      script << "(" << Quote(ITEMTOOL) << " set " << Quote(file) << " " << members[i].first << "="
             << 100 + round * 10 + static_cast<int>(i) << " 2>&1; echo $? >"
             << Quote(Path("status" + std::to_string(i)).string()) << ") & ";
    script << "wait";
    ASSERT_EQ(std::system(script.str().c_str()), 0);
    for (std::size_t i = 0; i < std::size(members); ++i) {
      const Bytes status = ReadBytes(Path("status" + std::to_string(i)));
      EXPECT_EQ(std::string(status.begin(), status.end()), "0\n") << members[i].first;
    }
    const auto raced = Load(ItemFormat::ITM, file);
    ASSERT_TRUE(raced) << raced.error().Message();
    for (std::size_t i = 0; i < std::size(members); ++i)
      EXPECT_EQ(raced.value().*members[i].second, 100 + round * 10 + static_cast<int>(i))
          << "round " << round << ": " << members[i].first;
  }
}

TEST_F(Itemtool, SetRefusesBadAssignmentsAndWritesNothing) {
  std::filesystem::copy_file(Sample("ShortSword.DIE"), Path("w.DIE"));
  const auto time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(Path("w.DIE"), time);
  const Bytes bytes = ReadBytes(Path("w.DIE"));
  const std::string file = Path("w.DIE").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> err;  // parts of what stderr must say
  };
  const Case cases[] = {
      {{file, "tbMinDam=3", "tbMaxDam=x"}, 1, {"itemtool: tbMaxDam=x: must be a whole number\n"}},
      {{file, "tbPrefix=256"}, 1, {"tbPrefix=256: must be from 0 to 255"}},
      {{file, "tbHP=24.3"}, 1, {"tbHP=24.3: must be a multiple of 1/64"}},
      {{file, "nosuch=1", "tbIname=\xCE\xA9"},
       1,
       {"nosuch=1: unknown field \"nosuch\"", "tbIname=\xCE\xA9: \"\xCE\xA9\" (U+03A9) is not"}},
      {{file, "tbIname=" + std::string(65, 'x')}, 1, {"tbIname=xxx"}},
      {{file, "tbCurDur=900"}, 1, {"tbCurDur=900: must not be more than the maximum durability, "}},
      {{file, "Maximum Charges=-1"},
       1,
       {"Maximum Charges=-1: must not be less than the current charges, 0"}},
      {{"--out", Path("new.MIF").string(), file, "tbMinDam=-"}, 1, {"tbMinDam=-: "}},
      {{"--dry-run", file, "tbMinDam=3", "=3"}, 1, {"=3: unknown field"}},
      {{file, "tbMinDam=3", "tbMinDam"}, 2, {"'tbMinDam' has no '='"}},
      {{"--out", Path("new.txt").string(), file, "tbMinDam=3"}, 2, {"cannot tell the format"}},
      {{file}, 2, {"NAME=VALUE"}},
      {{Path("missing.DIE").string(), "tbMinDam=3"}, 1, {"missing.DIE: No such file"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = Tool(args);
    const std::string line = c.args.back();
    EXPECT_EQ(run.status, c.status) << line << "\n" << run.err;
    for (const std::string& part : c.err)
      EXPECT_NE(run.err.find(part), std::string::npos) << line << "\n" << run.err;
    EXPECT_EQ(run.out, "") << line;
    EXPECT_EQ(ReadBytes(Path("w.DIE")), bytes) << line;
    EXPECT_EQ(std::filesystem::last_write_time(Path("w.DIE")), time) << line;
    EXPECT_EQ(Listing(), std::vector<std::string>{"w.DIE"}) << line;
  }
}

// With --out the changed item is written in the format of the output's
// extension, and the input stays as it was.
// A current value and its maximum are compared as written, whatever the
// order of their assignments; the right spelling of a misspelled caption
// names its box.
TEST_F(Itemtool, SetComparesCurrentAndMaximumAsWritten) {
  std::filesystem::copy_file(Sample("ShortSword.DIE"), Path("w.DIE"));
  ASSERT_EQ(Tool({"set", Path("w.DIE").string(), "tbCurDur=70", "tbMaxDur=80", "Strength Bonus=5"})
                .status,
            0);
  const auto record = Parse(ItemFormat::DIE, ReadBytes(Path("w.DIE")));
  ASSERT_TRUE(record);
  EXPECT_EQ(record.value().CurDur, 70);
  EXPECT_EQ(record.value().MaxDur, 80);
  EXPECT_EQ(record.value().StrBon, 5);
}

TEST_F(Itemtool, SetWithOutConvertsTheChangedItem) {
  std::filesystem::copy_file(Sample("ShortSword.ITM"), Path("w.ITM"));
  const Outcome run = Tool({"set", "--out", Path("new.mif").string(), Path("w.ITM").string(),
                            "tbMinDam=3", "tbHP=-0.015625"});
  ASSERT_EQ(run.status, 0) << run.err;
  Bytes expected = ReadBytes(Sample("ShortSword.MIF"));
  const std::size_t record = expected.size() - 368;
  expected[record + 204] = 3;
  std::fill_n(expected.begin() + static_cast<long>(record + 288), 4, 0xFF);  // -1 64th
  EXPECT_EQ(ReadBytes(Path("new.mif")), expected);
  EXPECT_EQ(ReadBytes(Path("w.ITM")), ReadBytes(Sample("ShortSword.ITM")));
}

// --dry-run prints what describe prints once the change is written, and
// writes nothing.
TEST_F(Itemtool, SetDryRunDescribesTheChangedItemAndWritesNothing) {
  std::filesystem::copy_file(Sample("ShortSword.DIE"), Path("w.DIE"));
  const auto time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(Path("w.DIE"), time);
  const Outcome dry =
      Tool({"set", "--dry-run", Path("w.DIE").string(), "tbMinDam=3", "Maximum Damage=9"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, "Short Sword\ndamage: 3-9  Dur: 24/24\nRequired: 18 Str\n");
  EXPECT_EQ(ReadBytes(Path("w.DIE")), ReadBytes(Sample("ShortSword.DIE")));
  EXPECT_EQ(std::filesystem::last_write_time(Path("w.DIE")), time);

  ASSERT_EQ(Tool({"set", Path("w.DIE").string(), "tbMinDam=3", "Maximum Damage=9"}).status, 0);
  EXPECT_EQ(Tool({"describe", Path("w.DIE").string()}).out, dry.out);
}

TEST_F(Itemtool, ExitStatusesTellSuccessFileErrorsAndUsageErrors) {
  Bytes shortItm = FileImage(ItemFormat::ITM, ItemRecord{});
  shortItm.resize(100);  // a right header, and a record that ends early
  WriteBytes(Path("short.ITM"), shortItm);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // a part of what stderr must say
  };
  const Case cases[] = {
      {{"--help"}, 0, ""},
      {{"--version"}, 0, ""},
      {{}, 2, "a command is required"},
      {{"frobnicate"}, 2, "unknown command"},
      {{"show"}, 2, "FILE"},
      {{"show", Path("notes.txt").string()}, 2, "cannot tell the format"},
      {{"show", "--format", "zip", Sample("ShortSword.ITM")}, 2, "zip"},
      {{"show", Path("missing.DIE").string()}, 1, "missing.DIE: No such file or directory"},
      {{"show", Path("short.ITM").string()},
       1,
       "is 100 bytes; an ITM item file holds at least 400 bytes\n"},
      {{"show", "--format", "mif", Sample("ShortSword.ITM")},
       1,
       ": Invalid File Format! This file is a Trader Item Format file (.ITM).\n"},
      {{"describe"}, 2, "FILE"},
      {{"describe", Path("notes.txt").string()}, 2, "cannot tell the format"},
      {{"describe", Path("missing.DIE").string()}, 1, "missing.DIE: No such file or directory"},
      {{"describe", Path("short.ITM").string()}, 1, "is 100 bytes"},
      {{"describe", "--json", "--format", "die", Sample("ShortSword.ITM")}, 0, ""},
      {{"describe", "--format", "mif", Sample("ShortSword.ITM")}, 1, "Invalid File Format!"},
      {{"convert", Sample("ShortSword.ITM")}, 2, "INPUT OUTPUT"},
      {{"convert", "--from", "itm", Sample("ShortSword.MIF"), Path("x.DIE").string()},
       1,
       ": Invalid File Format! This file is a Mandrak's Item File (.MIF).\n"},
      {{"convert", "--out-dir", Path("o").string(), Sample("ShortSword.ITM")}, 2, "--to"},
      {{"convert", Sample("ShortSword.ITM"), Path("no-such-dir/x.DIE").string()}, 1, "x.DIE"},
  };
  for (const Case& c : cases) {
    std::string line = "itemtool";
    for (const auto& a : c.args) line += " " + a;
    const Outcome run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << line << "\n" << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << line << "\n" << run.err;
    if (c.status == 0) {
      EXPECT_FALSE(run.out.empty()) << line;
    }
  }
}

// A usage error is the program's own words, in lines that end in a newline:
// what is wrong, where (the command), and where to read more. Only the
// user's text in it is escaped for the terminal.
TEST_F(Itemtool, UsageErrorsAreReadableLines) {
  const auto more = [](const std::string& where) {
    return "\nRun '" + where + " --help' for more information.\n";
  };
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{},
       "itemtool: a command is required: show, describe, dump, convert, set, items, extract, put, "
       "remove, check or recreate" +
           more("itemtool")},
      {{"--json"},
       "itemtool: a command is required: show, describe, dump, convert, set, items, extract, put, "
       "remove, check or recreate" +
           more("itemtool")},
      {{"frobnicate", "x.ITM"}, "itemtool: unknown command 'frobnicate'" + more("itemtool")},
      {{"sh\x1B[2Jow"}, "itemtool: unknown command 'sh\\x1B[2Jow'" + more("itemtool")},
      {{"show"}, "itemtool show: FILE is required" + more("itemtool show")},
      {{"dump", "--format", "zip", "x.ITM"},
       "itemtool dump: --format: zip not in {itm,die,mif}" + more("itemtool dump")},
      {{"describe", "--bogus", "x.ITM"},
       "itemtool describe: the following argument was not expected: --bogus" +
           more("itemtool describe")},
      {{"show", "notes.txt"},
       "itemtool show: cannot tell the format of 'notes.txt' from its extension; name it with "
       "--format itm|die|mif" +
           more("itemtool show")},
      {{"describe", "hero.sv"},
       "itemtool describe: 'hero.sv' is a save game: list its items with 'itemtool items "
       "hero.sv', then choose one with --item ID" +
           more("itemtool describe")},
      {{"convert"},
       "itemtool convert: INPUT OUTPUT are required, or --out-dir DIR and INPUT..." +
           more("itemtool convert")},
      {{"convert", "--out-dir", "o", "--to", "itm"},
       "itemtool convert: --out-dir needs INPUT..." + more("itemtool convert")},
  };
  for (const auto& c : cases) {
    const Outcome run = Tool(c.args);
    const std::string line = c.args.empty() ? "" : c.args[0];
    EXPECT_EQ(run.status, 2) << line;
    EXPECT_EQ(run.err, c.err) << line;
    EXPECT_EQ(run.out, "") << line;
  }
  // convert's usage names the same two forms.
  EXPECT_NE(Tool({"convert", "--help"})
                .out.find("Usage: itemtool convert [OPTIONS] INPUT OUTPUT\n"
                          "       itemtool convert [OPTIONS] --out-dir DIR INPUT...\n"),
            std::string::npos);
}

// Saves made here: a retail single-player game with an item in each kind of
// place (one named with characters no file name may hold), and a save whose
// hero's items exist only packed.
class ItemtoolSaves : public Itemtool {
 protected:
  static save::testing::InnerFile Encoded(std::string name, const Bytes& plain) {
    return {std::move(name), save::Encode(plain, "xrgyrkj1")};
  }

  void SetUp() override {
    Itemtool::SetUp();
    using namespace save::testing;
    game.level = 3;
    game.hero = {{0, MakeRecord(50, "Helm", 100)},
                 {9, MakeRecord(135, "Club", 102)},
                 {47, MakeRecord(24, "Potion of Healing", 104)}};
    game.cursor = MakeRecord(138, "Short Bow", 106);
    game.ground = {MakeRecord(113, "A:B/C\"D<E>F|G?H*I\\J\tCaf\xE9. ", 107)};
    game.premium = {{2, MakeRecord(54, "Cape", 109)}};
    WriteBytes(Path("full.sv"),
               WriteArchive(
                   {Encoded("hero", MakeHero("Aidan", 0, 12, {})), Encoded("game", MakeGame(game)),
                    Encoded("perml05", MakeLevel(5, false, {MakeRecord(52, "Crown", 1)}))}));
    WriteBytes(
        Path("packed.sv"),
        WriteArchive({Encoded("hero", MakeHero("Solo", 1, 7,
                                               {{4, {.seed = 77, .base_index = 1}},
                                                // Made in Hellfire, says its flag word.
                                                {5, {.seed = 79, .base_index = 1, .flags = 1}},
                                                {50, {.seed = 78, .base_index = 24}}}))}));
  }

  save::testing::GameContents game;
};

// itemtool maps a save into memory; a program that cuts the save short
// meanwhile makes reading the lost bytes raise SIGBUS, which ends the run as
// a failed read that says so, not as a crash.
TEST_F(ItemtoolSaves, ASaveCutShortWhileItIsReadIsAFailedReadNotACrash) {
  const Outcome run = Tool({"items", Path("full.sv").string()},
                           // The sanitizers' runtime would refuse a library loaded before it,
                           // and would take SIGBUS for itself.
                           "ASAN_OPTIONS=verify_asan_link_order=0:handle_sigbus=0 LD_PRELOAD=" +
                               Quote(CUT_SHORT_ON_MAP) + " ");
  EXPECT_EQ(std::filesystem::file_size(Path("full.sv")), 0u);  // the shim did cut it
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "itemtool: " + Path("full.sv").string() +
                         ": changed while it was read (another program made it shorter)\n");
}

TEST_F(ItemtoolSaves, ItemsListsTheHeroTheKindAndEveryItemWithItsPlace) {
  const Outcome run = Tool({"items", Path("full.sv").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      run.out,
      "Aidan, Warrior, level 12\n"
      "retail, single player\n"
      "body:head         head                        Helm\n"
      "inventory:2       inventory, 3rd item         Club\n"
      "belt:0            belt, 1st item              Potion of Healing\n"
      "cursor            cursor                      Short Bow\n"
      "ground:3:0        ground of level 3, 1st item A:B/C\"D<E>F|G?H*I\\J\\x09Caf\xC3\xA9. \n"
      "ground:5:0        ground of level 5, 1st item Crown\n"
      "premium:2         Griswold, 3rd item          Cape\n");

  const Outcome packed = Tool({"items", "--json", Path("packed.sv").string()});
  ASSERT_EQ(packed.status, 0) << packed.err;
  const auto json = nlohmann::json::parse(packed.out);
  EXPECT_EQ(json["kind"], "retail");
  EXPECT_EQ(json["players"], "single");
  EXPECT_EQ(json["hero"], nlohmann::json({{"name", "Solo"}, {"class", "Rogue"}, {"level", 7}}));
  ASSERT_EQ(json["items"].size(), 3u);
  EXPECT_EQ(json["items"][0],
            nlohmann::json({{"id", "body:left-hand"},
                            {"place", "left hand"},
                            {"title", "Short Sword"},
                            {"color", "white"},
                            {"extractable", true},
                            {"recreated", true},
                            {"reason", "recreated from the hero's packed form"},
                            {"packed", "4d000000000001000000000000000000000000"}}));
  EXPECT_EQ(json["items"][1]["extractable"], false);
  EXPECT_EQ(json["items"][1]["reason"], "the game cannot make it: a Hellfire item");
  EXPECT_EQ(json["items"][1]["packed"], "4f000000000001000000000000000001000000");
  EXPECT_EQ(json["items"][2]["title"], "Potion of Healing");

  const Outcome text = Tool({"items", Path("packed.sv").string()});
  EXPECT_NE(text.out.find("Short Sword  (recreated from the hero's packed form)\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Short Sword  (not extractable: the game cannot make it: a Hellfire"),
            std::string::npos)
      << text.out;

  // Any row's packed hex recreates, by hand, the item extract writes.
  ASSERT_EQ(Tool({"extract", "--out-dir", Path("x").string(), Path("packed.sv").string()}).status,
            0);
  for (const auto& item : json["items"]) {
    if (!item["extractable"]) continue;
    const std::string made = Path(item["id"].get<std::string>() + ".ITM").string();
    ASSERT_EQ(Tool({"recreate", "--out", made, item["packed"].get<std::string>()}).status, 0);
    std::string id = item["id"];
    std::replace(id.begin(), id.end(), ':', '-');
    EXPECT_EQ(ReadBytes(made),
              ReadBytes(Path("x/" + id + "-" + item["title"].get<std::string>() + ".ITM")))
        << id;
  }

  const auto full = nlohmann::json::parse(Tool({"items", "--json", Path("full.sv").string()}).out);
  EXPECT_EQ(full["items"][6], nlohmann::json({{"id", "premium:2"},
                                              {"place", "Griswold, 3rd item"},
                                              {"title", "Cape"},
                                              {"color", "white"},
                                              {"extractable", true},
                                              {"recreated", false},
                                              {"reason", ""}}));
}

// The shared stash: its gold and both stashes' items page by page, each
// with its page and place on the page's grid, taken out by its id.
TEST_F(ItemtoolSaves, TheSharedStashListsItsGoldAndItsItemsByPage) {
  using namespace save::testing;
  const ItemRecord sword = MakeRecord(3, "Long Sword", 201);
  WriteBytes(Path("stash.sv"), WriteArchive(ExampleStash()));

  const Outcome run = Tool({"items", Path("stash.sv").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Shared stash, 1200 gold single player, 50 gold multiplayer\n"
            "retail, single and multi player\n"
            "stash:sp:1:0      stash page 1, row 1 column 1             Potion of Healing\n"
            "stash:sp:3:0      stash page 3, row 2 column 5             Long Sword\n"
            "stash:mp:1:0      multiplayer stash page 1, row 4 column 3 Club\n");

  const auto json = nlohmann::json::parse(Tool({"items", "--json", Path("stash.sv").string()}).out);
  EXPECT_EQ(json["stash"], nlohmann::json::parse(R"([{"players": "single", "gold": 1200},
                                                      {"players": "multi", "gold": 50}])"));
  EXPECT_FALSE(json.contains("hero"));
  EXPECT_EQ(json["items"][1]["stash"],
            nlohmann::json::parse(R"({"players": "single", "page": 3, "row": 2, "column": 5,
                                      "width": 1, "height": 3})"));

  ASSERT_EQ(
      Tool({"extract", "--out-dir", Path("x").string(), Path("stash.sv").string(), "stash:sp:3:0"})
          .status,
      0);
  const auto extracted = Load(ItemFormat::ITM, Path("x/stash-sp-3-0-Long Sword.ITM"));
  ASSERT_TRUE(extracted) << extracted.error().Message();
  EXPECT_EQ(extracted.value(), sword);
  const Outcome shown = Tool({"show", "--item", "stash:mp:1:0", Path("stash.sv").string()});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("Club"), std::string::npos) << shown.out;
}

// put and remove on the shared stash: the id the item gets, the backup
// named; a refusal says why and writes nothing.
TEST_F(ItemtoolSaves, PutAndRemoveOnTheSharedStash) {
  using namespace save::testing;
  WriteBytes(Path("stash.sv"), WriteArchive({Encoded("spstashitems", MakeStash({}))}));
  game::PackedItem packed;
  packed.seed = 77;
  packed.base_index = 1;
  const ItemRecord sword = game::Recreate(packed, {}).value();
  WriteBytes(Path("sword.ITM"), FileImage(ItemFormat::ITM, sword));
  const std::string stash = Path("stash.sv").string(), item = Path("sword.ITM").string();

  const Outcome put = Tool({"put", "--page", "2", "--multiplayer", stash, item});
  ASSERT_EQ(put.status, 0) << put.err;
  EXPECT_EQ(put.out, item + " -> stash:mp:2:0\nthe save as it was is kept as " + stash + ".bak\n");
  EXPECT_NE(Tool({"items", stash})
                .out.find("stash:mp:2:0      multiplayer stash page 2, row 1 "
                          "column 1 Short Sword\n"),
            std::string::npos);

  const Bytes before = ReadBytes(Path("stash.sv"));
  ItemRecord hellfire = sword;
  hellfire.Raw361[3] = 1;  // the flag word: Hellfire made it
  WriteBytes(Path("hellfire.ITM"), FileImage(ItemFormat::ITM, hellfire));
  const Outcome refused = Tool({"put", stash, Path("hellfire.ITM").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("cannot go into the stash: it is a Hellfire item"), std::string::npos)
      << refused.err;
  EXPECT_EQ(ReadBytes(Path("stash.sv")), before);

  const Outcome removed = Tool({"remove", stash, "stash:mp:2:0"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out, "removed 1 item; the save as it was is kept as " + stash + ".1.bak\n");
  const auto json = nlohmann::json::parse(Tool({"items", "--json", stash}).out);
  EXPECT_TRUE(json["items"].empty()) << json.dump();
}

// Every extractable item is written as its stored record under a name any
// file system takes; named items in the format asked for; show, describe
// and dump read an item straight from the save.
TEST_F(ItemtoolSaves, ExtractWritesEachItemAsItsStoredRecord) {
  const Outcome all =
      Tool({"extract", "--out-dir", Path("all").string(), Path("full.sv").string()});
  ASSERT_EQ(all.status, 0) << all.err;
  const std::map<std::string, ItemRecord> expected = {
      {"body-head-Helm.ITM", game.hero[0]},
      {"inventory-2-Club.ITM", game.hero[9]},
      {"belt-0-Potion of Healing.ITM", game.hero[47]},
      {"cursor-Short Bow.ITM", *game.cursor},
      {"ground-3-0-A_B_C_D_E_F_G_H_I_J_Caf\xC3\xA9__.ITM", game.ground[0]},
      {"ground-5-0-Crown.ITM", save::testing::MakeRecord(52, "Crown", 1)},
      {"premium-2-Cape.ITM", game.premium[2]}};
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Path("all")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> wanted;
  for (const auto& [name, record] : expected) wanted.push_back(name);
  EXPECT_EQ(names, wanted);
  for (const auto& [name, record] : expected) {
    const auto loaded = Load(ItemFormat::ITM, Path("all") / name);
    ASSERT_TRUE(loaded) << name << ": " << loaded.error().Message();
    EXPECT_EQ(loaded.value(), record) << name;
  }

  const Outcome some = Tool({"extract", "--to", "mif", "--out-dir", Path("some").string(),
                             Path("full.sv").string(), "cursor", "premium:2", "cursor"});
  ASSERT_EQ(some.status, 0) << some.err;
  const auto cape = Load(ItemFormat::MIF, Path("some/premium-2-Cape.MIF"));
  ASSERT_TRUE(cape) << cape.error().Message();
  EXPECT_EQ(cape.value(), game.premium[2]);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("some")), {}), 2);

  for (const char* view : {"show", "describe", "dump"}) {
    const Outcome fromSave = Tool({view, "--item", "body:head", Path("full.sv").string()});
    const Outcome fromFile = Tool({view, Path("all/body-head-Helm.ITM").string()});
    EXPECT_EQ(fromSave.status, 0) << view << "\n" << fromSave.err;
    EXPECT_EQ(fromSave.out, fromFile.out) << view;
    EXPECT_FALSE(fromSave.out.empty()) << view;
  }
}

// Extract writes only new files: a file already there is kept, and a link,
// a dangling link or a FIFO of an output's name is neither followed nor
// waited on; each is named and the rest is written.
TEST_F(ItemtoolSaves, ExtractNeverOverwritesNorFollowsLinks) {
  namespace fs = std::filesystem;
  fs::create_directory(Path("out"));
  WriteBytes(Path("outside.ITM"), {'o', 'l', 'd'});
  WriteBytes(Path("out/cursor-Short Bow.ITM"), {'m', 'i', 'n', 'e'});
  fs::create_symlink(Path("outside.ITM"), Path("out/body-head-Helm.ITM"));
  fs::create_symlink(Path("created.ITM"), Path("out/premium-2-Cape.ITM"));
  ASSERT_EQ(mkfifo(Path("out/belt-0-Potion of Healing.ITM").c_str(), 0600), 0);
  std::string command = "timeout 10 " + Quote(ITEMTOOL) + " extract --out-dir " +
                        Quote(Path("out").string()) + " " + Quote(Path("full.sv").string()) +
                        " 2>" + Quote(Path("stderr").string());
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1) << (WEXITSTATUS(raw) == 124 ? "waited" : "");
  const Bytes err_bytes = ReadBytes(Path("stderr"));
  const std::string err(err_bytes.begin(), err_bytes.end());
  for (const std::string name :
       {"cursor-Short Bow", "body-head-Helm", "premium-2-Cape", "belt-0-Potion of Healing"})
    EXPECT_NE(err.find(": not extracted: " + Path("out/" + name + ".ITM").string() +
                       ": exists already; it is kept as it is"),
              std::string::npos)
        << name << "\n"
        << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4) << err;
  EXPECT_EQ(ReadBytes(Path("outside.ITM")), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(ReadBytes(Path("out/cursor-Short Bow.ITM")), (Bytes{'m', 'i', 'n', 'e'}));
  EXPECT_FALSE(fs::exists(Path("created.ITM")));
  EXPECT_TRUE(fs::is_fifo(Path("out/belt-0-Potion of Healing.ITM")));
  const auto club = Load(ItemFormat::ITM, Path("out/inventory-2-Club.ITM"));
  ASSERT_TRUE(club) << club.error().Message();
  EXPECT_EQ(club.value(), game.hero[9]);
}

// Unknown and packed-only ids and a clash are named, the rest still
// written; a damaged or huge save is named with its inner file and reason.
// The save itself is never changed.
TEST_F(ItemtoolSaves, ErrorsNameTheSaveTheItemAndTheReason) {
  const std::string save = Path("full.sv").string();
  struct stat before {};
  ASSERT_EQ(stat(save.c_str(), &before), 0);

  const Outcome mixed =
      Tool({"extract", "--out-dir", Path("o").string(), save, "no:such", "cursor"});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_NE(mixed.err.find(save + ": no:such: no such item"), std::string::npos) << mixed.err;
  EXPECT_TRUE(std::filesystem::exists(Path("o/cursor-Short Bow.ITM")));

  const Outcome packed = Tool(
      {"extract", "--out-dir", Path("p").string(), Path("packed.sv").string(), "body:right-hand"});
  EXPECT_EQ(packed.status, 1);
  EXPECT_NE(packed.err.find("packed.sv: body:right-hand: only packed: the game cannot make it: a "
                            "Hellfire item"),
            std::string::npos)
      << packed.err;
  // Nothing extractable, nothing asked for: nothing written, and said so.
  WriteBytes(Path("grey.sv"),
             save::testing::WriteArchive({Encoded(
                 "hero", save::testing::MakeHero(
                             "Solo", 1, 7, {{5, {.seed = 79, .base_index = 1, .flags = 1}}}))}));
  const Outcome none = Tool({"extract", "--out-dir", Path("p").string(), Path("grey.sv").string()});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("grey.sv: nothing was written: no item of this save can be taken out"),
            std::string::npos)
      << none.err;
  const Outcome show = Tool({"show", "--item", "body:right-hand", Path("packed.sv").string()});
  EXPECT_EQ(show.status, 1);
  EXPECT_NE(show.err.find("packed.sv: body:right-hand: only packed"), std::string::npos);

  // A save named as one of its own outputs is not written over.
  std::filesystem::create_directories(Path("c"));
  std::filesystem::copy_file(save, Path("c/cursor-Short Bow.ITM"));
  const Outcome clash =
      Tool({"extract", "--out-dir", Path("c").string(), Path("c/cursor-Short Bow.ITM").string()});
  EXPECT_EQ(clash.status, 1);
  EXPECT_NE(clash.err.find("cursor: not extracted:"), std::string::npos) << clash.err;
  EXPECT_EQ(ReadBytes(Path("c/cursor-Short Bow.ITM")), ReadBytes(save));
  EXPECT_TRUE(std::filesystem::exists(Path("c/premium-2-Cape.ITM")));

  Bytes truncated = ReadBytes(save);
  truncated.resize(70000);
  WriteBytes(Path("truncated.sv"), truncated);
  // A sparse 2 GiB file: refused by its size, before it is read.
  const std::string huge = Path("huge.sv").string();
  ASSERT_EQ(truncate((WriteBytes(Path("huge.sv"), {}), huge.c_str()), off_t{2} << 30), 0);
  const std::tuple<std::vector<std::string>, std::string> cases[] = {
      {{"items", Path("truncated.sv").string()},
       "truncated.sv: the save is damaged: its archive cannot be read (header: the archive "
       "is truncated"},
      {{"items", Path("missing.sv").string()}, "missing.sv: No such file or directory"},
      {{"items", Sample("ShortSword.ITM")},
       "ShortSword.ITM: not a Diablo save game (header: not an MPQ archive)"},
      {{"describe", "--item", "cursor", huge},
       "huge.sv: larger than any save game (2147483648 bytes)"},
      {{"extract", "--out-dir", Path("t").string(), Path("truncated.sv").string()},
       "truncated.sv: "},
  };
  for (const auto& [args, err] : cases) {
    const Outcome run = Tool(args);
    EXPECT_EQ(run.status, 1) << args[0] << " " << args.back();
    EXPECT_NE(run.err.find(err), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("t")));

  struct stat after {};
  ASSERT_EQ(stat(save.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_size, before.st_size);
}

// The items are listed as they are read; a level damaged after sound ones
// shows the error alone, in text and in JSON, never part of the list.
TEST_F(ItemtoolSaves, ADamagedLevelListsNothingButTheError) {
  using namespace save::testing;
  Bytes damaged = MakeLevel(5, false, {MakeRecord(52, "Crown", 1)});
  damaged.push_back(0);
  WriteBytes(
      Path("damaged.sv"),
      WriteArchive({Encoded("hero", MakeHero("Aidan", 0, 12, {})), Encoded("game", MakeGame(game)),
                    Encoded("perml01", MakeLevel(1, false, {MakeRecord(53, "Cap", 2)})),
                    Encoded("perml05", damaged)}));
  for (const bool json : {false, true}) {
    std::vector<std::string> args = {"items", Path("damaged.sv").string()};
    if (json) args.insert(args.begin() + 1, "--json");
    const Outcome run = Tool(args);
    EXPECT_EQ(run.status, 1) << json;
    EXPECT_EQ(run.out, "") << json;
    EXPECT_EQ(run.err, "itemtool: " + Path("damaged.sv").string() +
                           ": the save is damaged: its level 5 cannot be read (perml05: its "
                           "length does not fit what it holds: " +
                           std::to_string(damaged.size()) + " bytes where the game's data takes " +
                           std::to_string(damaged.size() - 1) + ")\n")
        << json;
  }
}

// The real save, when it is there: the hero, its 6 items, the 11 on the
// ground of level 1 and Griswold's 6, and each extracted file reads back.
TEST_F(Itemtool, RealSaveListsAndExtractsItsItems) {
  const auto real = testing::RealSave();
  if (!real) GTEST_SKIP() << "no real save in " SAVES_DIR;
  const std::string save = real->string();
  const Outcome run = Tool({"items", "--json", save});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["kind"], "shareware");
  EXPECT_EQ(json["hero"],
            nlohmann::json({{"name", "timedemo"}, {"class", "Warrior"}, {"level", 1}}));
  std::map<std::string, std::vector<std::string>> byGroup;
  for (const auto& item : json["items"]) {
    const std::string id = item["id"];
    const std::string group = id.starts_with("ground:1:") ? "ground:1" : id.substr(0, id.find(':'));
    byGroup[group == "body" || group == "inventory" || group == "belt" ? "hero" : group].push_back(
        item["title"]);
  }
  using Names = std::vector<std::string>;
  EXPECT_EQ(byGroup["hero"], (Names{"Short Sword", "Buckler", "Club", "100 gold pieces",
                                    "Potion of Healing", "Potion of Healing"}));
  EXPECT_EQ(byGroup["ground:1"],
            (Names{"Potion of Healing", "Potion of Healing", "Potion of Mana", "Potion of Mana",
                   "10 gold pieces", "12 gold pieces", "Short Bow", "8 gold pieces",
                   "13 gold pieces", "6 gold pieces", "8 gold pieces"}));
  EXPECT_EQ(byGroup["premium"],
            (Names{"Fine Cape of strength", "Short Bow of dexterity", "Bronze Dagger",
                   "Cap of the fox", "Short Bow of magic", "Bronze Sabre"}));
  EXPECT_EQ(byGroup.size(), 3u);

  const Outcome extract = Tool({"extract", "--to", "die", "--out-dir", Path("out").string(), save});
  ASSERT_EQ(extract.status, 0) << extract.err;
  for (const auto& item : json["items"]) {
    std::string name = item["id"];
    std::replace(name.begin(), name.end(), ':', '-');
    const std::string file =
        Path("out/" + name + "-" + item["title"].get<std::string>() + ".DIE").string();
    EXPECT_EQ(Tool({"show", file}).status, 0) << file;
    const Outcome described = Tool({"describe", file});
    EXPECT_EQ(described.out.substr(0, described.out.find('\n')), item["title"]) << file;
  }
}

}  // namespace
}  // namespace itemview

namespace itemview {
namespace {

// check: one line a file, the worst verdict in the exit status (0
// legitimate, 1 not, 2 an error), the first differing member named.
TEST_F(Itemtool, CheckGivesEachFilesVerdictAndExitsWithTheWorst) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> lines;  // the start of each line printed
  };
  const std::string plain = Sample("ShortSword.ITM"), edited = Sample("BrutalLongSwordOfGore.DIE");
  const Case cases[] = {
      {{"check", plain}, 0, {plain + ": legitimate: its seed makes exactly this item"}},
      {{"check", plain, edited},
       1,
       {plain + ": legitimate",
        edited +
            ": not what its seed makes; Display Color: 1 here, 0 from its seed; "
            "Identified Name: \"Brutal Long Sword of gore\" here, \"Long Sword\" from its seed"}},
      {{"check", edited, Path("missing.ITM").string(), plain},
       2,
       {edited + ": not what", plain + ": legitimate"}},
  };
  for (const Case& c : cases) {
    const Outcome run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    std::istringstream out(run.out);
    std::string line;
    for (const std::string& start : c.lines) {
      ASSERT_TRUE(std::getline(out, line)) << start;
      EXPECT_TRUE(line.starts_with(start)) << line;
    }
    EXPECT_FALSE(std::getline(out, line)) << line;
  }
}

TEST_F(Itemtool, CheckJsonGivesOneObjectAFile) {
  const Outcome run =
      Tool({"check", "--json", Sample("ShortSword.MIF"), Sample("TopazGreatHelmOfTheLion.ITM")});
  ASSERT_EQ(run.status, 1) << run.err;
  std::istringstream out(run.out);
  std::string line;
  ASSERT_TRUE(std::getline(out, line));
  EXPECT_EQ(nlohmann::json::parse(line)["verdict"], "legitimate");
  ASSERT_TRUE(std::getline(out, line));
  const auto helm = nlohmann::json::parse(line);
  EXPECT_EQ(helm["verdict"], "not what its seed makes");
  EXPECT_EQ(helm["differences"][0],
            nlohmann::json({{"member", "Display Color"}, {"here", "1"}, {"from_seed", "0"}}));
}

// recreate: the item file of a packed item; values no source makes get an
// error and no file; PACKED that is not 38 hex digits is a usage error.
TEST_F(Itemtool, RecreateWritesTheItemItsPackedFormMakes) {
  // A breast plate of the stars the game made for a slain hero, level 32.
  const std::string packed = "6b18281a600141000230500000000000000000";
  ASSERT_EQ(Tool({"recreate", "--out", Path("made.mif").string(), packed}).status, 0);
  const Outcome shown = Tool({"show", "--json", Path("made.mif").string()});
  EXPECT_EQ(nlohmann::json::parse(shown.out)["title"],
            "Quib's Item Viewer - Breast Plate of the stars");
  EXPECT_EQ(Tool({"check", Path("made.mif").string()}).status, 0);
  // The same item to standard output in another format.
  const Outcome piped = Tool({"recreate", "--format", "die", "--out", "-", packed});
  ASSERT_EQ(piped.status, 0);
  const Bytes mif = ReadBytes(Path("made.mif"));
  EXPECT_EQ(piped.out, std::string(mif.begin() + 26, mif.end()));

  // A shareware hero's staff (the port's own vector): the file written has
  // the retail numbering.
  ASSERT_EQ(Tool({"recreate", "--game", "shareware", "--out", Path("staff.die").string(),
                  "ada7c97a01018300000b193232000000000000"})
                .status,
            0);
  const Bytes staff = ReadBytes(Path("staff.die"));
  ASSERT_EQ(staff.size(), kRecordSize);
  EXPECT_EQ(staff[360], 146);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&staff[61])), "Short Staff of Firebolt");

  struct Case {
    std::string packed;
    int status;
    std::string err;
  };
  const Case refused[] = {
      {"6b18281a6001410002305000000000000100000", 2, "38 digits"},
      {"6b18281a60014100023050000000000001000g", 2, "38 digits"},
      {"6b18281a600141000230500000000001000000", 1, "a Hellfire item"},
      {"6b18281a6001c8000230500000000000000000", 1, "base index 200 is outside the game's table"},
  };
  for (const Case& c : refused) {
    const Outcome run = Tool({"recreate", "--out", Path("refused.itm").string(), c.packed});
    EXPECT_EQ(run.status, c.status) << c.packed;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Path("refused.itm")));
  }
}

TEST_F(Itemtool, CheckAnItemOfARealSave) {
  const auto real = testing::RealSave();
  if (!real) GTEST_SKIP() << "no real save in " SAVES_DIR;
  const std::string save = real->string();
  const Outcome run = Tool({"check", "--item", "body:left-hand", save});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, save + " body:left-hand: legitimate: its seed makes exactly this item\n");
  EXPECT_EQ(Tool({"check", "--item", "body:head", save}).status, 2);
}

}  // namespace
}  // namespace itemview

namespace itemview {
namespace {

// The decoded inner files of a shareware single-player save, by name.
std::map<std::string, Bytes> InnerFiles(const Bytes& archive_bytes) {
  const auto archive = save::MpqArchive::Open(archive_bytes);
  EXPECT_TRUE(archive);
  std::map<std::string, Bytes> files;
  for (const char* name : {"hero", "game", "heroitems", "hotkeys", "levelseeds",
                           "additionalMissiles", "perml00", "templ01"})
    if (archive.value().Has(name))
      files[name] = save::Decode(archive.value().Read(name).value(), "adslhfb1").value();
  return files;
}

// A copy of the real save, as its owner would have it: writable.
class ItemtoolOnRealSave : public Itemtool {
 protected:
  void SetUp() override {
    Itemtool::SetUp();
    const auto real = testing::RealSave();
    if (!real) GTEST_SKIP() << "no real save in " SAVES_DIR;
    original_ = ReadBytes(*real);
  }
  std::string Copy(const std::filesystem::path& folder) const {
    const std::filesystem::path save = folder / "spawn_0.sv";
    WriteBytes(save, original_);
    return save.string();
  }
  Bytes original_;
};

// An item taken out of the real save goes into its hero, is listed there,
// and taken out again leaves every inner file as it was; each change keeps
// the save as it was beside it.
TEST_F(ItemtoolOnRealSave, PutListRemoveGivesBackTheSave) {
  const std::string save = Copy(dir_);
  ASSERT_EQ(Tool({"extract", "--out-dir", Path("out").string(), save, "premium:1"}).status, 0);
  const std::string bow = Path("out/premium-1-Short Bow of dexterity.ITM").string();

  const Outcome put = Tool({"put", save, bow});
  ASSERT_EQ(put.status, 0) << put.err;
  EXPECT_EQ(put.out, bow + " -> inventory:2\nthe save as it was is kept as " + save + ".bak\n");
  EXPECT_EQ(ReadBytes(save + ".bak"), original_);
  const Bytes with_bow = ReadBytes(save);

  const Outcome listed = Tool({"items", "--json", save});
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::vector<std::string> hero;
  const auto json = nlohmann::json::parse(listed.out);
  for (const auto& item : json["items"]) {
    const std::string id = item["id"];
    if (!id.starts_with("ground") && !id.starts_with("premium"))
      hero.push_back(id + " " + item["title"].get<std::string>());
  }
  EXPECT_EQ(hero, (std::vector<std::string>{
                      "body:left-hand Short Sword", "body:right-hand Buckler", "inventory:0 Club",
                      "inventory:1 100 gold pieces", "inventory:2 Short Bow of dexterity",
                      "belt:0 Potion of Healing", "belt:1 Potion of Healing"}));

  const Outcome removed = Tool({"remove", save, "inventory:2"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out, "removed 1 item; the save as it was is kept as " + save + ".1.bak\n");
  EXPECT_EQ(ReadBytes(save + ".1.bak"), with_bow);
  const auto before = InnerFiles(original_), after = InnerFiles(ReadBytes(save));
  EXPECT_EQ(before.size(), 8U);
  EXPECT_EQ(after, before);
}

// A save that cannot be replaced, or a disk without room for the backup or
// the new archive, leaves the save as it was and nothing else behind.
TEST_F(ItemtoolOnRealSave, PutChangesNothingWhenTheSaveCannotBeReplaced) {
  const std::string item = Sample("ShortSword.ITM");
  {
    const std::string save = Copy(dir_);
    std::filesystem::permissions(save, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const Outcome run = Tool({"put", save, item});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "itemtool: " + save +
                           ": the save could not be replaced; the save was not changed (" + save +
                           ": cannot be written: it is read-only)\n");
    EXPECT_EQ(ReadBytes(save), original_);
    EXPECT_EQ(Listing(), std::vector<std::string>{"spawn_0.sv"});
  }
  // Room for the save alone: its backup, a second name for it, takes none,
  // the new save does not fit. A save reached through a link from another
  // file system is kept as a copy, which does not fit either.
  struct Full {
    std::string size, reason;
    bool linked;
  };
  for (const auto& [size, reason, linked] :
       std::vector<Full>{{"size=400k", "the save could not be replaced", false},
                         {"size=100k", "its backup could not be written", true}}) {
    const std::filesystem::path mounted = Path("tmpfs");
    std::filesystem::create_directory(mounted);
    if (mount("tmpfs", mounted.c_str(), "tmpfs", 0, size.c_str()) != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const std::string save = (mounted / "spawn_0.sv").string();
    if (linked) {
      std::filesystem::create_directory(Path("real"));
      std::filesystem::create_symlink(Copy(Path("real")), save);
    } else {
      Copy(mounted);
    }
    const Outcome run = Tool({"put", save, item});
    const Bytes after = ReadBytes(save);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mounted))
      names.push_back(entry.path().filename().string());
    ASSERT_EQ(umount(mounted.c_str()), 0);
    std::filesystem::remove(mounted);
    EXPECT_EQ(run.status, 1) << size;
    std::string said = save;
    said.append(": ").append(reason).append("; the save was not changed (");
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(after, original_) << size;
    EXPECT_EQ(names, std::vector<std::string>{"spawn_0.sv"}) << size;
  }
}

}  // namespace
}  // namespace itemview
