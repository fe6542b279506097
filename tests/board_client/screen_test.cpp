// The board's panels as the menus open them, over a fake transport, and
// the board's layers over Play's picture.
#include <gtest/gtest.h>

#include "board_client/board_screen.h"
#include "board_client/layers.h"
#include "board_client/words.h"
#include "fake_transport.h"
#include "game/world.h"
#include "replay/replay.h"
#include "session/session.h"
#include "support/test_support.h"

namespace vendra::board {
namespace {

using testing::FakeTransport;

std::string boardBody(int count, int firstRank = 1, const char* me = "null") {
  std::string entries;
  for (int i = 0; i < count; ++i) {
    const int rank = firstRank + i;
    if (i) entries += ",";
    entries += R"({"rank": )" + std::to_string(rank) + R"(, "name": "P)" + std::to_string(rank) +
               R"(", "score": )" + std::to_string(1000 - rank) +
               R"(, "level": 1, "ticks": 900, "game": "g)" + std::to_string(rank) + R"("})";
  }
  return R"({"period": "all", "entries": [)" + entries + R"(], "me": )" + me + "}";
}

struct Opened {
  std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
  Client client{transport, std::string(64, 'k')};
  BoardScreen screen{client};
  Opened() { screen.open("2027-01-03"); }
  // The requests the opening made: the day's top and around, the all-time top and around.
  std::size_t find(const std::string& path) const {
    for (std::size_t i = 0; i < transport->started.size(); ++i) {
      if (transport->started[i].request.path == path) return i;
    }
    ADD_FAILURE() << "no request " << path;
    return 0;
  }
  // The day's top ten, and the player 340th with the lines beside.
  void answerTheDaysBoard() {
    const char* me =
        R"({"rank": 340, "name": "Me", "score": 5, "level": 1, "ticks": 9, "game": "g340"})";
    transport->answer(find("/v1/board?period=2027-01-03&limit=10"), 200, boardBody(10));
    transport->answer(find("/v1/board?period=2027-01-03&limit=3&around=me"), 200,
                      boardBody(3, 339, me));
    screen.update();
  }
};

TEST(BoardScreen, ShowsTheDaysTopAndThePlayersOwnLinesThenTheAllTimeBoard) {
  Opened o;
  ASSERT_EQ(o.transport->started.size(), 4u);
  EXPECT_EQ(o.screen.panel().state, BoardPanel::State::loading);
  o.answerTheDaysBoard();
  BoardPanel panel = o.screen.panel();
  EXPECT_EQ(panel.state, BoardPanel::State::shown);
  EXPECT_EQ(panel.title, "Today's board  2027-01-03");
  const auto listed = listedEntries(panel);
  ASSERT_EQ(listed.size(), 13u);
  EXPECT_TRUE(listed[11]->mine);
  EXPECT_EQ(listed[11]->rank, 340);

  // Right: the all-time board, which failed; its one line is shown.
  o.transport->answer(o.find("/v1/board?period=all&limit=10"), 503, R"({"error": "busy, retry"})");
  o.screen.update();
  o.screen.command(BoardScreen::Command::right);
  panel = o.screen.panel();
  EXPECT_EQ(panel.title, "All time");
  EXPECT_EQ(panel.state, BoardPanel::State::failed);
  EXPECT_NE(panel.message.find("busy, retry"), std::string::npos);
  EXPECT_TRUE(o.screen.command(BoardScreen::Command::back));
  EXPECT_FALSE(o.screen.isOpen());
}

TEST(BoardScreen, WatchIsOfferedOnlyWhereALineHasAGame) {
  Opened o;
  EXPECT_EQ(o.screen.panel().footer, kBoardKeysNoWatch) << "still asking";
  o.transport->answer(o.find("/v1/board?period=2027-01-03&limit=10"), 200, boardBody(0));
  o.transport->answer(o.find("/v1/board?period=all&limit=10"), 200, boardBody(3));
  o.screen.update();
  EXPECT_EQ(o.screen.panel().footer, kBoardKeysNoWatch) << "no games on the day's board";
  o.screen.command(BoardScreen::Command::right);
  EXPECT_EQ(o.screen.panel().footer, kBoardKeys);
  o.screen.setWatchable(false);
  EXPECT_EQ(o.screen.panel().footer, kBoardKeysNoWatch) << "where the front end cannot play it";
}

