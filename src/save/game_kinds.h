// The kinds of save the game and its port write, one row per game and
// player count: what tells them apart (the codec's password, the saved
// game's magic word, the size of a full item record) and what this program
// does with them. The reader finds a save's row once; the writer asks it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/recreate.h"
#include "item/item_record.h"

namespace itemview::save {

enum class GameKind : std::uint8_t { Retail, Shareware, Hellfire };
// Whose base items a save numbers, and whose passwords encode it: the
// port's Hellfire keeps those of the Diablo it extends, retail or shareware
// (the original Hellfire encoded its multiplayer heroes with the computer's
// name). The item generator's own, so that an item's rules take it as it is.
using Edition = game::Edition;
enum class Players : std::uint8_t { Single, Multi };

struct SaveKind {
  GameKind kind;
  Edition edition;
  Players players;
  std::string_view name;      // "retail", "shareware", "hellfire"
  std::string_view password;  // the codec's, of every inner file
  std::string_view magic;     // the saved game's first four bytes
  std::size_t record_size;    // a full item record in "heroitems" and the stash
  bool written;               // items are put in and taken out; Hellfire's saves are only read
};

// The port's Hellfire records are 4 bytes longer than Diablo's.
inline constexpr std::size_t kHellfireRecordSize = kRecordSize + 4;

// Diablo's rows first: Hellfire's use the same passwords.
inline constexpr std::array<SaveKind, 8> kSaveKinds = {{
    {GameKind::Retail, Edition::Retail, Players::Single, "retail", "xrgyrkj1", "RETL", kRecordSize,
     true},
    {GameKind::Retail, Edition::Retail, Players::Multi, "retail", "szqnlsk1", "RETL", kRecordSize,
     true},
    {GameKind::Shareware, Edition::Shareware, Players::Single, "shareware", "adslhfb1", "SHAR",
     kRecordSize, true},
    {GameKind::Shareware, Edition::Shareware, Players::Multi, "shareware", "lshbkfg1", "SHAR",
     kRecordSize, true},
    {GameKind::Hellfire, Edition::Retail, Players::Single, "hellfire", "xrgyrkj1", "HELF",
     kHellfireRecordSize, false},
    {GameKind::Hellfire, Edition::Retail, Players::Multi, "hellfire", "szqnlsk1", "HELF",
     kHellfireRecordSize, false},
    {GameKind::Hellfire, Edition::Shareware, Players::Single, "hellfire", "adslhfb1", "SHLF",
     kHellfireRecordSize, false},
    {GameKind::Hellfire, Edition::Shareware, Players::Multi, "hellfire", "lshbkfg1", "SHLF",
     kHellfireRecordSize, false},
}};

// The rows of Diablo, which hold each password once.
inline constexpr std::span<const SaveKind> kDiabloKinds = std::span(kSaveKinds).first(4);

// The row of a save of `kind` and `players` (of Hellfire, its retail row).
const SaveKind& KindOf(GameKind kind, Players players);

// The first row whose magic word the saved game `game` starts with;
// nothing when it starts with no kind's.
const SaveKind* KindOfGame(std::span<const std::uint8_t> game);

struct DecodedFile {
  const SaveKind* kind;
  std::vector<std::uint8_t> plain;
};

// `encoded` decoded with the password of the first of Diablo's rows (of
// `players` when given) that passes the codec's check; nothing when none does.
std::optional<DecodedFile> DecodeAnyKind(std::span<const std::uint8_t> encoded,
                                         std::optional<Players> players = std::nullopt);

}  // namespace itemview::save
