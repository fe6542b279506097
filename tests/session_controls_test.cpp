// The controls every front end shares: a stick's dead zone and sectors, the
// pads' mapping onto the game's calls, and pause with its notice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/key_codes.h"
#include "game/menu_buttons.h"
#include "game/world.h"
#include "session/controls.h"
#include "support/test_support.h"

namespace vendra {
namespace {

using testing::startedGame;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The length of the push is tested first: between 0.29 and 0.31 it leaves the dead zone. The angle
// then picks one of eight sectors of 45 degrees centred on the axes and diagonals, so the edges
// lie 22.5 degrees off an axis. NaN counts as 0 on its own axis only, and values beyond the range
// act as its edge, which is why (-inf, inf) is a plain diagonal.
TEST(Stick, DeadZoneAndEightSectors) {
  const struct {
    float x, y;
    unsigned arrows;
  } rows[] = {
      {0, 0, 0},                                 // at rest
      {0.2f, -0.2f, 0},                          // 0.28 from the centre: within the dead zone
      {0.29f, 0, 0},                             //
      {0.31f, 0, kArrowRight},                   // just out of it
      {0, -1, kArrowUp},                         // y grows downwards
      {0, 1, kArrowDown},                        //
      {-1, 0, kArrowLeft},                       //
      {0.7f, 0.7f, kArrowRight | kArrowDown},    // a diagonal holds two
      {-0.5f, -0.5f, kArrowLeft | kArrowUp},     //
      {0.92f, 0.38f, kArrowRight},               // 22.4 degrees off the axis: one
      {0.92f, 0.39f, kArrowRight | kArrowDown},  // 22.97 degrees: two
      {1, 1, kArrowRight | kArrowDown},          // a square gate's corner
      {kNaN, kNaN, 0},                           // an odd pad: no number is the centre
      {kNaN, -1, kArrowUp},                      //
      {kInf, 0, kArrowRight},                    // beyond the range: its edge
      {-kInf, kInf, kArrowLeft | kArrowDown},    //
      {-40000, 0, kArrowLeft},                   // raw counts, not -1..1
  };
  for (const auto& row : rows)
    EXPECT_EQ(stickArrows(row.x, row.y), row.arrows) << row.x << ", " << row.y;
}

TEST(PauseKeys, PAndPauseOnly) {
  EXPECT_TRUE(isPauseKey('P'));
  EXPECT_TRUE(isPauseKey(19));
  // The last code, 1043, has 19 as its low byte, so it would pass if the code were cut to eight
  // bits before the comparison.
  for (int code : {kKeyCtrl, kKeySpace, kKeyUp, int{'O'}, int{'Q'}, 27, 13, 1024 + 19})
    EXPECT_FALSE(isPauseKey(code)) << code;
}

// ---- the mapping ---------------------------------------------------------------

PadState pad(std::initializer_list<PadButton> buttons, float x = 0, float y = 0) {
  PadState state;
  for (PadButton button : buttons) state.press(button);
  state.stickX = x;
  state.stickY = y;
  return state;
}

// Keeps the order of the inputs, so a comparison with the text also checks that releases come
// before presses. No inputs give an empty string.
std::string describe(const std::vector<Input>& inputs) {
  std::string text;
  for (const Input& input : inputs) {
    if (!text.empty()) text += " ";
    switch (input.kind) {
      case Input::Kind::keyDown:
        text += "down " + std::to_string(input.a);
        break;
      case Input::Kind::keyUp:
        text += "up " + std::to_string(input.a);
        break;
      case Input::Kind::mouseMove:
        text += "move " + std::to_string(input.a) + "," + std::to_string(input.b);
        break;
      case Input::Kind::click:
        text += "click";
        break;
    }
  }
  return text;
}

// Each case: looks at the pads one after another, on a screen, with what
// each look must send the game and whether it toggles pause.
struct Look {
  // The pads, `paused` and `screen` go into the update; `inputs` and `togglePause` are what must
  // come out. The defaults mean an unpaused look in play, so a row spells out only what differs.
  std::vector<PadState> pads;
  const char* inputs;
  bool togglePause = false;
  bool paused = false;
  std::int32_t screen = gsPlaying;
};

// The mapping joins all pads, d-pads and sticks into one set of held keys and sends only what
// changed since the look before. With two pads on the bomb, the first to let go therefore sends
// nothing, and "up 17" comes when the second does. A pad missing from the list counts as holding
// nothing.
TEST(PadMapping, EveryLookSendsTheGamesUsualCalls) {
  using enum PadButton;
  // Within a look, releases come first, then presses, in the order up 38, down 40, left 37, right
  // 39, bomb 17, fire 32. The screen matters when A goes down: a Space in play or the intro, a
  // pointer move and a click on the menu, a bare click at game over. Its release follows what was
  // sent then, so a Space still comes up on the menu, while a click has no release.
  const struct {
    const char* what;
    std::vector<Look> looks;
  } cases[] = {
      {"the d-pad presses and lets go of the arrows",
       {{{pad({up})}, "down 38"},
        {{pad({up, right})}, "down 39"},
        {{pad({right})}, "up 38"},
        {{pad({})}, "up 39"},
        {{pad({down, left})}, "down 40 down 37"}}},
      {"the stick: a release before a press when it swings across",
       {{{pad({}, 0, -1)}, "down 38"},
        {{pad({}, 0, -0.95f)}, ""},
        {{pad({}, 0, 1)}, "up 38 down 40"},
        {{pad({}, 0.1f, 0.1f)}, "up 40"}}},
      {"the stick and the d-pad together hold one arrow",
       {{{pad({up}, 0, -1)}, "down 38"}, {{pad({}, 0, -1)}, ""}, {{pad({})}, "up 38"}}},
      {"A fires in play, once a press",
       {{{pad({a})}, "down 32"}, {{pad({a})}, ""}, {{pad({})}, "up 32"}}},
      {"A in the level's intro fires too", {{{pad({a})}, "down 32", false, false, gsLevelIntro}}},
      {"A on the menu: the pointer onto Start and a click, and no release",
       {{{pad({a})}, "move 79,563 click", false, false, gsMenu},
        {{pad({})}, "", false, false, gsLevelIntro}}},
      {"A on the game-over screen: a click",
       {{{pad({a})}, "click", false, false, gsGameOver}, {{pad({})}, "", false, false, gsMenu}}},
      {"a Space pressed in play is let go on the menu",
       {{{pad({a})}, "down 32"}, {{pad({})}, "up 32", false, false, gsMenu}}},
      {"B and X drop the bomb; held together, one press",
       {{{pad({b})}, "down 17"},
        {{pad({b, x})}, ""},
        {{pad({x})}, ""},
        {{pad({})}, "up 17"},
        {{pad({x})}, "down 17"}}},
      {"Start pauses once a press",
       {{{pad({start})}, "", true},
        {{pad({start})}, ""},
        {{pad({})}, ""},
        {{pad({start})}, "", true}}},
      {"a pad that shows up twice presses once and lets go once",
       {{{pad({a, up}), pad({a, up})}, "down 38 down 32"},
        {{pad({a, up}), pad({})}, ""},
        {{pad({}), pad({})}, "up 38 up 32"}}},
      {"two pads: one presses, the other lets go later",
       {{{pad({b}), pad({})}, "down 17"},
        {{pad({b}), pad({b})}, ""},
        {{pad({}), pad({b})}, ""},
        {{pad({}), pad({})}, "up 17"}}},
      {"a pad unplugged while holding lets go",
       {{{pad({left}), pad({a})}, "down 37 down 32"}, {{pad({a})}, "up 37"}, {{}, "up 32"}}},
      {"paused: no presses, releases pass, an arrow still held goes down on resume",
       {{{pad({up})}, "down 38"},
        {{pad({up, down, a, b})}, "", false, true},
        {{pad({down, a, b})}, "up 38", false, true},
        {{pad({down, a, b})}, "down 40"},
        {{pad({})}, "up 40"}}},
      {"paused: a release of a press made before goes through",
       {{{pad({a, b})}, "down 17 down 32"}, {{pad({})}, "up 17 up 32", false, true}}},
      {"an odd pad: buttons beyond the known ones and sticks of no number",
       {{{PadState{0xFFFFFC00u, kNaN, kNaN}}, ""},
        {{PadState{0xFFFFFFFFu, kNaN, kInf}},
         "down 38 down 40 down 37 down 39 down 17 down 32",
         true}}},
  };
  for (const auto& c : cases) {
    // The mapping remembers what is held from look to look, so each case needs a fresh one while
    // its looks must share it.
    PadMapping mapping;
    int n = 0;
    for (const Look& look : c.looks) {
      const PadRequests out = mapping.update(look.pads, look.screen, look.paused);
      EXPECT_EQ(describe(out.inputs), look.inputs) << c.what << ", look " << n;
      EXPECT_EQ(out.togglePause, look.togglePause) << c.what << ", look " << n;
      ++n;
    }
  }
}

TEST(PadMapping, TellsWhichDeviceWasUsed) {
  PadMapping mapping;
  // A finger on the screen arrives as an ordinary pad state, and only this flag tells it from a
  // real pad.
  PadState finger = pad({PadButton::a});
  finger.touch = true;
  EXPECT_FALSE(mapping.update(std::vector{pad({})}, gsPlaying, false).used);
  EXPECT_EQ(mapping.update(std::vector{pad({}), finger}, gsPlaying, false).used, Device::touch);
  // Holding on is no new use; a pad's new press is.
  EXPECT_FALSE(mapping.update(std::vector{pad({}), finger}, gsPlaying, false).used);
  // The finger still holds A, yet the new press is the pad's, so the pad is named. The stick alone
  // counts as a use as well, as the next look shows.
  EXPECT_EQ(mapping.update(std::vector{pad({PadButton::up}), finger}, gsPlaying, false).used,
            Device::pad);
  EXPECT_EQ(mapping.update(std::vector{pad({}, 0.9f, 0)}, gsPlaying, false).used, Device::pad);
}

TEST(PadMapping, AfterTheKeysWereLetGoHeldArrowsArePressedAgainButNotTheBomb) {
  PadMapping mapping;
  const std::vector held{pad({PadButton::up, PadButton::b, PadButton::a})};
  EXPECT_EQ(describe(mapping.update(held, gsPlaying, false).inputs), "down 38 down 17 down 32");
  // Afterwards arrows follow what is held, so Up is sent again at the first look that is not
  // paused. The bomb and Space need a new press, which keeps a held button from dropping or firing
  // by itself on resume.
  mapping.forget();
  EXPECT_EQ(describe(mapping.update(held, gsPlaying, true).inputs), "") << "paused";
  EXPECT_EQ(describe(mapping.update(held, gsPlaying, false).inputs), "down 38");
  EXPECT_EQ(describe(mapping.update(std::vector{pad({})}, gsPlaying, false).inputs), "up 38")
      << "the session let go of the bomb and of Space already";
}

// ---- pause and the controls over a session ------------------------------------------

class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() { session.startClock(TickClock::now()); }
  // Steps the session directly, without waiting for the clock's deadlines.
  void ticks(int count) {
    for (int i = 0; i < count; ++i) session.tick();
  }