TEST(BoardScreen, TheFootNamesWhatThePlayerSteersWith) {
  struct Case {
    BoardScreen::Steering steering;
    const char* watch;
    const char* noWatch;
  };
  for (const Case& c : {Case{BoardScreen::Steering::keys, kBoardKeys, kBoardKeysNoWatch},
                        Case{BoardScreen::Steering::pad, kBoardPad, kBoardPadNoWatch},
                        Case{BoardScreen::Steering::touch, kBoardTaps, kBoardTapsNoWatch}}) {
    Opened o;
    o.screen.steerBy(c.steering);
    EXPECT_EQ(o.screen.panel().footer, c.noWatch) << "still asking";
    o.answerTheDaysBoard();
    EXPECT_EQ(o.screen.panel().footer, c.watch);
    // The words fit the panel's foot uncut.
    EXPECT_EQ(gfx::fitText(c.watch, kPanelWidth - 36), c.watch);
  }
  // A touch screen has neither keys nor buttons to name.
  for (const char* words : {kBoardTaps, kBoardTapsNoWatch}) {
    for (const char* key : {"Enter", "Escape", "Left", "B:"})
      EXPECT_EQ(std::string(words).find(key), std::string::npos) << words;
  }
}

TEST(BoardScreen, AClickOnABoardsNameShowsThatBoard) {
  Opened o;
  o.answerTheDaysBoard();
  BoardPanel panel = o.screen.panel();
  EXPECT_EQ(panel.board, 0);
  EXPECT_EQ(panel.boards[1], "All time");
  // A click is a point, then accept (as the menus hand it over): on the
  // all-time board's name, then on the day's, and on the shown one's, which
  // stays.
  const gfx::Rect allTime = boardNameBand(1);
  ASSERT_TRUE(o.screen.point(allTime.x + allTime.width / 2, allTime.y + 8));
  EXPECT_FALSE(o.screen.command(BoardScreen::Command::accept));
  EXPECT_EQ(o.screen.panel().title, "All time");
  EXPECT_EQ(o.transport->started.size(), 4u) << "nothing watched";
  const gfx::Rect day = boardNameBand(0);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(o.screen.point(day.x + 5, day.y + day.height - 2));
    o.screen.command(BoardScreen::Command::accept);
    EXPECT_EQ(o.screen.panel().board, 0);
  }
  EXPECT_TRUE(o.screen.isOpen());
  // A key after the pointer was on a name: Enter watches the lit line.
  o.screen.point(day.x + 5, day.y + 5);
  o.screen.command(BoardScreen::Command::down);
  o.screen.command(BoardScreen::Command::accept);
  EXPECT_EQ(o.screen.panel().board, 0);
  EXPECT_EQ(o.transport->last().path, "/v1/games/g1/replay");
  // The names are drawn where they are hit, the shown one's in gold (the
  // rim and the column headings left out).
  gfx::Bitmap picture(800, 600);
  drawBoardPanel(picture, o.screen.panel());
  const auto gold = [&picture](const gfx::Rect& band) {
    int count = 0;
    for (int y = band.y + 4; y < band.y + 36; ++y) {
      for (int x = band.x + 10; x < band.x + band.width - 10; ++x)
        count += picture.pixel(x, y) == gfx::look::kGold;
    }
    return count;
  };
  EXPECT_GT(gold(day), 100);
  EXPECT_EQ(gold(allTime), 0);
}

