// The look of what we draw over the picture: the game's navy panels with a
// gold rim, light lettering, the lit entry, the dimmed picture behind a
// menu, the small notices, the hit cue; always on a copy.
#include <gtest/gtest.h>

#include "gfx/banner.h"
#include "gfx/notice.h"
#include "gfx/panel.h"
#include "gfx/text.h"
#include "menus/hit_cue.h"
#include "menus/menu.h"

namespace vendra::menus {
namespace {

namespace look = gfx::look;
using gfx::Bitmap;
using gfx::Colour;

// Its red is 132, under the 200 that light() asks for, so bare sky is not taken for lettering.
// Halved it is 66, 98, 119, and as its channels are even nothing is lost in the dimmed colour the
// tests work out.
const Colour kSky = gfx::rgb(132, 196, 238);

// Counts exact matches, so a pixel blended with its neighbours' colour does not count. The loops
// do not clip: the area has to lie inside the bitmap. An empty one gives 0.
int count(const Bitmap& b, const gfx::Rect& area, Colour c) {
  int n = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) n += b.pixel(x, y) == c;
  return n;
}

// Lettering light enough to read on navy: pixels near the cream.
int light(const Bitmap& b, const gfx::Rect& area) {
  int n = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      const Colour c = b.pixel(x, y);
      // Each comparison chain adds 0 or 1. White passes too, so a high count here does not rule
      // out a white box; the tests count kWhite apart for that.
      n += (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 190 && (c & 0xFF) > 150;
    }
  return n;
}

TEST(Panel, NavyWithAGoldRimAndADarkOutlineAndRoundedCorners) {
  Bitmap b(200, 100, kSky);
  // The panel covers x 20 to 179 and y 10 to 89, so 19 and 180 are the first columns outside it
  // and 88 is its last row but one.
  gfx::drawPanel(b, {20, 10, 160, 80});
  EXPECT_EQ(b.pixel(20, 10), kSky) << "the corner is rounded off";
  EXPECT_EQ(b.pixel(100, 10), look::kInk) << "the outline";
  EXPECT_EQ(b.pixel(100, 11), look::kGold) << "the rim, lit from above";
  EXPECT_EQ(b.pixel(100, 88), look::kBrass) << "the rim's lower half";
  EXPECT_EQ(b.pixel(100, 12), look::kBrassDark);
  EXPECT_EQ(b.pixel(100, 50), look::kNavy);
  EXPECT_EQ(b.pixel(19, 50), kSky) << "nothing outside";
  EXPECT_EQ(b.pixel(180, 50), kSky);
  // Clipped at every side, and too small to be a panel is nothing.
  Bitmap small(10, 10, kSky);
  gfx::drawPanel(small, {-50, -50, 200, 200});
  EXPECT_EQ(small.pixel(5, 5), look::kNavy);
  gfx::drawPanel(small, {0, 0, 5, 5});
}

TEST(Lettering, LightOnDarkWithAShadowAndNoBox) {
  Bitmap b(200, 40, look::kNavy);
  gfx::drawLettering(b, 10, 10, "Options", look::kCream);
  EXPECT_EQ(count(b, {0, 0, 200, 40}, gfx::kWhite), 0) << "no white box";
  EXPECT_GT(light(b, {0, 0, 200, 40}), 60);
  int darker = 0;  // the shadow: darker than the panel
  for (const Colour c : b.pixels()) darker += (c & 0xFF) < (look::kNavy & 0xFF);
  EXPECT_GT(darker, 40) << "the shadow";
  // Every pixel is a mix of the navy, the ink and the cream.
  for (const Colour c : b.pixels()) {
    // Red is read without a mask, so the bound of 250 also fails if anything stands in the byte
    // above it.
    const int r = static_cast<int>(c >> 16), g = static_cast<int>(c >> 8 & 0xFF);
    EXPECT_LE(r, 250);
    EXPECT_GE(g, 16);
  }
  // textInk draws no more than the glyphs: a space draws nothing.
  Bitmap plain(40, 30, kSky);
  gfx::textInk(plain, 5, 5, "   ", look::kCream);
  EXPECT_EQ(count(plain, {0, 0, 40, 30}, kSky), 40 * 30);
}

TEST(Notice, DimsThePictureAndShowsAPanelNotAWhiteBox) {
  const Bitmap picture(800, 600, kSky);
  const Bitmap noted = gfx::withTitledNotice(picture, "Paused", "press P or click to go on");
  EXPECT_EQ(picture.pixel(5, 5), kSky) << "the picture itself is never written on";
  EXPECT_EQ(noted.pixel(5, 5), (kSky >> 1) & 0x7F7F7F) << "dimmed: play is stopped";
  EXPECT_EQ(noted.pixel(400, 300), look::kNavy);
  EXPECT_EQ(count(noted, {0, 0, 800, 600}, gfx::kWhite), 0);
  EXPECT_GT(count(noted, {0, 0, 800, 600}, look::kGold), 200) << "the rim and the heading";
  EXPECT_GT(light(noted, {200, 250, 400, 100}), 200);
  // The pause notice too, and a long replay outcome wraps inside the picture.
  const Bitmap paused = gfx::withNotice(picture, "Paused - press P or click to go on");
  EXPECT_EQ(paused.pixel(400, 300), look::kNavy);
  const Bitmap wrapped = gfx::withNotice(picture, std::string(300, 'w'));
  EXPECT_EQ(wrapped.pixel(5, 300), (kSky >> 1) & 0x7F7F7F);
  // An empty text gives back the picture as it was, neither dimmed nor with a panel.
  EXPECT_EQ(gfx::withNotice(picture, "").pixels(), picture.pixels());
}

TEST(Banner, ASmallPanelAtTheTopAndThePictureElsewhereAsItWas) {
  Bitmap picture(800, 600, kSky);
  gfx::drawBanner(picture, "Sound off");
  EXPECT_GT(count(picture, {300, 0, 200, 40}, look::kNavy), 500);
  EXPECT_GT(count(picture, {300, 0, 200, 40}, look::kGold), 100);
  EXPECT_GT(light(picture, {300, 0, 200, 40}), 40);
  // Rows 45 to 599 keep the exact sky: unlike a notice, a banner does not dim the picture, since
  // play goes on behind it.
  EXPECT_EQ(count(picture, {0, 45, 800, 555}, kSky), 800 * 555);
  EXPECT_EQ(count(picture, {0, 0, 800, 600}, gfx::kWhite), 0);
}

TEST(MenuDrawing, ThePanelTheLitEntryAndReadableLettering) {
  Menu menu;
  menu.openPause();
  const Bitmap picture(800, 600, kSky);
  Bitmap drawn = picture;
  menu.draw(drawn);
  const gfx::Rect panel = menu.panel();
  EXPECT_EQ(drawn.pixel(5, 5), (kSky >> 1) & 0x7F7F7F);
  EXPECT_EQ(drawn.pixel(panel.x + panel.width / 2, panel.y + 1), look::kGold);
  const gfx::Rect lit = menu.rows()[0].area;
  // Brass amounting to more than four full lines of the entry, so a trace of it at the border
  // would not pass.
  EXPECT_GT(count(drawn, lit, look::kBrassBright), lit.width * 4) << "Resume is lit";
  const gfx::Rect other = menu.rows()[1].area;
  EXPECT_EQ(count(drawn, other, look::kBrassBright), 0);
  EXPECT_GT(light(drawn, other), 40) << "Restart in light lettering";
  // Moving the light moves the brass.
  menu.pointerMove(other.x + 5, other.y + 5);
  Bitmap again = picture;
  menu.draw(again);
  EXPECT_GT(count(again, other, look::kBrassBright), other.width * 4);
  // A closed menu draws nothing.
  menu.close();
  Bitmap none = picture;
  menu.draw(none);
  EXPECT_EQ(none.pixels(), picture.pixels());
}

TEST(OptionsButton, OliveAtRestBrassWhenLit) {
  Bitmap rest(800, 600, kSky), lit(800, 600, kSky);
  drawOptionsButton(rest, false);
  drawOptionsButton(lit, true);
  EXPECT_EQ(count(rest, kOptionsButton, look::kBrassBright), 0);
  EXPECT_GT(count(lit, kOptionsButton, look::kBrassBright), 500);
  EXPECT_GT(light(rest, kOptionsButton), 30);
  EXPECT_EQ(count(rest, {0, 0, 800, 549}, kSky), 800 * 549);
}

TEST(HitCue, ARedEdgeAfterAHitFadingOnACopy) {
  const Bitmap picture(800, 600, kSky);
  HitCue cue;
  // Addresses are compared: with no hit showing, apply() hands back its own argument, with no copy
  // made.
  EXPECT_EQ(&cue.apply(picture), &picture) << "nothing to show";
  const GameEvent hit{GameEventKind::planeHit, 100, 100};
  const GameEvent shot{GameEventKind::shotFired, 100, 100};
  cue.tick(std::span(&shot, 1));
  EXPECT_FALSE(cue.showing()) << "only a hit";
  cue.tick(std::span(&hit, 1));
  ASSERT_TRUE(cue.showing());
  const Bitmap& shown = cue.apply(picture);
  EXPECT_EQ(picture.pixel(0, 0), kSky) << "the game's picture is untouched";
  // Red less blue: the sky has 132 - 238 = -106, so passing 80 takes a shift of more than 186
  // towards red.
  const auto red = [](Colour c) { return static_cast<int>(c >> 16) - static_cast<int>(c & 0xFF); };
  EXPECT_GT(red(shown.pixel(0, 300)), 80);
  EXPECT_GT(red(shown.pixel(799, 300)), 80);
  EXPECT_GT(red(shown.pixel(400, 0)), 80);
  EXPECT_GT(red(shown.pixel(400, 599)), 80);
  EXPECT_EQ(shown.pixel(400, 300), kSky) << "the middle shows the game";
  // The band ends before column kWidth, so this is the first one clear of it on the left.
  EXPECT_EQ(shown.pixel(HitCue::kWidth, 300), kSky);
  // Kept as a number, since shown refers to the bitmap apply() gave and the next call may draw
  // that one anew.
  const int first = red(shown.pixel(0, 300));
  cue.tick({});
  EXPECT_LT(red(cue.apply(picture).pixel(0, 300)), first) << "fading";
  // With the empty tick above this makes kTicks + 1 since the hit, enough for the cue to run out.
  for (int i = 0; i < HitCue::kTicks; ++i) cue.tick({});
  EXPECT_FALSE(cue.showing());
  EXPECT_EQ(&cue.apply(picture), &picture);
  cue.tick(std::span(&hit, 1));
  cue.clear();
  EXPECT_FALSE(cue.showing());
}

}  // namespace
}  // namespace vendra::menus
