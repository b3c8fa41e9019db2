#include <gtest/gtest.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "item/item_file.h"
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

  Outcome Tool(const std::vector<std::string>& args) {
    std::string command = Quote(ITEMTOOL);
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

TEST_F(Itemtool, DescribeJsonNamesEveryByteInOffsetOrder) {
  const Outcome run = Tool({"describe", "--json", Sample("GladiatorsBane.ITM")});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["title"], "The Gladiator's Bane");
  EXPECT_EQ(json["color"], "gold");
  EXPECT_EQ(json["lines"],
            nlohmann::json({"armor: 25  Dur: 135/135", "unique item", "Required: 20 Str"}));
  EXPECT_EQ(json["unique"]["name"], "The Gladiator's Bane");
  EXPECT_EQ(json["unique"]["lines"].size(), 4u);

  std::size_t next = 0;  // the fields cover the record, back to back
  for (const auto& field : json["fields"]) {
    EXPECT_EQ(field["offset"], next) << field;
    EXPECT_EQ(field.size(), 5u) << field;  // offset, size, name, value, meaning
    next += field["size"].get<std::size_t>();
  }
  EXPECT_EQ(next, 368u);
  const auto& fields = json["fields"];
  const auto member = [&](const std::string& name) {
    for (const auto& field : fields)
      if (field["name"] == name) return field;
    return nlohmann::json();
  };
  EXPECT_EQ(member("_iIName")["value"], "The Gladiator's Bane");
  EXPECT_EQ(member("_iPLGetHit")["value"], -2);
  EXPECT_EQ(member("_iUid")["meaning"], "row of the unique item table: The Gladiator's Bane");
  EXPECT_EQ(member("_iMagical")["meaning"], "quality: unique");

  const Outcome plain = Tool({"describe", "--json", Sample("ShortSword.DIE")});
  const auto sword = nlohmann::json::parse(plain.out);
  EXPECT_EQ(sword["color"], "white");
  EXPECT_TRUE(sword["unique"].is_null());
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

TEST_F(Itemtool, BatchNeverWritesTwoInputsToOneOutput) {
  std::filesystem::create_directory(Path("a"));
  std::filesystem::copy_file(Sample("ShortSword.DIE"), Path("a/Item.DIE"));
  std::filesystem::copy_file(Sample("GladiatorsBane.MIF"), Path("Item.MIF"));
  const Outcome run = Tool({"convert", "--to", "ITM", "--out-dir", Path("out").string(),
                            Path("a/Item.DIE").string(), Path("Item.MIF").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("already holds"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(Path("out/Item.ITM")), ReadBytes(Sample("ShortSword.ITM")));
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
      {{}, 2, "subcommand"},
      {{"frobnicate"}, 2, ""},
      {{"show"}, 2, "FILE"},
      {{"show", Path("notes.txt").string()}, 2, "cannot tell the format"},
      {{"show", "--format", "zip", Sample("ShortSword.ITM")}, 2, "zip"},
      {{"show", Path("missing.DIE").string()}, 1, "missing.DIE: No such file or directory"},
      {{"show", Path("short.ITM").string()},
       1,
       "is 100 bytes; an ITM item file holds at least 400"},
      {{"show", "--format", "mif", Sample("ShortSword.ITM")}, 1, "Invalid File Format!"},
      {{"describe"}, 2, "FILE"},
      {{"describe", Path("notes.txt").string()}, 2, "cannot tell the format"},
      {{"describe", Path("missing.DIE").string()}, 1, "missing.DIE: No such file or directory"},
      {{"describe", Path("short.ITM").string()}, 1, "is 100 bytes"},
      {{"describe", "--json", "--format", "die", Sample("ShortSword.ITM")}, 0, ""},
      {{"describe", "--format", "mif", Sample("ShortSword.ITM")}, 1, "Invalid File Format!"},
      {{"convert", Sample("ShortSword.ITM")}, 2, "INPUT and OUTPUT"},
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

}  // namespace
}  // namespace itemview