TEST(BoardScreen, ThePointerLightsTheLineUnderIt) {
  Opened o;
  EXPECT_FALSE(o.screen.point(400, 200)) << "nothing listed yet";
  o.answerTheDaysBoard();
  const BoardPanel panel = o.screen.panel();
  const std::vector<gfx::Rect> bands = entryBands(panel);
  ASSERT_EQ(bands.size(), 13u);
  // The first line, the last of the top, and the player's own set apart below.
  for (const int line : {0, 9, 11}) {
    const gfx::Rect& band = bands[static_cast<std::size_t>(line)];
    EXPECT_TRUE(o.screen.point(band.x + 3, band.y + 4));
    EXPECT_EQ(o.screen.panel().selected, line);
    // Drawn where it is hit: the lit band's brass at that place.
    gfx::Bitmap picture(800, 600);
    drawBoardPanel(picture, o.screen.panel());
    EXPECT_EQ(picture.pixel(band.x + 3, band.y + 4), gfx::look::kBrassBright);
  }
  // Between the top and the player's part, and off the lines: nothing lit anew.
  EXPECT_FALSE(o.screen.point(bands[10].x + 3, bands[10].y - 4));
  EXPECT_FALSE(o.screen.point(kPanelX + 2, bands[0].y + 5));
  EXPECT_EQ(o.screen.panel().selected, 11);
}

TEST(BoardScreen, EnterWatchesTheLitGame) {
  Opened o;
  o.transport->answer(o.find("/v1/board?period=2027-01-03&limit=10"), 200, boardBody(2));
  o.screen.update();
  o.screen.command(BoardScreen::Command::accept);  // nothing lit: nothing asked
  EXPECT_EQ(o.transport->started.size(), 4u);
  o.screen.command(BoardScreen::Command::down);
  o.screen.command(BoardScreen::Command::down);
  o.screen.command(BoardScreen::Command::down);  // round to the first again
  EXPECT_EQ(o.screen.panel().selected, 0);
  o.screen.command(BoardScreen::Command::up);
  EXPECT_EQ(o.screen.panel().selected, 1);
  o.screen.command(BoardScreen::Command::accept);
  ASSERT_EQ(o.transport->started.size(), 5u);
  EXPECT_EQ(o.transport->last().path, "/v1/games/g2/replay");
  EXPECT_EQ(o.screen.panel().footer, "Fetching the game...");
  o.transport->fail(4, "timed out");
  o.screen.update();
  EXPECT_NE(o.screen.panel().footer.find("did not answer"), std::string::npos);
  EXPECT_TRUE(o.screen.isOpen());
  o.screen.command(BoardScreen::Command::accept);
  o.transport->answer(5, 200, "vendra-replay 1\n...");
  o.screen.update();
  EXPECT_FALSE(o.screen.isOpen());
  EXPECT_EQ(o.screen.takeReplay(), "vendra-replay 1\n...");
  EXPECT_FALSE(o.screen.takeReplay());
}

TEST(BoardLayers, TheRankLineShowsOnTheGameOverScreenOnly) {
  auto transport = std::make_shared<FakeTransport>();
  Link link(Client(transport, std::string(64, 'k')), {}, {});
  link.setSending(true);
  link.beginSession(false, 0);
  transport->answer(0, 201, R"({"session": "s1", "token": "token-0123456789abcdef", "seed": 1})");
  ASSERT_EQ(link.sessionStart(0), Link::Start::online);
  link.gameEnded("a.replay", "file");

  vendra::Session session(testing::startedGame(1, true));
  session.game().Timer1Timer();
  const RankLineLayer layer(link);
  const play::LayerView view{session, {}};
  EXPECT_FALSE(layer.shows(view));  // the menu
  session.game().GameState = gsGameOver;
  ASSERT_TRUE(layer.shows(view));
  gfx::Bitmap picture = session.game().BackBuffer;
  layer.draw(picture, view);
  // The plate's gold rim across the middle, at the line's place.
  EXPECT_EQ(picture.pixel(400, kBoardRankLineY + 1), gfx::rgb(252, 222, 134));
  EXPECT_EQ(picture.pixel(400, kBoardRankLineY), gfx::rgb(16, 16, 24));

  // Nor over a replay's game over (a game watched from the board).
  vendra::Session replaying(testing::startedGame(1, true));
  const std::string text = "vendra-replay 1\ngame test\nseed 1\n";
  replaying.replay(std::make_unique<replay::Reader>(text, "the game on the board"));
  replaying.game().GameState = gsGameOver;
  EXPECT_FALSE(layer.shows(play::LayerView{replaying, {}}));
}

}  // namespace
}  // namespace vendra::board
