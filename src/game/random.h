// The game's one random generator: seeded by its owner, counted.
#pragma once

#include <cstdint>
#include <random>

namespace vendra {

class RandomGenerator {
 public:
  RandomGenerator() : RandomGenerator(1) {}
  explicit RandomGenerator(std::uint32_t seed) : engine_(seed), seed_(seed) {}

  void seed(std::uint32_t seed) {
    engine_.seed(seed);
    seed_ = seed;
    calls_ = 0;
  }

  // A uniform integer in 0 .. n - 1 (0 when n is not positive).
  std::int32_t next(std::int32_t n) {
    ++calls_;
    const std::uint64_t r = engine_();
    if (n <= 0) return 0;
    return static_cast<std::int32_t>((r * static_cast<std::uint64_t>(n)) >> 32);
  }

  // How many numbers have been drawn since the last seeding.
  std::uint64_t calls() const { return calls_; }

  // The number it was last seeded with. Seeding and drawing are the only
  // ways to change the generator, so this seed and calls() together say
  // exactly where in its sequence the generator stands.
  std::uint32_t seedNumber() const { return seed_; }

  friend bool operator==(const RandomGenerator&, const RandomGenerator&) = default;

 private:
  std::mt19937 engine_;
  std::uint32_t seed_;
  std::uint64_t calls_ = 0;
};

}  // namespace vendra
