// A checksum of the game's state with a fixed byte form, the same on every
// build: recorded games keep it to show that a replay stays on course.
#pragma once

#include <bit>
#include <cstdint>

#include "game/state.h"

namespace vendra {

// 64-bit FNV-1a, fed byte by byte.
class Fnv1a64 {
 public:
  void byte(std::uint8_t b) { hash_ = (hash_ ^ b) * 0x100000001b3u; }
  // Whole numbers little-endian, lowest byte first.
  void u32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) byte(static_cast<std::uint8_t>(v >> shift));
  }
  void u64(std::uint64_t v) {
    for (int shift = 0; shift < 64; shift += 8) byte(static_cast<std::uint8_t>(v >> shift));
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325u;
};

// The checksum of `state`: FNV-1a 64 over these bytes, in this order:
//   every field in the order of the field table (state_fields.h), which is
//   the order vendra-sim prints them: the ten scalars GameState .. RightHeld,
//   then Plane, Bomb, Guns[1..5], Projectiles[1..40], Clouds[1..20],
//   Palms[1..7], OilTanks[1..6], Crates[1..6], SmokePuffs[1..6], each
//   record's fields in declaration order;
//     a 32-bit integer as 4 bytes, little-endian two's complement;
//     a real as the 8 bytes of its IEEE-754 double, little-endian (so -0.0
//     and 0.0 differ, and a NaN counts by its bits);
//     a flag as 1 byte, 0 or 1;
//   then RandomCalls as 8 bytes, little-endian;
//   then the generator's seed as 4 bytes, little-endian.
// The seed and RandomCalls fix the generator's whole state: seeding and
// drawing are the only ways to change it. vx and vy are left out (every
// play tick makes them afresh before reading them). 2,168 bytes in all.
std::uint64_t stateChecksum(const State& state);

}  // namespace vendra
