// The menus on a Play over the null ports: the pause menu opened by every
// device and closed again, Restart and Quit to menu keeping the game under
// way and starting a fresh one, a remapped key reaching the game as the
// code the rules know, the options from the game's menu screen, and the
// settings kept through their port.
#include "play/menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/key_codes.h"
#include "game/menu_buttons.h"
#include "game/world.h"
#include "gfx/panel.h"
#include "keep/check.h"
#include "play/null_ports.h"
#include "replay/replay.h"
#include "session/session.h"
#include "support/test_support.h"

namespace vendra::play {
namespace {

using vendra::testing::fakePictures;
using vendra::testing::startedGame;

constexpr std::int64_t kNoon = 1'777'636'800'000;

struct Table {
  NullScreen screen;
  NullSpeaker speaker;
  MemoryStore store;
  MemoryRecording recording;
  MemorySettings settingsStore;
  std::vector<std::string> said;
  std::vector<menus::Settings> applied;
  int freshGames = 0;
  int dailyGames = 0;
  std::unique_ptr<Play> play;
  std::unique_ptr<Menus> menus;
  bool boardOpen = false;  // the board's panels, as a front end shows them
  std::vector<menus::MenuCommand> boardCommands;
  std::vector<Device> boardDevices;  // what the panels were told steers them
  // Where the panels' one line lies, as a front end's panels say.
  static constexpr gfx::Rect kBoardLine{60, 140, 680, 22};
  int afterWatch = 0;  // fresh games after a watched one

  // What the board answers to leaving and to the day's challenge asked, as
  // a front end that cannot wait hands them over.
  int leaveAsked = 0;
  std::optional<bool> leaveAnswer;
  int dailyAsked = 0;
  std::optional<std::unique_ptr<Session>> dailyAnswer;

