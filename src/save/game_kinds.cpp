/*
 * Finds a save's row in the kinds table in one of three ways: by game and player count, by the
 * magic word in the saved game, or by trying Diablo's passwords until the codec's check passes.
 */
#include "save/game_kinds.h"

#include <algorithm>

#include "save/codec.h"
#include "save/save_layout.h"

namespace itemview::save {

const SaveKind& KindOf(GameKind kind, Players players) {
  // A row for the pair must exist. Hellfire's retail rows come before its shareware ones, so
  // KindOf returns the retail row.
  return *std::find_if(kSaveKinds.begin(), kSaveKinds.end(), [&](const SaveKind& row) {
    return row.kind == kind && row.players == players;
  });
}

const SaveKind* KindOfGame(std::span<const std::uint8_t> game) {
  // If the game is too short to hold four bytes at kGameMagic, no kind is returned.
  if (game.size() < kGameMagic + 4) return nullptr;
  const std::string_view magic(reinterpret_cast<const char*>(game.data() + kGameMagic), 4);
  const auto* row = std::find_if(kSaveKinds.begin(), kSaveKinds.end(),
                                 [&](const SaveKind& k) { return k.magic == magic; });
  return row == kSaveKinds.end() ? nullptr : row;
}

std::optional<DecodedFile> DecodeAnyKind(std::span<const std::uint8_t> encoded,
                                         std::optional<Players> players) {
  // Only Diablo's rows are tried, so a Hellfire save comes back with the Diablo row that shares
  // its password.
  for (const SaveKind& row : kDiabloKinds) {
    if (players && row.players != *players) continue;
    if (auto plain = Decode(encoded, row.password)) return DecodedFile{&row, std::move(*plain)};
  }
  return std::nullopt;
}

}  // namespace itemview::save