  // Members are built in the order they are declared, so the session has to stand before the
  // controls that are constructed from it.
  Session session{startedGame()};
  int changes = 0;  // what the picture shows changed (paused or not)
  Controls controls{session, [this] { ++changes; }};
};

TEST_F(ControlsTest, PauseHoldsTheClockAndSaysWhoPausedIt) {
  ticks(3);
  controls.togglePause(Device::keyboard);
  ASSERT_TRUE(session.paused());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(controls.pausedBy(), Device::keyboard);
  // An hour past the start is far beyond any deadline, yet a paused session must not step. Once
  // resumed, reaching the deadline is enough again.
  EXPECT_FALSE(session.advance(TickClock::now() + std::chrono::hours(1)));
  controls.resume();
  controls.togglePause(Device::pad);
  EXPECT_EQ(controls.pausedBy(), Device::pad);
  controls.togglePause(Device::pad);
  EXPECT_FALSE(session.paused());
  // One change for each of the two pauses and each of the two ways out, resume() and a second
  // toggle.
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(session.advance(session.deadline()));
}

TEST_F(ControlsTest, AClickWhilePausedGoesOnAndNeverReachesTheGame) {
  // The pointer is put on Start before the pause, so if the first click leaked through to the game
  // it would leave the menu. The second click, with no move in between, does so.
  controls.input(Input::mouseMove(60, 560), Device::keyboard);  // over Start
  controls.togglePause(Device::keyboard);
  controls.input(Input::click(), Device::touch);
  EXPECT_FALSE(session.paused());
  EXPECT_EQ(session.game().GameState, gsMenu);
  controls.input(Input::click(), Device::touch);
  EXPECT_EQ(session.game().GameState, gsLevelIntro);
}

TEST_F(ControlsTest, LosingTheFocusPausesAndLetsGoUntilThePlayerGoesOn) {
  controls.input(Input::keyDown(kKeyUp), Device::keyboard);
  controls.pads(std::vector{pad({PadButton::right})});
  ASSERT_TRUE(session.game().UpHeld && session.game().RightHeld);
  // Both the keyboard's Up and the pad's Right are let go, or the plane would go on turning on
  // keys whose release may never arrive. The second loss below must not act as a toggle, which
  // would resume the game.
  controls.focusLost();
  EXPECT_TRUE(session.paused());
  EXPECT_FALSE(session.game().UpHeld || session.game().RightHeld);
  controls.focusLost();  // a second loss changes nothing
  EXPECT_TRUE(session.paused());
  // The pad's Start goes on, and its arrow, still held, is pressed again.
  controls.pads(std::vector{pad({PadButton::right, PadButton::start})});
  EXPECT_FALSE(session.paused());
  // Resuming and pressing Right again both happen within the one pads call. Up stays released,
  // because the keyboard sends its presses as single events and has no held state to read again.
  EXPECT_TRUE(session.game().RightHeld);
  EXPECT_FALSE(session.game().UpHeld);
}

TEST_F(ControlsTest, KeysLostLetsGoWithoutPausingAndThePadsHoldOn) {
  controls.input(Input::keyDown(kKeyUp), Device::keyboard);
  controls.pads(std::vector{pad({PadButton::left})});
  // No pads call follows before the checks, so Left must already be held when keysLost returns and
  // not only after the next look at the pads.
  controls.keysLost();
  EXPECT_FALSE(session.paused());
  EXPECT_FALSE(session.game().UpHeld);
  EXPECT_TRUE(session.game().LeftHeld) << "the pad still holds Left";
}

TEST_F(ControlsTest, APadStartsAGameWithThePointerAndAClickAsAPlayerWould) {
  // Recording starts before the first pad look, so that the pointer move and the click are both in
  // the text.
  session.record("test", 1);
  controls.pads(std::vector{pad({PadButton::a})});
  controls.pads(std::vector{pad({})});
  EXPECT_EQ(session.game().GameState, gsLevelIntro);
  EXPECT_EQ(session.game().MouseX, (kStartButton.left + kStartButton.right) / 2);
  const std::string text = session.takeRecorded();
  // The move must come directly before the click, since the click acts on the position the move
  // left. Both carry 0, as no tick has run.
  EXPECT_NE(text.find("0 move 79 563\n0 click\n"), std::string::npos) << text;
}

TEST_F(ControlsTest, NothingToPauseOnceTheGameHasClosed) {
  controls.input(Input::mouseMove(740, 560), Device::keyboard);  // over Exit
  controls.input(Input::click(), Device::keyboard);
  ASSERT_TRUE(session.closed());
  // Neither a toggle nor a lost focus may pause a closed session, and the listener must not hear
  // of a change that did not happen.
  controls.togglePause(Device::keyboard);
  controls.focusLost();
  EXPECT_FALSE(session.paused());
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace vendra