  explicit Table(std::string settingsText = {}, menus::SettingsOverride override = {},
                 std::uint32_t runOn = 0,
                 const std::function<void(Table&, MenuHooks&)>& frontEnd = nullptr) {
    settingsStore.text = std::move(settingsText);
    menus::KeptSettings kept =
        loadSettings(&settingsStore, override, [this](const std::string& m) { said.push_back(m); });
    Options options;
    options.muted = kept.current().muted;
    keep::Keeper::Options keeper("t");
    keeper.checkSlice = 100000;
    keeper.clock = [] { return kNoon; };
    keeper.runOn = runOn;
    options.keep = Options::Keep{
        fakePictures(), [this](keep::Tell, const std::string& m) { said.push_back(m); }, keeper};
    play = std::make_unique<Play>(session(7), Ports{screen, speaker, &store, &recording}, options);
    play->startClock(TickClock::now());
    MenuHooks hooks;
    hooks.freshSession = [this] {
      ++freshGames;
      return session(100 + freshGames);
    };
    hooks.dailySession = [this] {
      ++dailyGames;
      return session(900);
    };
    hooks.apply = [this](const menus::Settings& s) { applied.push_back(s); };
    hooks.say = [this](const std::string& m) { said.push_back(m); };
    hooks.showBoard = [this] { boardOpen = true; };
    hooks.boardOpen = [this] { return boardOpen; };
    hooks.boardCommand = [this](menus::MenuCommand c) {
      boardCommands.push_back(c);
      if (c == menus::MenuCommand::back) boardOpen = false;
    };
    hooks.boardPoint = [](int x, int y) { return kBoardLine.contains(x, y); };
    hooks.boardDevice = [this](Device device) { boardDevices.push_back(device); };
    hooks.sessionAfterWatch = [this] {
      ++afterWatch;
      return session(500 + afterWatch);
    };
    hooks.leaveBoard = [this] { ++leaveAsked; };
    hooks.boardLeft = [this] { return std::exchange(leaveAnswer, std::nullopt); };
    if (frontEnd) frontEnd(*this, hooks);
    menus = std::make_unique<Menus>(*play, &settingsStore, std::move(kept), hooks);
  }
  // The day's challenge as a front end that cannot wait asks it: the
  // answer handed over at a later look.
  static void dailyAskedLater(Table& t, MenuHooks& hooks) {
    hooks.dailySession = nullptr;
    hooks.askDaily = [&t] { return ++t.dailyAsked > 0; };
    hooks.dailyAnswer = [&t] { return std::exchange(t.dailyAnswer, std::nullopt); };
  }
  static std::unique_ptr<Session> session(std::uint32_t seed) {
    auto s = std::make_unique<Session>(startedGame(seed));
    s->record("test", seed);
    return s;
  }
  const Game& game() const { return play->session().game(); }
  void tick(int count = 1) {
    for (int i = 0; i < count; ++i) menus->advanced(play->tick());
  }
  void start() {
    menus->pointerMove(kStartButton.left + 5, kStartButton.top + 5, Device::keyboard);
    tick(2);
    menus->click(Device::keyboard);
    tick(100);
    ASSERT_EQ(game().GameState, gsPlaying);
  }
  bool menuShown() const {
    return std::count(screen.last.pixels().begin(), screen.last.pixels().end(), gfx::look::kNavy) >
           20000;
  }
};

// Opens the pause menu as a player with that device would.
enum class How { escape, pauseKey, padStart, touchPause, focusLost };

void pauseBy(Table& t, How how) {
  PadState pad;
  switch (how) {
    case How::escape:
      t.menus->keyDown(27, Device::keyboard);
      t.menus->keyUp(27);
      return;
    case How::pauseKey:
      t.menus->keyDown('P', Device::keyboard);
      t.menus->keyUp('P');
      return;
    case How::padStart:
    case How::touchPause: {
      pad.touch = how == How::touchPause;
      pad.press(PadButton::start);
      const PadState up{0, 0, 0, pad.touch};
      t.menus->pads(std::span(&pad, 1));
      t.menus->pads(std::span(&up, 1));
      return;
    }
    case How::focusLost:
      t.menus->focusLost();
      return;
  }
}

TEST(PlayMenus, EveryWayOfPausingOpensThePauseMenuAndThePictureStops) {
  for (const How how :
       {How::escape, How::pauseKey, How::padStart, How::touchPause, How::focusLost}) {
    Table t;
    t.start();
    pauseBy(t, how);
    ASSERT_TRUE(t.menus->menuOpen()) << static_cast<int>(how);
    EXPECT_EQ(t.menus->menu().screen(), menus::Menu::Screen::pause);
    EXPECT_TRUE(t.play->session().paused());
    EXPECT_TRUE(t.menuShown()) << "the menu's panel on the screen";
    const std::uint64_t ticks = t.play->session().ticks();
    t.tick(10);
    EXPECT_EQ(t.play->session().ticks(), ticks) << "the game stands still";
    // Escape again goes on (keyboard), as B or Start does (pad).
    if (how == How::padStart || how == How::touchPause)
      pauseBy(t, How::padStart);
    else
      t.menus->keyDown(27, Device::keyboard);
    EXPECT_FALSE(t.menus->menuOpen());
    EXPECT_FALSE(t.play->session().paused());
    t.tick(3);
    EXPECT_EQ(t.play->session().ticks(), ticks + 3);
    EXPECT_FALSE(t.menuShown());
  }
}

TEST(PlayMenus, TheMenuByMouseAndByTouch) {
  Table t;
  t.start();
  pauseBy(t, How::escape);
  // The pointer lights Options; a click there opens them.
  const menus::Menu::Row options = t.menus->menu().rows()[2];
  ASSERT_EQ(options.entry, menus::Menu::Entry::options);
  t.menus->pointerMove(options.area.x + 10, options.area.y + 5, Device::keyboard);
  t.menus->click(Device::keyboard);
  EXPECT_EQ(t.menus->menu().screen(), menus::Menu::Screen::options);
  // A tap on Back, then on Resume.
  for (const auto& row : t.menus->menu().rows())
    if (row.entry == menus::Menu::Entry::back) {
      t.menus->pointerMove(row.area.x + 10, row.area.y + 5, Device::touch);
      t.menus->click(Device::touch);
    }
  ASSERT_EQ(t.menus->menu().screen(), menus::Menu::Screen::pause);
  const menus::Menu::Row resume = t.menus->menu().rows()[0];
  t.menus->pointerMove(resume.area.x + 10, resume.area.y + 5, Device::touch);
  const int score = t.game().Score;
  t.menus->click(Device::touch);
  EXPECT_FALSE(t.menus->menuOpen());
  EXPECT_FALSE(t.play->session().paused());
  EXPECT_EQ(t.game().Score, score) << "the click went to the menu, not to the game";
}

TEST(PlayMenus, APadsAThatChoosesResumeFiresNothing) {
  Table t;
  t.start();
  pauseBy(t, How::padStart);
  const int score = t.game().Score;
  PadState a;
  a.press(PadButton::a);
  t.menus->pads(std::span(&a, 1));
  EXPECT_FALSE(t.menus->menuOpen());
  t.tick(5);
  t.menus->pads(std::span(&a, 1));
  t.tick(5);
  EXPECT_EQ(t.game().Score, score);
  // Pressed again, it fires.
  const PadState none;
  t.menus->pads(std::span(&none, 1));
  t.menus->pads(std::span(&a, 1));
  t.tick(1);
  EXPECT_EQ(t.game().Score, score - 1);
}

TEST(PlayMenus, RestartAndQuitKeepTheGameUnderWayAndStartAFreshOne) {
  for (const bool restart : {true, false}) {
    Table t;
    t.start();
    t.tick(50);
    const int scoreUnderWay = t.game().Score;
    pauseBy(t, How::escape);
    // Down to Restart (1) or Quit to menu (3), then Enter.
    for (int i = 0; i < (restart ? 1 : 3); ++i) t.menus->keyDown(kKeyDown, Device::keyboard);
    t.menus->keyDown(13, Device::keyboard);
    EXPECT_FALSE(t.menus->menuOpen());
    EXPECT_EQ(t.freshGames, 1);
    EXPECT_FALSE(t.play->session().paused());
    EXPECT_EQ(t.play->session().ticks(), 0u) << "a fresh session";
    // Restart presses Start; Quit to menu leaves a fresh game's menu.
    t.tick(1);
    EXPECT_EQ(t.game().GameState, restart ? gsLevelIntro : gsMenu);
    // The game under way was kept as it stood, and replays to it.
    t.tick(5);
    ASSERT_EQ(t.store.games.size(), 1u) << restart;
    const auto& [name, text] = *t.store.games.begin();
    const keep::Verdict verdict = keep::checkKept(text, name, fakePictures());
    ASSERT_TRUE(verdict.good) << verdict.problem;
    EXPECT_EQ(verdict.game.score, scoreUnderWay);
    EXPECT_FALSE(verdict.game.over) << "ended with its session, not in a crash";
  }
}

TEST(PlayMenus, ARemappedKeyGivesTheGameTheCodeTheRulesKnow) {
  Table t("key.fire = F\n");
  t.start();
  const int score = t.game().Score;
  t.menus->keyDown(kKeySpace, Device::keyboard);
  t.menus->keyUp(kKeySpace);
  t.tick();
  EXPECT_EQ(t.game().Score, score) << "Space no longer fires";
  t.menus->keyDown('F', Device::keyboard);
  t.menus->keyUp('F');
  t.tick();
  EXPECT_EQ(t.game().Score, score - 1) << "F fires";
  // The recording holds the code the rules know: "down 32".
  EXPECT_NE(t.recording.text.find(" down 32\n"), std::string::npos);
  EXPECT_EQ(t.recording.text.find(" down 70\n"), std::string::npos);
  // X bombs by the defaults, as Ctrl does.
  t.menus->keyDown('X', Device::keyboard);
  t.tick();
  EXPECT_EQ(t.game().Score, score - 6);
  EXPECT_NE(t.recording.text.find(" down 17\n"), std::string::npos);
}

TEST(PlayMenus, OptionsFromTheGamesMenuAndTheSettingsKept) {
  Table t("volume = 70\ncolour = blue\n");
  t.tick(3);
  ASSERT_EQ(t.game().GameState, gsMenu);
  // The Options entry beside Start, lit under the pointer.
  const gfx::Rect& button = menus::kOptionsButton;
  t.menus->pointerMove(button.x + 10, button.y + 10, Device::keyboard);
  t.tick();
  EXPECT_GT(std::count(t.screen.last.pixels().begin(), t.screen.last.pixels().end(),
                       gfx::look::kBrassBright),
            500);
  const std::string recorded = t.recording.text;
  t.menus->click(Device::keyboard);
  ASSERT_TRUE(t.menus->menuOpen());
  EXPECT_EQ(t.menus->menu().screen(), menus::Menu::Screen::options);
  t.tick();
  EXPECT_EQ(t.recording.text, recorded) << "the click never reached the game";
  // Sound off: the speaker is told, the choice kept, the unknown line too.
  t.menus->keyDown(13, Device::keyboard);
  EXPECT_TRUE(t.speaker.muted);
  EXPECT_NE(t.settingsStore.text.find("muted = true\n"), std::string::npos);
  EXPECT_NE(t.settingsStore.text.find("colour = blue\n"), std::string::npos);
  EXPECT_NE(t.settingsStore.text.find("volume = 70\n"), std::string::npos);
  // The volume down by ten: the front end applies it.
  t.menus->keyDown(kKeyDown, Device::keyboard);
  t.menus->keyDown(kKeyLeft, Device::keyboard);
  ASSERT_FALSE(t.applied.empty());
  EXPECT_EQ(t.applied.back().volume, 60);
  // Escape closes the options and the menu screen goes on.
  t.menus->keyDown(27, Device::keyboard);
  EXPECT_FALSE(t.menus->menuOpen());
  EXPECT_FALSE(t.play->session().paused());
  // Escape on the menu screen opens them again.
  t.menus->keyDown(27, Device::keyboard);
  EXPECT_TRUE(t.menus->menuOpen());
}

TEST(PlayMenus, TheCommandLineIsNotWrittenAndMIsKept) {
  menus::SettingsOverride override;
  override.muted = true;
  Table t("muted = false\n", override);
  EXPECT_TRUE(t.speaker.muted) << "--mute holds for the run";
  t.menus->windowResized(1200, 900);
  t.menus->fullscreenChanged(true);
  EXPECT_NE(t.settingsStore.text.find("muted = false\n"), std::string::npos);
  EXPECT_NE(t.settingsStore.text.find("fullscreen = true\n"), std::string::npos);
  t.menus->toggleMute();
  t.menus->toggleMute();
  EXPECT_TRUE(t.speaker.muted);
  EXPECT_NE(t.settingsStore.text.find("muted = true\n"), std::string::npos) << "M is the player's";
  t.menus.reset();  // the end of the program: the window's last size kept
  EXPECT_NE(t.settingsStore.text.find("window_size = 1200x900\n"), std::string::npos);
}

TEST(PlayMenus, WhatOthersKeepInTheFileMeanwhileStays) {
  Table t("volume = 70\n");
  // The board keeps its key in the file while the game runs.
  t.settingsStore.text += "board_key = abc\n# by hand\n";
  t.menus->toggleMute();
  EXPECT_NE(t.settingsStore.text.find("board_key = abc\n"), std::string::npos)
      << t.settingsStore.text;
  EXPECT_NE(t.settingsStore.text.find("# by hand\n"), std::string::npos);
  EXPECT_NE(t.settingsStore.text.find("muted = true\n"), std::string::npos);
  EXPECT_NE(t.settingsStore.text.find("volume = 70\n"), std::string::npos);
}

TEST(PlayMenus, SendingToTheBoardChosenInTheOptionsIsKept) {
  Table t("board = http://127.0.0.1:1\n");
  t.tick(3);
  t.menus->keyDown(27, Device::keyboard);  // the options, on the game's menu
  ASSERT_TRUE(t.menus->menuOpen());
  for (int i = 0; i < 6; ++i) t.menus->keyDown(kKeyDown, Device::keyboard);
  ASSERT_EQ(t.menus->menu().selected(), menus::Menu::Entry::boardSend);
  t.menus->keyDown(13, Device::keyboard);
  EXPECT_NE(t.settingsStore.text.find("board_send = true\n"), std::string::npos)
      << t.settingsStore.text;
  EXPECT_NE(t.settingsStore.text.find("board = http://127.0.0.1:1\n"), std::string::npos);
}

TEST(PlayMenus, TheMenuScreensBoardAndTodaysChallenge) {
  // Only with a board named and sending on.
  for (const char* text : {"board = http://127.0.0.1:1\n", "board_send = true\n"}) {
    Table off(text);
    off.tick(3);
    off.menus->pointerMove(menus::kBoardButton.x + 5, menus::kBoardButton.y + 5, Device::keyboard);
    off.menus->click(Device::keyboard);
    EXPECT_FALSE(off.boardOpen) << text;
  }
  Table t("board = http://127.0.0.1:1\nboard_send = true\n");
  t.tick(3);
  ASSERT_EQ(t.game().GameState, gsMenu);
  const auto brass = [&t] {
    return std::count(t.screen.last.pixels().begin(), t.screen.last.pixels().end(),
                      gfx::look::kBrassBright);
  };
  t.tick();
  const auto atRest = brass();
  t.menus->pointerMove(menus::kBoardButton.x + 5, menus::kBoardButton.y + 5, Device::keyboard);
  t.tick();
  EXPECT_GT(brass(), atRest + 400) << "Board lit under the pointer";
  const std::string recorded = t.recording.text;
  t.menus->click(Device::keyboard);
  EXPECT_TRUE(t.boardOpen);
  EXPECT_TRUE(t.play->session().paused());
  t.tick();
  EXPECT_EQ(t.recording.text, recorded) << "the click never reached the game";
  EXPECT_LT(brass(), atRest + 100) << "the pointer is the panels' while they are open";
  // Escape closes the panels and the menu screen goes on.
  t.menus->keyDown(27, Device::keyboard);
  EXPECT_FALSE(t.boardOpen);
  EXPECT_FALSE(t.play->session().paused());
  EXPECT_FALSE(t.menus->menuOpen());
  // Today's challenge: a fresh game from the day's session, Start pressed.
  t.menus->pointerMove(menus::kDailyButton.x + 5, menus::kDailyButton.y + 5, Device::keyboard);
  t.menus->click(Device::keyboard);
  EXPECT_EQ(t.dailyGames, 1);
  EXPECT_EQ(t.freshGames, 0);
  t.tick(100);
  EXPECT_EQ(t.game().GameState, gsPlaying);
}

TEST(PlayMenus, TodaysChallengeWhereTheFrontEndCannotWait) {
  Table t("board = http://127.0.0.1:1\nboard_send = true\n", {}, 0, &Table::dailyAskedLater);
  t.tick(3);
  ASSERT_EQ(t.game().GameState, gsMenu);
  const std::string recorded = t.recording.text;
  t.menus->pointerMove(menus::kDailyButton.x + 5, menus::kDailyButton.y + 5, Device::keyboard);
  t.menus->click(Device::keyboard);
  EXPECT_EQ(t.dailyAsked, 1);
  EXPECT_TRUE(t.menus->awaiting());
  EXPECT_TRUE(t.play->session().paused()) << "the menu screen stands still meanwhile";
  // Meanwhile nothing reaches the menu screen: not Start, not Escape.
  t.menus->pointerMove(kStartButton.left + 5, kStartButton.top + 5, Device::keyboard);
  t.menus->click(Device::keyboard);
  t.menus->keyDown(27, Device::keyboard);
  EXPECT_FALSE(t.menus->menuOpen());
  EXPECT_FALSE(t.menus->look()) << "no answer yet";
  EXPECT_EQ(t.recording.text.substr(0, recorded.size()), recorded);
  EXPECT_EQ(t.recording.text.find("click", recorded.size()), std::string::npos);
  // The day's game came: it starts from the Start click, the menu screen's
  // game kept as it stood.
  std::unique_ptr<Session> daily = Table::session(900);
  const Session* came = daily.get();
  t.dailyAnswer = std::move(daily);
  EXPECT_TRUE(t.menus->look());
  EXPECT_FALSE(t.menus->awaiting());
  EXPECT_EQ(&t.play->session(), came);
  t.tick(100);
  EXPECT_EQ(t.game().GameState, gsPlaying);
  EXPECT_EQ(t.freshGames, 0);
  // No answer in time: the menu screen goes on as it was.
  Table none("board = http://127.0.0.1:1\nboard_send = true\n", {}, 0, &Table::dailyAskedLater);
  none.tick(3);
  none.menus->pointerMove(menus::kDailyButton.x + 5, menus::kDailyButton.y + 5, Device::keyboard);
  none.menus->click(Device::keyboard);
  none.menus->focusLost();  // the page hidden meanwhile
  none.dailyAnswer = std::unique_ptr<Session>();
  none.tick();
  EXPECT_FALSE(none.menus->awaiting());
  EXPECT_EQ(none.game().GameState, gsMenu);
  EXPECT_TRUE(none.menus->menuOpen()) << "the focus lost meanwhile pauses once it is over";
}

TEST(PlayMenus, LeavingTheBoardFromTheOptionsAndTheSettingsFollow) {
  Table t("board = http://127.0.0.1:1\nboard_send = true\nboard_key = K123\n");
  t.tick(3);
  t.menus->keyDown(27, Device::keyboard);  // the options, on the game's menu
  const auto choose = [&t](menus::Menu::Entry entry) {
    for (int i = 0; i < 20 && t.menus->menu().selected() != entry; ++i)
      t.menus->keyDown(kKeyDown, Device::keyboard);
    ASSERT_EQ(t.menus->menu().selected(), entry);
    t.menus->keyDown(13, Device::keyboard);
  };
  choose(menus::Menu::Entry::leaveBoard);
  ASSERT_EQ(t.menus->menu().screen(), menus::Menu::Screen::leave);
  choose(menus::Menu::Entry::leaveConfirm);
  EXPECT_EQ(t.leaveAsked, 1);
  EXPECT_TRUE(t.menus->awaiting());
  EXPECT_FALSE(t.menus->look());
  // The board not reached: said on the screen, and nothing forgotten.
  t.leaveAnswer = false;
  EXPECT_TRUE(t.menus->look());
  EXPECT_EQ(t.menus->menu().leaving(), menus::Leaving::failed);
  EXPECT_TRUE(t.menus->settings().boardSend);
  EXPECT_EQ(t.menus->settings().boardKey, "K123");
  // Tried again, and done: the link forgot the key in the file; sending goes off
  // and no later save brings either back.
  choose(menus::Menu::Entry::leaveConfirm);
  EXPECT_EQ(t.leaveAsked, 2);
  t.settingsStore.text = "board = http://127.0.0.1:1\nboard_send = false\n";
  t.leaveAnswer = true;
  t.tick();  // taken in after a tick too
  EXPECT_FALSE(t.menus->awaiting());
  EXPECT_EQ(t.menus->menu().leaving(), menus::Leaving::left);
  EXPECT_FALSE(t.menus->settings().boardSend);
  ASSERT_FALSE(t.applied.empty());
  EXPECT_FALSE(t.applied.back().boardSend);
  t.menus->toggleMute();
  EXPECT_NE(t.settingsStore.text.find("board_send = false\n"), std::string::npos)
      << t.settingsStore.text;
  EXPECT_EQ(t.settingsStore.text.find("K123"), std::string::npos) << t.settingsStore.text;
  t.menus->keyDown(27, Device::keyboard);
  for (const menus::Menu::Row& row : t.menus->menu().rows())
    EXPECT_NE(row.entry, menus::Menu::Entry::leaveBoard);
  // With no board open in this run (the window keeping no games), there
  // is nothing to ask: no such entry.
  Table closed("board = http://127.0.0.1:1\nboard_key = K123\n", {}, 0,
               [](Table&, MenuHooks& hooks) {
                 hooks.leaveBoard = nullptr;
                 hooks.boardLeft = nullptr;
               });
  closed.tick(3);
  closed.menus->keyDown(27, Device::keyboard);
  ASSERT_TRUE(closed.menus->menuOpen());
  for (const menus::Menu::Row& row : closed.menus->menu().rows())
    EXPECT_NE(row.entry, menus::Menu::Entry::leaveBoard);
}

TEST(PlayMenus, TheBoardForOneRunShowsItsOptionsAndIsNeverWritten) {
  menus::SettingsOverride override;
  override.board = "http://127.0.0.1:1";
  Table t("volume = 70\n", override);
  t.tick(3);
  t.menus->keyDown(27, Device::keyboard);
  for (int i = 0; i < 20 && t.menus->menu().selected() != menus::Menu::Entry::boardSend; ++i)
    t.menus->keyDown(kKeyDown, Device::keyboard);
  ASSERT_EQ(t.menus->menu().selected(), menus::Menu::Entry::boardSend);
  t.menus->keyDown(13, Device::keyboard);
  EXPECT_NE(t.settingsStore.text.find("board_send = true\n"), std::string::npos)
      << t.settingsStore.text;
  EXPECT_EQ(t.settingsStore.text.find("127.0.0.1"), std::string::npos) << t.settingsStore.text;
  t.menus.reset();
  EXPECT_EQ(t.settingsStore.text.find("127.0.0.1"), std::string::npos) << t.settingsStore.text;
}

TEST(PlayMenus, ThePauseMenusBoardShowsThePanelsAndTheKeysSteerThem) {
  Table t("board = http://127.0.0.1:1\n");
  t.tick(3);
  t.start();
  t.menus->keyDown(27, Device::keyboard);
  for (int i = 0; i < 2; ++i) t.menus->keyDown(kKeyDown, Device::keyboard);
  ASSERT_EQ(t.menus->menu().selected(), menus::Menu::Entry::board);
  t.menus->keyDown(13, Device::keyboard);
  EXPECT_TRUE(t.boardOpen);
  EXPECT_FALSE(t.menus->menuOpen());
  EXPECT_TRUE(t.play->session().paused());
  // While the panels are open the keys steer them and reach neither the
  // game nor the menus.
  const double heading = t.game().Plane.Heading;
  for (const menus::KeyId key :
       {menus::KeyId(kKeyRight), menus::KeyId(kKeyUp), menus::KeyId(' '), menus::KeyId(27)})
    t.menus->keyDown(key, Device::keyboard);
  EXPECT_EQ(t.boardCommands,
            (std::vector<menus::MenuCommand>{menus::MenuCommand::right, menus::MenuCommand::up,
                                             menus::MenuCommand::back}));
  EXPECT_FALSE(t.boardOpen);
  EXPECT_FALSE(t.menus->menuOpen());
  EXPECT_EQ(t.game().Plane.Heading, heading);
  // A tap closes them too: a touch screen has no Escape.
  t.boardOpen = true;
  t.menus->click(Device::touch);
  EXPECT_FALSE(t.boardOpen);
  EXPECT_TRUE(t.play->session().paused()) << "the tap closed the panels, and the game stays paused";
  // And a pad's button.
  t.boardOpen = true;
  PadState pad;
  pad.press(PadButton::b);
  t.menus->pads(std::span(&pad, 1));
  EXPECT_FALSE(t.boardOpen);
  // Without a board in the settings the pause menu has no such entry.
  Table none;
  none.tick(3);
  none.start();
  none.menus->keyDown(27, Device::keyboard);
  for (const menus::Menu::Row& row : none.menus->menu().rows())
    EXPECT_NE(row.entry, menus::Menu::Entry::board);
}

TEST(PlayMenus, ThePanelsAreToldWhatSteersThem) {
  Table t("board = http://127.0.0.1:1\n");
  t.tick(3);
  t.start();
  // The pause menu and its Board by a pad: the panels open told so.
  const auto press = [&t](PadButton button, bool touch = false) {
    PadState pad;
    pad.touch = touch;
    pad.press(button);
    t.menus->pads(std::span(&pad, 1));
    PadState none;
    none.touch = touch;
    t.menus->pads(std::span(&none, 1));
  };
  press(PadButton::start);
  ASSERT_TRUE(t.menus->menuOpen());
  press(PadButton::down);
  press(PadButton::down);
  ASSERT_EQ(t.menus->menu().selected(), menus::Menu::Entry::board);
  EXPECT_TRUE(t.boardDevices.empty()) << "nothing told while the panels are shut";
  press(PadButton::a);
  ASSERT_TRUE(t.boardOpen);
  ASSERT_FALSE(t.boardDevices.empty());
  EXPECT_EQ(t.boardDevices.back(), Device::pad);
  // Then a finger, the page's touch pad, a key; a mouse moving tells nothing.
  t.menus->pointerMove(100, 100, Device::touch);
  EXPECT_EQ(t.boardDevices.back(), Device::touch);
  t.menus->keyDown(kKeyDown, Device::keyboard);
  EXPECT_EQ(t.boardDevices.back(), Device::keyboard);
  press(PadButton::down, true);
  EXPECT_EQ(t.boardDevices.back(), Device::touch);
  t.menus->keyDown(kKeyDown, Device::keyboard);
  const std::size_t told = t.boardDevices.size();
  t.menus->pointerMove(120, 100, Device::keyboard);
  EXPECT_EQ(t.boardDevices.size(), told);
}

TEST(PlayMenus, ThePanelsLinesAreChosenByPointerAndPad) {
  Table t("board = http://127.0.0.1:1\nboard_send = true\n");
  t.tick(3);
  t.start();
  const std::string recorded = t.recording.text;
  using C = menus::MenuCommand;
  // A click or a tap on a line watches it (the pointer lit it); elsewhere it
  // closes the panels. The pointer over them never reaches the game.
  t.boardOpen = true;
  t.menus->pointerMove(Table::kBoardLine.x + 5, Table::kBoardLine.y + 5, Device::touch);
  t.menus->click(Device::touch);
  t.menus->pointerMove(Table::kBoardLine.x + 5, Table::kBoardLine.y - 5, Device::keyboard);
  t.menus->click(Device::keyboard);
  EXPECT_EQ(t.boardCommands, (std::vector<C>{C::accept, C::back}));
  EXPECT_FALSE(t.boardOpen);
  // A pad: the d-pad steers, A watches, any other button closes.
  t.boardCommands.clear();
  t.boardOpen = true;
  for (const PadButton button : {PadButton::down, PadButton::right, PadButton::a, PadButton::x}) {
    PadState pad;
    pad.press(button);
    t.menus->pads(std::span(&pad, 1));
    const PadState none;
    t.menus->pads(std::span(&none, 1));
  }
  EXPECT_EQ(t.boardCommands, (std::vector<C>{C::down, C::right, C::accept, C::back}));
  t.tick();
  EXPECT_EQ(t.recording.text.find("mouse_move", recorded.size()), std::string::npos)
      << "the pointer over the panels reached the game";
}

// A short game to watch, as the board hands one over: 300 ticks of the menu screen.
std::string aShortGame() {
  Session original(startedGame(7));
  original.record("test", 7);
  for (int i = 0; i < 300; ++i) original.tick();
  original.finishRecording();
  return original.takeRecorded();
}

TEST(PlayMenus, AWatchedGameSaysSoAtTheTopUntilItsEnd) {
  const std::string text = aShortGame();
  Table t("board = http://127.0.0.1:1\nboard_send = true\n");
  t.tick(3);
  auto watched = std::make_unique<Session>(startedGame(7));
  watched->replay(std::make_unique<replay::Reader>(text, "the game on the board"));
  t.menus->watch(std::move(watched));
  t.tick(10);
  // The top rows of a picture, where the line stands.
  const auto top = [](const gfx::Bitmap& picture) {
    return std::vector<gfx::Colour>(picture.pixels().begin(),
                                    picture.pixels().begin() + 48 * picture.width());
  };
  const auto withLine = [&t](Device device) {
    gfx::Bitmap picture = t.game().BackBuffer;
    drawWatchLine(picture, device);
    return picture;
  };
  EXPECT_EQ(top(t.screen.last), top(withLine(Device::keyboard)));
  // Beside the score panel, which shows whole.
  for (int y = 10; y < 46; ++y) {
    for (int x = 10; x < 232; ++x)
      ASSERT_EQ(t.screen.last.pixel(x, y), t.game().BackBuffer.pixel(x, y)) << x << ", " << y;
  }
  // A pad's button that does nothing here: the words become the pad's.
  PadState pad;
  pad.press(PadButton::x);
  t.menus->pads(std::span(&pad, 1));
  t.play->redraw();
  EXPECT_EQ(top(t.screen.last), top(withLine(Device::pad)));
  EXPECT_NE(std::string(watchLineWords(Device::pad)).find("B: back"), std::string::npos);
  EXPECT_EQ(std::string(watchLineWords(Device::touch)).find("Escape"), std::string::npos);
  // At its end the replay's own panel says the rest: the line is gone.
  t.tick(400);
  ASSERT_TRUE(t.play->session().replayOver());
  ASSERT_TRUE(t.menus->watching());
  gfx::Bitmap dimmed = t.game().BackBuffer;
  gfx::dimPicture(dimmed);
  EXPECT_EQ(top(t.screen.last), top(dimmed));
}

TEST(PlayMenus, AWatchedGameRecordsNothingAndEndsInAFreshGame) {
  const std::string text = aShortGame();
  const auto watched = [&text] {
    auto s = std::make_unique<Session>(startedGame(7));
    s->replay(std::make_unique<replay::Reader>(text, "the game on the board"));
    return s;
  };
  struct End {
    const char* how;
    bool atItsEnd;  // the watch ended only once the replay is over
    std::function<void(Menus&)> act;
  };
  const auto padPress = [](PadButton button) {
    return [button](Menus& m) {
      PadState pad;
      pad.press(button);
      m.pads(std::span(&pad, 1));
      const PadState none;
      m.pads(std::span(&none, 1));
    };
  };
  const End ends[] = {
      {"Escape", false, [](Menus& m) { m.keyDown(27, Device::keyboard); }},
      {"pad B", false, padPress(PadButton::b)},
      {"Enter", true, [](Menus& m) { m.keyDown(13, Device::keyboard); }},
      {"a tap", true, [](Menus& m) { m.click(Device::touch); }},
      {"pad A", true, padPress(PadButton::a)},
  };
  for (const End& end : ends) {
    SCOPED_TRACE(end.how);
    Table t("board = http://127.0.0.1:1\nboard_send = true\n");
    t.tick(3);
    t.start();
    t.menus->keyDown(27, Device::keyboard);  // the pause menu, the board's panels over it
    t.menus->keyDown(kKeyDown, Device::keyboard);
    t.menus->keyDown(kKeyDown, Device::keyboard);
    t.menus->keyDown(13, Device::keyboard);
    ASSERT_TRUE(t.boardOpen);
    t.boardOpen = false;  // the game chosen came: the panels close
    const std::size_t keptBefore = t.store.games.size();
    t.menus->watch(watched());
    ASSERT_TRUE(t.menus->watching());
    EXPECT_TRUE(t.play->session().replaying());
    EXPECT_FALSE(t.menus->menuOpen());
    t.tick(100);
    EXPECT_EQ(t.store.games.size(), keptBefore + 1) << "the game under way, kept as it stood";
    const std::string recorded = t.recording.text;
    if (end.atItsEnd) {
      end.act(*t.menus);  // before the end: the watch goes on
      EXPECT_TRUE(t.menus->watching());
      t.tick(250);
      ASSERT_TRUE(t.play->session().replayOver());
      // Neither P nor a key ends it or reaches anything.
      t.menus->keyDown(' ', Device::keyboard);
      EXPECT_TRUE(t.menus->watching());
    }
    EXPECT_EQ(t.recording.text, recorded) << "the watch recorded nothing";
    end.act(*t.menus);
    EXPECT_FALSE(t.menus->watching());
    EXPECT_EQ(t.afterWatch, 1);
    EXPECT_FALSE(t.play->session().replaying());
    EXPECT_EQ(t.game().GameState, gsMenu) << "a fresh game at its menu screen";
    t.tick(300);
    EXPECT_EQ(t.store.games.size(), keptBefore + 1) << "nothing of the watch kept";
  }
}

TEST(PlayMenus, ABadSettingsFileIsOneMessageAndASaveThatFailsOneMore) {
  Table t("volume = loud\nmuted = maybe\n");
  ASSERT_EQ(t.said.size(), 1u);
  EXPECT_NE(t.said[0].find("line 1"), std::string::npos) << t.said[0];
  t.settingsStore.problem = "disk full";
  t.menus->toggleMute();
  t.menus->toggleMute();
  EXPECT_EQ(t.said.size(), 2u) << "said once";
  EXPECT_NE(t.said.back().find("disk full"), std::string::npos);
}

// Start, then the nose down into the ground: the game over.
void crash(Table& t) {
  t.start();
  for (int dive = 0; dive < 10 && t.game().GameState != gsGameOver; ++dive) {
    t.menus->keyDown(kKeyDown, Device::keyboard);
    t.tick(12);
    t.menus->keyUp(kKeyDown);
    for (int i = 0; i < 400 && t.game().GameState != gsGameOver; ++i) t.tick();
  }
  ASSERT_EQ(t.game().GameState, gsGameOver);
}

TEST(PlayKeepRunOn, AKeptGameRunsOnPastItsGameOverOrUntilThePlayerLeaves) {
  // How the game-over screen ends: it runs out, the player leaves it, or
  // leaves it and clicks Start before the next tick.
  enum class End { runsOut, leave, leaveAndStart };
  for (const End end : {End::runsOut, End::leave, End::leaveAndStart}) {
    SCOPED_TRACE(static_cast<int>(end));
    Table t({}, {}, keep::kRunOnTicks);
    crash(t);
    const std::uint64_t over = t.play->session().ticks();
    const int score = t.game().Score;
    t.tick(20);
    EXPECT_TRUE(t.store.games.empty()) << "not yet: the game over runs on";
    if (end == End::runsOut) {
      t.tick(keep::kRunOnTicks);
    } else {
      t.menus->click(Device::keyboard);  // back to the menu
      if (end == End::leaveAndStart) {
        t.menus->pointerMove(kStartButton.left + 5, kStartButton.top + 5, Device::keyboard);
        t.menus->click(Device::keyboard);
      }
      t.tick(1);
    }
    ASSERT_EQ(t.store.games.size(), 1u);
    const auto& [name, text] = *t.store.games.begin();
    const keep::Verdict verdict = keep::checkKept(text, name, fakePictures());
    ASSERT_TRUE(verdict.good) << verdict.problem;
    EXPECT_EQ(verdict.game.score, score)
        << "the game's score, not the run-on's nor the next game's";
    EXPECT_TRUE(verdict.game.over);
    // The file goes on past the game over, up to the last tick on its
    // screen: watching it shows the end.
    const std::uint64_t lastTick = over + (end == End::runsOut ? keep::kRunOnTicks : 20);
    EXPECT_NE(text.find("\n" + std::to_string(lastTick) + " end "), std::string::npos)
        << text.substr(text.size() - 120);
    EXPECT_TRUE(t.play->keeper()->keptGameOver()) << "told to the store as a game that ended";
    if (end == End::leaveAndStart) {
      t.tick(100);
      EXPECT_EQ(t.game().GameState, gsPlaying) << "the next game began";
    }
  }
}

TEST(PlayMenus, AHitShowsARedEdgeOverTheGamesPicture) {
  for (const bool cue : {true, false}) {
    Table t(cue ? "" : "hit_cue = false\n");
    t.start();
    // Up to the top edge, which damages the plane.
    t.play->session().game().Plane.Y = -5;
    bool red = false;
    for (int i = 0; i < 30 && !red; ++i) {
      t.tick();
      const gfx::Colour c = t.screen.last.pixel(0, 300);
      red = (c >> 16) > (c & 0xFF) + 80 &&
            t.screen.last.pixel(0, 300) != t.game().BackBuffer.pixel(0, 300);
    }
    EXPECT_EQ(red, cue);
  }
}

}  // namespace
}  // namespace vendra::play
