// The game's random number generator: Borland C's linear congruential
// generator, stepped and read exactly as Diablo reads it.
#pragma once

#include <cstdint>

namespace itemview::game {

class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}

  // The next state, read as a signed number made positive (the lowest
  // number stays as it is).
  std::int32_t NextSeed() {
    state_ = state_ * 0x015A4E35U + 1U;
    const auto value = static_cast<std::int32_t>(state_);
    return value == INT32_MIN ? value : (value < 0 ? -value : value);
  }

  // A number in [0, limit); 0 without a step for limit <= 0. Limits up to
  // 0x7FFF use the state's high bits.
  std::int32_t Below(std::int32_t limit) {
    if (limit <= 0) return 0;
    if (limit <= 0x7FFF) return (NextSeed() >> 16) % limit;
    return NextSeed() % limit;
  }

  // low + a number in [0, high - low].
  std::int32_t Between(std::int32_t low, std::int32_t high) { return low + Below(high - low + 1); }

  // True once in `one_in` draws.
  bool OneIn(std::int32_t one_in) { return Below(one_in) == 0; }

  void Skip(int count) {
    for (int i = 0; i < count; ++i) NextSeed();
  }

 private:
  std::uint32_t state_;
};

}  // namespace itemview::game
