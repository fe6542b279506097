// Tests of the number strip: each character's digit picture at 12-pixel
// steps, the fill that clears the strip, clipping, and the score panel.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

using gfx::Bitmap;
using gfx::Colour;

// The strip as it must look after drawing `text` with the in-memory digits
// (plain colour, fuchsia bottom row as key) into a fuchsia strip.
Bitmap expectedStrip(const Game& game, const std::string& text, int width = 140) {
  Bitmap strip(width, 20, gfx::kFuchsia);
  for (std::size_t k = 0; k < text.size(); ++k) {
    const Bitmap& glyph = text[k] == '-' ? game.DigitSprites[10] : game.DigitSprites[text[k] - '0'];
    for (int y = 0; y < glyph.height() - 1; ++y)
      for (int x = 0; x < glyph.width(); ++x)
        strip.setPixel(static_cast<int>(12 * k) + x, y, glyph.pixel(x, y));
  }
  return strip;
}

class NumberStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::set<Colour> colours;
    for (const Bitmap& d : game->DigitSprites) colours.insert(d.pixel(0, 0));
    ASSERT_EQ(colours.size(), 11u) << "the in-memory digits need colours of their own";
  }
  std::unique_ptr<Game> game = testing::startedGame();
};

TEST_F(NumberStripTest, DrawsEachCharacterTwelvePixelsApart) {
  for (std::int32_t value : {0, -5, 7, 1234, 9876543, INT32_MAX, INT32_MIN}) {
    game->DrawNumber(value);
    const std::string text = std::to_string(value);
    EXPECT_EQ(game->NumberStrip.pixels(), expectedStrip(*game, text).pixels()) << value;
  }
}

TEST_F(NumberStripTest, TheSmallestValueHasElevenCharactersTheLastAtOneHundredTwenty) {
  game->DrawNumber(INT32_MIN);
  EXPECT_EQ(game->NumberStrip.pixel(0, 5), game->DigitSprites[10].pixel(0, 0));
  EXPECT_EQ(game->NumberStrip.pixel(120, 5), game->DigitSprites[8].pixel(0, 0));
  EXPECT_EQ(game->NumberStrip.pixel(119, 5), gfx::kFuchsia);
  EXPECT_EQ(game->NumberStrip.pixel(130, 5), gfx::kFuchsia);
}

TEST_F(NumberStripTest, AShorterNumberAfterALongerOneLeavesNothingOfItWhereTheFillReaches) {
  game->DrawNumber(INT32_MIN);
  game->DrawNumber(42);
  EXPECT_EQ(game->NumberStrip.pixels(), expectedStrip(*game, "42").pixels());
}

TEST_F(NumberStripTest, CharactersBeyondTheRightEdgeAreClippedNotWrapped) {
  game->NumberStrip = Bitmap(40, 20, gfx::kFuchsia);
  game->NumberStrip.setTransparent(true);
  game->DrawNumber(12345);  // "4" at 36..45 is cut at 39, "5" at 48 falls outside
  EXPECT_EQ(game->NumberStrip.pixels(), expectedStrip(*game, "12345", 40).pixels());
  EXPECT_EQ(game->NumberStrip.pixel(39, 5), game->DigitSprites[4].pixel(0, 0));
}

// Digits with a closed black ring: what the ring encloses is cut off from
// the fill's seed, so it survives a later, shorter number.
TEST_F(NumberStripTest, WhatTheFillCannotReachStaysFromTheNumberBefore) {
  for (int d = 0; d <= 10; ++d) {
    Bitmap glyph(10, 16, gfx::kFuchsia);
    const Colour c = gfx::rgb(20 * d + 10, 100, 200);
    for (int y = 3; y <= 12; ++y)
      for (int x = 3; x <= 8; ++x)
        glyph.setPixel(x, y, (x == 3 || x == 8 || y == 3 || y == 12) ? gfx::kBlack : c);
    glyph.setPixel(0, 0, c);  // a mark the fill can reach
    glyph.setTransparent(true);
    game->DigitSprites[d] = glyph;
  }
  game->DrawNumber(100);
  game->DrawNumber(99);
  const Bitmap& strip = game->NumberStrip;
  const Colour nine = game->DigitSprites[9].pixel(5, 5);
  const Colour zero = game->DigitSprites[0].pixel(5, 5);
  EXPECT_EQ(strip.pixel(0 + 5, 5), nine);
  EXPECT_EQ(strip.pixel(12 + 5, 5), nine);
  EXPECT_EQ(strip.pixel(12, 0), game->DigitSprites[9].pixel(0, 0));
  // The third digit of 100: its ring and what it encloses stay, its open
  // mark is filled away.
  EXPECT_EQ(strip.pixel(24 + 3, 3), gfx::kBlack);
  EXPECT_EQ(strip.pixel(24 + 5, 5), zero);
  EXPECT_EQ(strip.pixel(24, 0), gfx::kFuchsia);
  EXPECT_EQ(strip.pixel(0, 19), gfx::kFuchsia);  // the strip's key colour
}

TEST_F(NumberStripTest, ABlackSeedPixelFillsNothing) {
  game->DrawNumber(1);
  game->NumberStrip.setPixel(2, 2, gfx::kBlack);
  game->NumberStrip.setPixel(60, 5, gfx::rgb(1, 2, 3));
  game->DrawNumber(1);
  EXPECT_EQ(game->NumberStrip.pixel(60, 5), gfx::rgb(1, 2, 3));
}

TEST_F(NumberStripTest, TheScorePanelShowsTheScoreOverThePanel) {
  game->BackBuffer.fill(gfx::rgb(1, 2, 3));
  game->Score = -5;
  game->ScorePanelStep();
  const Bitmap& back = game->BackBuffer;
  const Colour panel = game->ScorePanel.pixel(0, 0);
  EXPECT_EQ(back.pixel(10, 10), panel);
  EXPECT_EQ(back.pixel(9, 10), gfx::rgb(1, 2, 3));
  EXPECT_EQ(back.pixel(90, 18), game->DigitSprites[10].pixel(0, 0));
  EXPECT_EQ(back.pixel(89, 18), panel);
  EXPECT_EQ(back.pixel(90, 17), panel);
  EXPECT_EQ(back.pixel(102, 18), game->DigitSprites[5].pixel(0, 0));
  // The strip is see-through where no digit is.
  EXPECT_EQ(back.pixel(114, 20), panel);
}

}  // namespace
}  // namespace vendra
