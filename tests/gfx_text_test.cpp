// Tests of text output: black DejaVu Sans Bold glyphs on a white box one 20-pixel cell tall, drawn
// by the game itself.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "gfx/text.h"

namespace gfx {
namespace {

struct Box {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // inclusive
  bool empty() const { return right < 0; }
};

// The bounding box of every pixel of `b` that is not `background`.
Box boxOf(const Bitmap& b, Colour background) {
  Box box;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.pixel(x, y) != background) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

// `text` drawn at (margin, margin) on a white canvas with room around it.
Bitmap drawn(const std::string& text, int margin = 10) {
  Bitmap canvas(textWidth(text) + 2 * margin, kTextCellHeight + 2 * margin, kWhite);
  textOut(canvas, margin, margin, text);
  return canvas;
}

// How dark a grey is: 0 for white, 255 for black.
int ink(Colour c) {
  return 255 - static_cast<int>(c & 0xFF);
}

bool isGrey(Colour c) {
  return (c >> 16) == (c & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF);
}

const std::string kPrintable = [] {
  std::string all;
  for (char c = 32; c <= 126; ++c) all += c;
  return all;
}();

TEST(Text, PaintsExactlyABoxOneCellTallAndAsWideAsTheText) {
  for (const std::string text :
       {"Vendra (c) 2026 the Vendra team", "J", "A", " ", "jump", "Wy_", kPrintable.c_str()}) {
    for (const Colour background : {kFuchsia, rgb(0, 200, 0)}) {
      Bitmap target(textWidth(text) + 40, 60, background);
      textOut(target, 13, 17, text);
      const Box box = boxOf(target, background);
      EXPECT_EQ(box.left, 13) << text;
      EXPECT_EQ(box.top, 17) << text;
      EXPECT_EQ(box.bottom - box.top + 1, kTextCellHeight) << text;
      EXPECT_EQ(box.right - box.left + 1, textWidth(text)) << text;
      for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
          ASSERT_TRUE(isGrey(target.pixel(x, y)))
              << text << ": not black, white or grey at " << x << ", " << y;
    }
  }
  EXPECT_EQ(kTextCellHeight, 20);
}

TEST(Text, BlackInkWithGreyEdgesOnWhite) {
  const Bitmap line = drawn("Vendra (c) 2026 the Vendra team", 0);
  int black = 0, white = 0, grey = 0;
  for (const Colour c : line.pixels()) {
    black += c == kBlack;
    white += c == kWhite;
    grey += c != kBlack && c != kWhite;
  }
  // Bold strokes have solid cores, curves are smoothed, most of the box is paper.
  EXPECT_GT(black, 300);
  EXPECT_GT(grey, 150);
  EXPECT_GT(white, static_cast<int>(line.pixels().size()) / 2);
  // The round "o" has anti-aliased edges; the upright "l" a solid stem.
  const Bitmap o = drawn("o");
  const Bitmap l = drawn("l");
  bool oGrey = false, lBlackColumn = false;
  for (const Colour c : o.pixels()) oGrey = oGrey || (ink(c) > 0 && ink(c) < 255);
  for (int x = 0; x < l.width(); ++x) {
    bool solid = true;
    for (int y = 10 + 4; y < 10 + 15; ++y) solid = solid && l.pixel(x, y) == kBlack;
    lBlackColumn = lBlackColumn || solid;
  }
  EXPECT_TRUE(oGrey);
  EXPECT_TRUE(lBlackColumn);
}

TEST(Text, LettersStandOnRowSixteenOfTheCell) {
  // At 17 pixels per em, DejaVu Sans Bold's capitals are 12 pixels tall and
  // its descenders reach 4 pixels below the line.
  struct Case {
    std::string text;
    int top, bottom;  // rows of ink inside the cell, inclusive
  };
  for (const Case& c : {Case{"H", 4, 15}, Case{"E", 4, 15}, Case{"x", 7, 15}, Case{"g", 7, 19},
                        Case{"p", 7, 19}, Case{"_", 18, 19}}) {
    const Box ink = boxOf(drawn(c.text, 0), kWhite);
    EXPECT_EQ(ink.top, c.top) << c.text;
    EXPECT_EQ(ink.bottom, c.bottom) << c.text;
  }
  // Nothing reaches the top two rows.
  const Bitmap all = drawn(kPrintable, 0);
  for (int x = 0; x < all.width(); ++x) {
    ASSERT_EQ(all.pixel(x, 0), kWhite) << x;
    ASSERT_EQ(all.pixel(x, 1), kWhite) << x;
  }
}

TEST(Text, EveryPrintableCharacterButTheSpaceHasInk) {
  EXPECT_TRUE(boxOf(drawn(" "), kWhite).empty());
  EXPECT_GT(textWidth(" "), 0);
  for (char c = 33; c <= 126; ++c)
    EXPECT_FALSE(boxOf(drawn(std::string(1, c)), kWhite).empty()) << c;
}

TEST(Text, WidthIsTheSumOfTheAdvances) {
  // These glyphs keep their ink within their advance, so alone each is as
  // wide as its advance.
  const std::string letters = "Hendo0123";
  int sum = 0;
  for (char c : letters) sum += textWidth(std::string(1, c));
  EXPECT_EQ(textWidth(letters), sum);
  EXPECT_EQ(textWidth(std::string(1000, 'H')), 1000 * textWidth("H"));
  EXPECT_EQ(textWidth(""), 0);
  // No kerning: "AV" is as wide as "A" followed by "V" at its advance.
  const int advanceA = textWidth("AH") - textWidth("H");
  const int advanceV = textWidth("VH") - textWidth("H");
  EXPECT_EQ(textWidth("AVH"), advanceA + advanceV + textWidth("H"));
  EXPECT_EQ(textWidth("HHHH"), 4 * textWidth("H"));
}

TEST(Text, TheBoxCoversInkThatOverhangsEitherEnd) {
  // "A" reaches past its advance; "J" starts left of its pen. The box grows
  // to hold the ink, and the ink reaches its outer columns.
  EXPECT_GT(textWidth("A"), textWidth("AH") - textWidth("H"));
  EXPECT_GT(textWidth("J"), textWidth("HJ") - textWidth("H"));
  const Bitmap a = drawn("A", 0);
  const Bitmap j = drawn("J", 0);
  EXPECT_EQ(boxOf(a, kWhite).right, a.width() - 1);
  EXPECT_EQ(boxOf(j, kWhite).left, 0);
  // Inside a text the overhang lies over the glyph before: "J" adds only its
  // advance.
  const int advanceJ = textWidth("HJ") - textWidth("H");
  EXPECT_EQ(textWidth("HJH"), 2 * textWidth("H") + advanceJ);
  EXPECT_EQ(textWidth("JH"), 1 + advanceJ + textWidth("H"));
}

TEST(Text, OverlappingInkIsNeverLighterThanEitherGlyphNorDarkerThanBoth) {
  // "/" leans into the next glyph's cell; "T"'s bar meets it.
  const int advance = textWidth("/H") - textWidth("H");
  const Bitmap both = drawn("/T");
  Bitmap slash(both.width(), both.height(), kWhite);
  textOut(slash, 10, 10, "/");
  Bitmap tee(both.width(), both.height(), kWhite);
  textOut(tee, 10 + advance, 10, "T");
  int shared = 0;
  for (int y = 10; y < 10 + kTextCellHeight; ++y)
    for (int x = 10; x < 10 + textWidth("/T"); ++x) {
      const int a = ink(slash.pixel(x, y));
      const int b = ink(tee.pixel(x, y));
      const int merged = ink(both.pixel(x, y));
      ASSERT_GE(merged, std::max(a, b)) << x << ", " << y;
      ASSERT_LE(merged, std::min(255, a + b)) << x << ", " << y;
      shared += a > 0 && b > 0;
    }
  EXPECT_GT(shared, 0) << "the glyphs were meant to overlap";
}

TEST(Text, ClippedAtEveryEdgeLikeAWindowOntoTheWholeText) {
  const std::string text = "Score 12, Jy";
  const int margin = 100;
  const Bitmap whole = drawn(text, margin);
  for (const auto& [x, y] :
       {std::pair{-7, -5}, std::pair{30, 20}, std::pair{-200, 0}, std::pair{5, -19},
        std::pair{-textWidth(text) + 1, 3}, std::pair{39, 29}, std::pair{0, 0},
        std::pair{-textWidth(text), 0}, std::pair{0, -kTextCellHeight}, std::pair{40, 0}}) {
    Bitmap target(40, 30, kFuchsia);
    textOut(target, x, y, text);
    for (int ty = 0; ty < 30; ++ty)
      for (int tx = 0; tx < 40; ++tx) {
        const int wx = tx - x + margin, wy = ty - y + margin;
        const bool inBox =
            tx - x >= 0 && tx - x < textWidth(text) && ty - y >= 0 && ty - y < kTextCellHeight;
        ASSERT_EQ(target.pixel(tx, ty), inBox ? whole.pixel(wx, wy) : kFuchsia)
            << "text at " << x << ", " << y << "; pixel " << tx << ", " << ty;
      }
  }
  for (const auto& [x, y] :
       {std::pair{INT_MAX, INT_MAX}, std::pair{INT_MIN, 3}, std::pair{3, INT_MIN},
        std::pair{INT_MIN, INT_MIN}, std::pair{INT_MAX - 5, 0}}) {
    Bitmap target(40, 30, kFuchsia);
    textOut(target, x, y, text);
    EXPECT_TRUE(boxOf(target, kFuchsia).empty()) << x << ", " << y;
  }
  Bitmap nothing;
  textOut(nothing, 0, 0, text);
  EXPECT_TRUE(nothing.empty());
}

TEST(Text, AnythingButPrintableAsciiDrawsAsOneQuestionMarkPerCharacter) {
  EXPECT_EQ(kTextReplacement, '?');
  struct Case {
    std::string text, shown;
  };
  for (const Case& c : {
           Case{"a\tb", "a?b"}, Case{std::string("a\0b", 3), "a?b"}, Case{"line\n", "line?"},
           Case{"\x7f", "?"}, Case{"Jos\xc3\xa9", "Jos?"},  // two-byte UTF-8
           Case{"\xe2\x82\xac 5", "? 5"},                   // three bytes
           Case{"\xf0\x9f\x9b\xa9!", "?!"},                 // four bytes
           Case{"\xc3", "?"},                               // a lead byte cut off
           Case{"\xc3"
                "A",
                "?A"},              // a lead byte without its continuation
           Case{"\xe2\x82", "??"},  // a sequence cut short: each byte alone
           Case{"\x80\xbf", "??"},  // stray continuation bytes
           Case{"\xff\xfe", "??"},  // bytes that never start a character
       }) {
    EXPECT_EQ(textWidth(c.text), textWidth(c.shown)) << c.shown;
    EXPECT_EQ(drawn(c.text).pixels(), drawn(c.shown).pixels()) << c.shown;
  }
}

TEST(Text, AnEmptyTextPaintsNothing) {
  Bitmap target(50, 30, kFuchsia);
  textOut(target, 5, 5, "");
  EXPECT_TRUE(boxOf(target, kFuchsia).empty());
}

}  // namespace
}  // namespace gfx
