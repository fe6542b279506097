// The board beside Play, as a front end sets it up, over a fake transport:
// the session's seed before the game starts, a game played by the bot to
// its game over sent and its rank line on the game-over picture, the
// panels over the picture, a key made once.
#include "board_client/board_play.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board_client/player_key.h"
#include "board_client/words.h"
#include "bot/bot.h"
#include "fake_transport.h"
#include "game/world.h"
#include "pictures/bmp_file.h"
#include "pictures/picture_folder.h"
#include "play/null_ports.h"
#include "session/session.h"
#include "support/test_support.h"

namespace vendra::board {
namespace {

using testing::FakeTransport;

TEST(BoardPlay, AGameFromTheBoardsSeedIsSentAndItsRankShownOverTheGameOverPicture) {
  auto transport = std::make_shared<FakeTransport>();
  play::MemoryStore kept;
  std::string madeKey;
  BoardPlay board(transport, kept, BoardChoices{true, "", "Ann"}, {}, {},
                  [&](const std::string& key) { madeKey = key; });
  EXPECT_TRUE(validPlayerKey(madeKey));

  board.beginSession(false, 0);
  EXPECT_EQ(board.sessionStart(10), Link::Start::asking);
  transport->answer(0, 201, R"({"session": "s1", "token": "token-0123456789abcdef", "seed": 77})");
  ASSERT_EQ(board.sessionStart(20), Link::Start::online);
  EXPECT_EQ(board.seed(), 77u);
  // The name goes once the board knows the player.
  ASSERT_EQ(transport->started.size(), 2u);
  EXPECT_EQ(transport->last().path, "/v1/players/me");
  EXPECT_EQ(transport->last().bearer, madeKey);
  transport->answer(1, 200, R"({"name": "Ann"})");

  auto game = std::make_unique<Game>();
  game->FormCreate(board.seed(), pictureFolder(testing::dataDir()));
  const Game& state = *game;
  auto session = std::make_unique<vendra::Session>(std::move(game));
  session->record("1.0.2", board.seed());
  play::NullScreen screen;
  play::NullSpeaker speaker;
  play::Options options;
  options.keep = play::Options::Keep{pictureFolder(testing::dataDir()), {}, {}};
  play::Play played(std::move(session), play::Ports{screen, speaker, &board.store()},
                    std::move(options));
  board.attach(played);
  bot::Bot bot(5, false);
  for (int tick = 0; tick < 400'000 && state.GameState != gsGameOver; ++tick) {
    bot.act(state, [&](const Input& input) { played.input(input, Device::keyboard); });
    played.tick();
    board.frame(tick);
  }
  ASSERT_EQ(state.GameState, gsGameOver);
  ASSERT_EQ(transport->started.size(), 3u);
  EXPECT_EQ(transport->last().path, "/v1/sessions/s1/games");
  EXPECT_EQ(transport->last().body, kept.games.begin()->second);  // the kept file as it stands
  EXPECT_EQ(board.link().rankLine(), kSendingWords);
  transport->answer(
      2, 201,
      "{\"game\": 4, \"status\": \"accepted\", \"score\": " + std::to_string(state.Score) +
          ", \"level\": 1, \"rank\": 340, \"period\": \"all\"}");
  board.frame(0);
  EXPECT_EQ(board.link().rankLine(), "340th of all time");
  played.tick();
  gfx::saveBmp(screen.last, std::string(VENDRA_BINARY_DIR) + "/board_rank_line.bmp");
  // The line's plate stands on the game-over picture below the kept games' line.
  EXPECT_EQ(screen.last.pixel(400, kBoardRankLineY + 1), gfx::rgb(252, 222, 134));

  // The panels open over the picture; the board asked for both boards.
  board.screen().open("2027-01-03");
  EXPECT_EQ(transport->started.size(), 7u);
  played.redraw();
  EXPECT_EQ(screen.last.pixel(kPanelX + 1, kPanelY + 50), gfx::rgb(252, 222, 134));
  board.screen().close();
  board.detach(played);
}

TEST(BoardPlay, SendingOnAgainAfterLeavingJoinsWithANewKey) {
  auto transport = std::make_shared<FakeTransport>();
  play::MemoryStore kept;
  std::vector<std::string> keys;  // as the front end keeps them: made, forgotten, made
  const std::string first(64, 'a');
  LinkPorts ports;
  ports.forgetKey = [&keys] { keys.push_back(""); };
  BoardPlay board(transport, kept, BoardChoices{true, first, ""}, {}, ports,
                  [&keys](const std::string& key) { keys.push_back(key); });
  EXPECT_TRUE(keys.empty()) << "the kept key is used";
  board.link().leave();
  ASSERT_EQ(transport->started.size(), 1u);
  transport->answer(0, 200, R"({"deleted": true})");
  board.frame(0);
  ASSERT_EQ(board.link().takeLeaveAnswer(), std::optional<bool>(true));
  EXPECT_EQ(keys, std::vector<std::string>{""});
  EXPECT_FALSE(board.link().sending());
  board.setSend(true);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_TRUE(validPlayerKey(keys[1]));
  EXPECT_NE(keys[1], first);
  board.beginSession(false, 10);
  ASSERT_EQ(transport->started.size(), 2u);
  EXPECT_EQ(transport->last().bearer, keys[1]);
}

TEST(BoardPlay, AGameChosenOnThePanelsIsHandedOverOnlyWhenItReplaysHere) {
  vendra::Session recorded(testing::startedGame(3));
  recorded.record("1.0.2", 3);
  for (int i = 0; i < 20; ++i) recorded.tick();
  recorded.finishRecording();
  const std::string good = recorded.takeRecorded();
  std::string otherVersion = good;
  otherVersion.replace(otherVersion.find("1.0.2"), 5, "0.9.0");
  struct Case {
    const char* what;
    std::string replay;
    const char* said;  // on the panel's foot; nullptr: handed over
  } cases[] = {
      {"a sound game", good, nullptr},
      {"garbage", "<html>not a game</html>", "That game does not replay: "},
      {"cut in its header", good.substr(0, 20), "That game does not replay: "},
      {"another version", otherVersion, "That game was played on version 0.9.0 of the game; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto transport = std::make_shared<FakeTransport>();
    play::MemoryStore kept;
    BoardPlay board(transport, kept, BoardChoices{true, std::string(64, 'a'), ""}, {}, {}, {});
    // A game session under way, online: it asks ahead for the next one's
    // session a while after it began, though not while a game is fetched.
    board.beginSession(false, 0);
    transport->answer(0, 201, R"({"session": "s1", "token": "token-0123456789abcdef", "seed": 7})");
    ASSERT_EQ(board.sessionStart(0), Link::Start::online);
    board.screen().open("2027-01-03");
    transport->answer(1, 200,
                      R"({"period": "2027-01-03", "entries": [{"rank": 1, "name": "Ann", )"
                      R"("score": 50, "level": 1, "ticks": 20, "game": "g1"}], "me": null})");
    board.frame(0);
    board.screen().command(BoardScreen::Command::down);
    // Watch is offered and taken only where the front end can play the game.
    EXPECT_EQ(board.screen().panel().footer, kBoardKeysNoWatch);
    board.screen().command(BoardScreen::Command::accept);
    EXPECT_EQ(transport->started.size(), 5u) << "nothing fetched";
    board.canWatch("1.0.2");
    EXPECT_EQ(board.screen().panel().footer, kBoardKeys);
    board.screen().command(BoardScreen::Command::accept);
    ASSERT_EQ(transport->started.size(), 6u);
    EXPECT_EQ(transport->last().path, "/v1/games/g1/replay");
    const std::int64_t due = kAheadDelayMilliseconds;
    board.frame(due);
    EXPECT_EQ(board.screen().panel().footer, "Fetching the game...");
    EXPECT_EQ(transport->started.size(), 6u) << "asked ahead while the game was fetched";
    transport->answer(5, 200, c.replay);
    const std::optional<std::string> handed = board.frame(due);
    EXPECT_EQ(transport->started.size(), 6u);
    if (!c.said) {
      EXPECT_EQ(handed, c.replay);
      EXPECT_FALSE(board.screen().isOpen());
      continue;
    }
    EXPECT_FALSE(handed);
    EXPECT_TRUE(board.screen().isOpen()) << "the panel stays, and says why";
    EXPECT_EQ(board.screen().panel().footer.rfind(c.said, 0), 0u) << board.screen().panel().footer;
    EXPECT_FALSE(board.frame(due));
    ASSERT_EQ(transport->started.size(), 7u) << "the game session under way asks again";
    EXPECT_EQ(transport->last().path, "/v1/sessions");
  }
}

TEST(BoardPlay, WithoutABoardNothingWaitsAndNothingIsSent) {
  play::MemoryStore kept;
  BoardPlay board(nullptr, kept, BoardChoices{true, std::string(64, 'a'), ""}, {}, {}, {});
  board.beginSession(false, 0);
  EXPECT_EQ(board.sessionStart(0), Link::Start::offline);
  kept.write("a.replay", "text");
  EXPECT_EQ(kept.games.size(), 1u);
  EXPECT_FALSE(board.frame(0));
}

}  // namespace
}  // namespace vendra::board
