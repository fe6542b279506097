// The board's panels: the game's look, the lines listed, and the text
// `vendra --board-top` prints.
#include "board_client/panel.h"

#include <gtest/gtest.h>

#include "gfx/panel.h"
#include "pictures/bmp_file.h"
#include "support/test_support.h"

namespace vendra::board {
namespace {

Entry entry(std::int64_t rank, std::string name, std::int64_t score, bool mine = false) {
  return Entry{
      rank, std::move(name), score, 3, 10740, "2027-01-03T06:49:00Z", "g" + std::to_string(rank),
      mine};
}

BoardPanel fullPanel() {
  BoardPanel panel;
  panel.state = BoardPanel::State::shown;
  panel.title = "Today's board  2027-01-03";
  for (int i = 1; i <= 10; ++i)
    panel.top.push_back(entry(i, "Player " + std::to_string(i), 5000 - 100 * i));
  panel.top[1].name = "An overly long name that never fits";
  panel.around = {entry(339, "Ann", 120), entry(340, "Me", 110, true), entry(341, "Bo", 100)};
  panel.selected = 11;
  panel.footer = "Left, Right: the other board   Enter: watch   Escape: back";
  return panel;
}

TEST(BoardPanel, ListsTheTopThenThePlayersOwnLinesOnce) {
  BoardPanel panel = fullPanel();
  auto listed = listedEntries(panel);
  ASSERT_EQ(listed.size(), 13u);
  EXPECT_EQ(listed[11]->rank, 340);
  // A player in the top ten is not listed twice.
  panel.around = {entry(2, "x", 0), entry(3, "y", 0, true), entry(4, "z", 0)};
  EXPECT_EQ(listedEntries(panel).size(), 10u);
}

TEST(BoardPanel, ThePlayersOwnLinesAreSetApartOnlyWhereRanksAreLeftOut) {
  BoardPanel panel = fullPanel();
  const auto gapAfterTheTop = [&panel] {
    const std::vector<gfx::Rect> bands = entryBands(panel);
    return bands.at(10).y - (bands.at(9).y + bands.at(9).height);
  };
  EXPECT_GT(gapAfterTheTop(), 0) << "340th after the 10th: a gap, with its \"...\"";
  // The 11th, 12th and 13th follow on from the top: one list, no "..."
  // (which would say ranks were left out).
  panel.around = {entry(11, "Ann", 120), entry(12, "Me", 110, true), entry(13, "Bo", 100)};
  EXPECT_EQ(gapAfterTheTop(), 0);
  gfx::Bitmap picture(800, 600);
  drawBoardPanel(picture, panel);
  const gfx::Rect tenth = entryBands(panel)[9];
  int brass = 0;
  for (int y = tenth.y; y < tenth.y + 2 * tenth.height; ++y) {
    for (int x = tenth.x; x < tenth.x + tenth.width; ++x)
      brass += picture.pixel(x, y) == gfx::look::kBrassBright;
  }
  EXPECT_EQ(brass, 0) << "no \"...\" between the 10th and the 11th";
}

TEST(BoardPanel, IsDrawnInTheGamesLookOverADimmedPicture) {
  auto game = testing::startedGame(1, true);
  game->Timer1Timer();
  gfx::Bitmap picture = game->BackBuffer;
  const gfx::Bitmap before = picture;
  drawBoardPanel(picture, fullPanel());
  gfx::saveBmp(picture, std::string(VENDRA_BINARY_DIR) + "/board_panel.bmp");

  // Outside the plate the picture is dimmed, not replaced.
  const gfx::Colour under = before.pixel(10, 10);
  const gfx::Colour dimmed = picture.pixel(10, 10);
  EXPECT_NE(dimmed, under);
  EXPECT_LE(dimmed & 0xFF, under & 0xFF);
  // The rim: near-black outline, then gold.
  EXPECT_EQ(picture.pixel(kPanelX, kPanelY + 50), gfx::rgb(16, 16, 24));
  EXPECT_EQ(picture.pixel(kPanelX + 1, kPanelY + 50), gfx::rgb(252, 222, 134));
  // The title is lettered in gold on the plate, not on a white box.
  int gold = 0;
  int white = 0;
  for (int y = kPanelY + 4; y < kPanelY + 30; ++y) {
    for (int x = kPanelX + 10; x < kPanelX + 300; ++x) {
      gold += picture.pixel(x, y) == gfx::rgb(252, 222, 134);
      white += picture.pixel(x, y) == gfx::kWhite;
    }
  }
  EXPECT_GT(gold, 50);
  EXPECT_EQ(white, 0);
  // The lit line (the player's own, 12th listed) stands on the lit brass.
  int lit = 0;
  for (int y = kPanelY; y < kPanelY + kPanelHeight; ++y) {
    const gfx::Colour c = picture.pixel(kPanelX + 686, y);
    lit += c == gfx::look::kBrassBright || c == gfx::look::kBrass;
  }
  EXPECT_GE(lit, kPanelLineHeight - 3);
}

TEST(BoardPanel, LoadingAndFailedStatesAndAnyTextAreSafe) {
  gfx::Bitmap picture(800, 600, gfx::rgb(100, 150, 200));
  BoardPanel panel;
  drawBoardPanel(picture, panel);
  panel.state = BoardPanel::State::failed;
  panel.message = std::string(500, 'x');
  drawBoardPanel(picture, panel);
  panel = fullPanel();
  panel.top[0].name =
      "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80";
  panel.top[0].score = -9'007'199'254'740'992;
  panel.top[0].ticks = ~std::uint64_t{0};
  panel.selected = 99;
  drawBoardPanel(picture, panel);
  gfx::Bitmap small(10, 10);
  drawBoardPanel(small, panel);
  SUCCEED();
}

TEST(BoardText, PrintsOneLineAnEntry) {
  Board board{"all", {entry(1, "Ann", 1250), entry(2, "Me", 900, true)}, std::nullopt};
  const std::string text = boardText("All time", board);
  EXPECT_EQ(text,
            "All time\n"
            "   1. Ann                  1250  level 3     2:41  2027-01-03 06:49\n"
            "   2. Me                    900  level 3     2:41  2027-01-03 06:49  (you)\n");
  EXPECT_EQ(boardText("Today", Board{}), "Today\n  (no games yet)\n");
}

}  // namespace
}  // namespace vendra::board
