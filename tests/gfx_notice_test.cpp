// Tests of the text laid out in lines and of the notice written over a
// picture (a replay's outcome, the pause).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/notice.h"
#include "gfx/panel.h"
#include "gfx/text.h"

namespace gfx {
namespace {

using Lines = std::vector<std::string>;

// Ten pixels a character, counting UTF-8 characters, not bytes.
int tenPerCharacter(std::string_view text) {
  int characters = 0;
  // A UTF-8 continuation byte has the bit pattern 10xxxxxx, so masking it with 0xC0 gives 0x80 and
  // it adds nothing; every other byte adds one. The two bytes of "ä" (C3 A4) thus count once and
  // measure 10 pixels.
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return 10 * characters;
}

TEST(TextWrapping, BreaksWhereAPlayerWouldExpect) {
  const struct {
    const char* what;
    std::string message;
    int maxLines;
    Lines lines;
  } rows[] = {
      {"one short line", "no display", 16, {"no display"}},
      {"exactly full", "0123456789 abcdefghi", 16, {"0123456789 abcdefghi"}},
      {"at spaces",
       "the quick brown fox jumps over the lazy dog",
       16,
       {"the quick brown fox", "jumps over the lazy", "dog"}},
      {"runs of spaces", "a    b  ", 16, {"a b"}},
      {"its own line breaks",
       "first\nsecond line\n\nfourth",
       16,
       {"first", "second line", "", "fourth"}},
      {"a path after its last fitting slash",
       "/home/player/games/Data/zenitka02.bmp: missing",
       16,
       {"/home/player/games/", "Data/zenitka02.bmp:", "missing"}},
      {"a word without a slash between characters",
       "abcdefghijklmnopqrstuvwxyz",
       16,
       {"abcdefghijklmnopqrst", "uvwxyz"}},
      {"never inside a character", "ääääääääääääääääääääää", 16, {"ääääääääääääääääääää", "ää"}},
      {"too many lines end in dots", "aa bb cc dd ee ff", 3, {"aa", "bb", "c..."}},
      {"empty", "", 16, {""}},
  };
  for (const auto& row : rows) {
    // 200 pixels hold 20 characters. The dots row gets 40, or four characters, so "aa bb" (five)
    // must break and six words overflow three lines; "cc..." would be five characters too, hence
    // "c...". The row is picked by its name: renaming it there alone would give it 200 pixels,
    // where its 17 characters fit on one line.
    const int width = std::string(row.what) == "too many lines end in dots" ? 40 : 200;
    EXPECT_EQ(wrapMessage(row.message, width, row.maxLines, tenPerCharacter), row.lines)
        << row.what;
  }
}

TEST(TextWrapping, ALongLastLineMakesRoomForTheDots) {
  // Ten characters fit a line, so the second word already fills the last one; three of its letters
  // must give way to the dots to stay within 100 pixels.
  const Lines lines = wrapMessage("abcdefghij klmnopqrst uvwxyz", 100, 2, tenPerCharacter);
  EXPECT_EQ(lines, (Lines{"abcdefghij", "klmnopq..."}));
}

TEST(TextWrapping, AHugeMessageStaysSmall) {
  // At 20 characters a line this would need 50,000 lines, far past the limit of 16.
  const std::string message(1'000'000, 'x');
  const Lines lines = wrapMessage(message, 200, 16, tenPerCharacter);
  ASSERT_EQ(lines.size(), 16u);
  for (const std::string& line : lines) EXPECT_LE(tenPerCharacter(line), 200);
  EXPECT_TRUE(lines.back().ends_with("..."));
}

// The bounding box of the pixels where two pictures differ.
struct Changed {
  // The box starts inside out, so the first differing pixel sets all four sides; if nothing
  // differs, right stays -1.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int lightPixels = 0;  // lettering, light on the dark panel
};

Changed compare(const Bitmap& before, const Bitmap& after) {
  Changed changed;
  // The loops take their bounds from `before` alone, so both pictures must have the same size.
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) {
        changed.left = std::min(changed.left, x);
        changed.top = std::min(changed.top, y);
        changed.right = std::max(changed.right, x);
        changed.bottom = std::max(changed.bottom, y);
        changed.lightPixels += (after.pixel(x, y) & 0xFF) > 150;
      }
  return changed;
}

TEST(ReplayNotice, WritesOnACopyInAPanelAcrossTheMiddleOfTheDimmedPicture) {
  const Bitmap picture(800, 600, rgb(40, 90, 160));
  const Bitmap original = picture;
  // Dimming alters the whole picture, so the notice is compared with a dimmed copy; against the
  // original, the box would not single out the panel.
  Bitmap dimmed = picture;
  dimPicture(dimmed);
  const struct {
    std::string text;
    int lines;
  } rows[] = {
      {"replay finished at tick 4000: 41 checksums matched", 1},
      {"checksum differs at tick 300 (expected 0123456789abcdef, got fedcba9876543210); "
       "the game parts ways with the recording here",
       2},
  };
  for (const auto& row : rows) {
    const Bitmap noted = withNotice(picture, row.text);
    EXPECT_EQ(picture.pixels(), original.pixels()) << "the picture itself is never written on";
    ASSERT_EQ(noted.width(), 800);
    ASSERT_EQ(noted.height(), 600);
    EXPECT_EQ(noted.pixel(0, 0), dimmed.pixel(0, 0)) << "play is stopped: the picture dims";
    const Changed changed = compare(dimmed, noted);
    // With no difference the sides keep their starting values and the checks below would mean
    // nothing, so the test stops here.
    ASSERT_GE(changed.right, 0) << row.text;
    EXPECT_GT(changed.left, 0) << row.text;
    EXPECT_LT(changed.right, 799) << row.text;
    // Centred: as much room left as right, above as below (one pixel for odd halves).
    EXPECT_LE(std::abs(changed.left - (799 - changed.right)), 1) << row.text;
    // A panel on rows 280 to 319, for example, leaves 280 rows above and 599 - 319 = 280 below.
    EXPECT_LE(std::abs(changed.top - (599 - changed.bottom)), 1) << row.text;
    EXPECT_GE(changed.bottom - changed.top + 1, row.lines * kTextCellHeight) << row.text;
    // With 20-pixel cells, a two-line panel must be 40 to 79 pixels tall.
    EXPECT_LT(changed.bottom - changed.top + 1, row.lines * kTextCellHeight + 40) << row.text;
    EXPECT_GT(changed.lightPixels, 100) << row.text << ": the lettering";
    EXPECT_EQ(noted.pixel((changed.left + changed.right) / 2, changed.top), look::kInk)
        << row.text << ": the panel's outline";
    // The count covers the whole picture, so even the lettering must stay short of pure white.
    EXPECT_EQ(std::count(noted.pixels().begin(), noted.pixels().end(), kWhite), 0)
        << "no white box";
  }
}

TEST(ReplayNotice, NoTextOrNoRoomLeavesThePictureAsItWas) {
  const Bitmap picture(800, 600, rgb(1, 2, 3));
  // The comparison is with the undimmed picture: without a notice the dimming must not happen
  // either.
  EXPECT_EQ(withNotice(picture, "").pixels(), picture.pixels());
  // Ten rows cannot hold even one 20-pixel text cell.
  const Bitmap tiny(10, 10, rgb(1, 2, 3));
  EXPECT_EQ(withNotice(tiny, "replay finished").pixels(), tiny.pixels());
}

}  // namespace
}  // namespace gfx
