// The board's rules that need no server: the time a game may take, players'
// names, the stored replays' bound, the day's seed.
#include <gtest/gtest.h>

#include "board/crypto.h"
#include "board/names.h"
#include "board/verify.h"

namespace vendra::board {
namespace {

TEST(BoardTiming, SoonerThanItsTicksIsRefusedMuchLaterIsFlagged) {
  constexpr std::uint32_t kTicks = 40'000;  // 600 s of play
  struct Case {
    std::int64_t elapsedMs;
    double factor;
    bool tooEarly, flagged;
  } cases[] = {
      {599'999, 1.0, true, false},        // a millisecond too soon
      {600'000, 1.0, false, false},       // exactly its ticks' time
      {0, 0.0, false, false},             // the tests' factor 0: never too soon
      {299'999, 0.5, true, false},        // half the time with factor 0.5
      {2'400'000, 1.0, false, false},     // twice its time and 20 minutes: still fine
      {2'400'001, 1.0, false, true},      // later: taken, flagged
      {4 * 3'600'000, 1.0, false, true},  // hours of pauses
  };
  for (const Case& c : cases) {
    const Timing t = timing(c.elapsedMs, kTicks, c.factor);
    EXPECT_EQ(t.tooEarly, c.tooEarly) << c.elapsedMs << " ms, factor " << c.factor;
    EXPECT_EQ(t.flagged, c.flagged) << c.elapsedMs << " ms, factor " << c.factor;
  }
}

TEST(BoardNames, StoredFormOrWhyNot) {
  struct Case {
    const char* given;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"Ada", "Ada"},
      {"  Ada  ", "Ada"},
      {"Zoe\xcc\x81", "Zo\xc3\xa9"},                             // e + combining acute: composed
      {"\xe0\xa4\xa8\xe0\xa4\xbf", "\xe0\xa4\xa8\xe0\xa4\xbf"},  // a letter and its vowel sign
      {"\xcc\x81x", nullptr},                                    // a mark with no letter before it
      {"sixteen chars ok", "sixteen chars ok"},
      {"seventeen chars!!", nullptr},
      {"seventeen charsxx", nullptr},
      {"", nullptr},
      {"   ", nullptr},
      {"deleted player", nullptr},
      {" Deleted Player", nullptr},
      {"a\nb", nullptr},
      {"\xff\xfe", nullptr},  // not UTF-8
      {"x<y", nullptr},
      {"\xe2\x80\x8b", nullptr},  // a zero-width space
  };
  for (const Case& c : cases) {
    const NameCheck check = checkName(c.given);
    if (c.stored) {
      ASSERT_TRUE(check.name) << c.given << ": " << check.problem;
      EXPECT_EQ(*check.name, c.stored);
    } else {
      EXPECT_FALSE(check.name) << c.given;
      EXPECT_FALSE(check.problem.empty()) << c.given;
    }
  }
}

TEST(BoardCrypto, StoredReplaysComeBackWithinTheirBound) {
  const std::string text(100'000, 'x');
  const std::string packed = deflate(text);
  EXPECT_LT(packed.size(), text.size() / 10);
  EXPECT_EQ(inflate(packed, text.size()), text);
  EXPECT_THROW(inflate(packed, text.size() - 1), std::runtime_error);  // a bomb is cut off
  EXPECT_THROW(inflate(packed.substr(0, packed.size() / 2), text.size()), std::runtime_error);
  EXPECT_THROW(inflate("not zlib", text.size()), std::runtime_error);
}

TEST(BoardCrypto, TheDaysSeedDependsOnTheDateAndTheSecret) {
  EXPECT_EQ(daySeed("secret", "2027-01-03"), daySeed("secret", "2027-01-03"));
  EXPECT_NE(daySeed("secret", "2027-01-03"), daySeed("secret", "2027-01-04"));
  EXPECT_NE(daySeed("secret", "2027-01-03"), daySeed("other", "2027-01-03"));
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(randomHex(16).size(), 32u);
  EXPECT_NE(randomHex(16), randomHex(16));
}

}  // namespace
}  // namespace vendra::board
