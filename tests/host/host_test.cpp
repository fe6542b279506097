// Tests of the host's parts that need no window: the key table, SDL events
// routed into a real game through its session, and the data folder search.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "app/errors.h"
#include "app/events.h"
#include "app/keys.h"
#include "pictures/data_folder.h"
#include "replay/replay.h"
#include "session/session.h"
#include "support/test_support.h"

namespace vendra::host {
namespace {

using namespace std::chrono_literals;

// ---- the key table ---------------------------------------------------------

TEST(KeyTable, GivesTheSixGameKeysTheirCodes) {
  // Both Ctrl keys share 17, and a modifier held along with a key must not change its code: each
  // row is tried with none, Shift, Ctrl and Alt.
  const struct {
    SDL_Keycode key;
    SDL_Scancode scancode;
    int code;
  } rows[] = {
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17}, {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32}, {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_UP, SDL_SCANCODE_UP, 38},       {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
  };
  for (const auto& row : rows)
    for (Uint16 modifiers : {KMOD_NONE, KMOD_SHIFT, KMOD_CTRL, KMOD_ALT})
      EXPECT_EQ(gameKeyCode(row.key, row.scancode, modifiers), row.code)
          << SDL_GetKeyName(row.key) << " with modifiers " << modifiers;
}

TEST(KeyTable, TabRaisesNothingUnlessCtrlOrAltIsHeld) {
  // Only Ctrl or Alt lets Tab through, as code 9; Shift and the lock keys do not count, but Ctrl
  // together with Shift does.
  const struct {
    Uint16 modifiers;
    bool delivered;
  } rows[] = {
      {KMOD_NONE, false},
      {KMOD_LSHIFT, false},
      {KMOD_CAPS | KMOD_NUM, false},
      {KMOD_LCTRL, true},
      {KMOD_RCTRL, true},
      {KMOD_LALT, true},
      {KMOD_RALT, true},
      {KMOD_LCTRL | KMOD_LSHIFT, true},
  };
  for (const auto& row : rows) {
    const auto code = gameKeyCode(SDLK_TAB, SDL_SCANCODE_TAB, row.modifiers);
    EXPECT_EQ(code.has_value(), row.delivered) << "modifiers " << row.modifiers;
    if (code) {
      EXPECT_EQ(*code, 9);
    }
  }
}

// Every key of SDL's default keyboard: what SDL would report for it.
std::vector<std::pair<SDL_Keycode, SDL_Scancode>> everyKeyOfTheKeyboard() {
  // The dummy video driver gives SDL its default key map without a display.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // EXPECT rather than ASSERT, because a googletest ASSERT returns without a value and so cannot
  // stand in a function that returns the list.
  EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  std::vector<std::pair<SDL_Keycode, SDL_Scancode>> keys;
  for (int scancode = SDL_SCANCODE_UNKNOWN + 1; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    if (key != SDLK_UNKNOWN) keys.emplace_back(key, static_cast<SDL_Scancode>(scancode));
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return keys;
}

TEST(KeyTable, EveryOtherKeyHasACodeOfItsOwnOutsideTheGameKeys) {
  const auto keys = everyKeyOfTheKeyboard();
  // An empty or short key map would let the loops below pass with little tested.
  ASSERT_GT(keys.size(), 200u);
  const std::set<int> gameCodes = {17, 32, 37, 38, 39, 40};
  const std::set<SDL_Keycode> gameKeys = {SDLK_LCTRL, SDLK_RCTRL, SDLK_SPACE, SDLK_LEFT,
                                          SDLK_UP,    SDLK_RIGHT, SDLK_DOWN};
  // Keys that share a code on purpose, as on a desktop form: both Shifts,
  // both Alts, both Ctrls and both Enters. (X bombs by the player's choice
  // of keys, not by its own code.)
  const std::set<std::set<SDL_Keycode>> sharedCodes = {{SDLK_LSHIFT, SDLK_RSHIFT},
                                                       {SDLK_LALT, SDLK_RALT},
                                                       {SDLK_LCTRL, SDLK_RCTRL},
                                                       {SDLK_RETURN, SDLK_KP_ENTER}};
  // Gathers, for each code, the set of keycodes that give it. Two scancodes with the same keycode
  // count once.
  std::map<int, std::set<SDL_Keycode>> keysByCode;
  for (const auto& [key, scancode] : keys) {
    // Tab without Ctrl or Alt gives no code at all, which the assertion after this would take for
    // a failure.
    if (key == SDLK_TAB) continue;
    const auto code = gameKeyCode(key, scancode, KMOD_NONE);
    ASSERT_TRUE(code.has_value()) << SDL_GetKeyName(key);
    if (!gameKeys.contains(key)) {
      EXPECT_FALSE(gameCodes.contains(*code)) << SDL_GetKeyName(key) << " gives " << *code;
    }
    keysByCode[*code].insert(key);
  }
  for (const auto& [code, sharing] : keysByCode)
    if (sharing.size() > 1) {
      // The whole set must match: a third key joining the two Shifts under their code would fail
      // here, as would a pair not listed.
      EXPECT_TRUE(sharedCodes.contains(sharing)) << sharing.size() << " keys share code " << code;
    }
}

// A key missing from SDL's default keyboard, such as a letter of another
// alphabet, still gets a code of its own: none of the game keys' codes and
// none that a key of the default keyboard gives, so it can neither act in
// play nor stand in for another key.
TEST(KeyTable, AKeyTheTableDoesNotKnowStillGetsACodeOfItsOwn) {
  // The key sits where the default keyboard has its semicolon, so simply borrowing the semicolon's
  // code from the scancode would be caught by the loop over the default keys.
  const auto code = gameKeyCode(0x0436, SDL_SCANCODE_SEMICOLON, KMOD_NONE);
  ASSERT_TRUE(code.has_value());
  for (int gameKey : {kKeyCtrl, kKeySpace, kKeyLeft, kKeyUp, kKeyRight, kKeyDown})
    EXPECT_NE(*code, gameKey);
  // With Ctrl held Tab has a code too, so it takes part in the comparison.
  for (const auto& [key, scancode] : everyKeyOfTheKeyboard())
    EXPECT_NE(gameKeyCode(key, scancode, KMOD_CTRL), code) << SDL_GetKeyName(key);
}

// ---- events into a real game ----------------------------------------------

class EventRouting : public ::testing::Test {
 protected:
  // For tests that look at the game alone and not at what the window is asked to do.
  void key(Uint32 type, SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE,
           Uint8 repeat = 0) {
    keyRequest(type, key, scancode, modifiers, repeat);
  }
  WindowRequest keyRequest(Uint32 type, SDL_Keycode key, SDL_Scancode scancode,
                           Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat;
    return send(event);
  }
  // Routes an event; its input goes to the session, as the window does.
  WindowRequest send(const SDL_Event& event) {
    // One event can yield an input for the game, a request to the window, or neither. The session
    // gets the input and the caller the request, so a test can check both sides.
    const Routed routed = router.route(event);
    if (routed.input) session.input(*routed.input);
    return routed.request;
  }
  void motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    send(event);
  }
  // clicks is SDL's count of presses in quick succession: 1 for a single click, 2 for the second
  // press of a double-click.
  void button(Uint32 type, int x, int y, Uint8 clicks = 1, Uint8 which = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    send(event);
  }
  int activeShots() const {
    int count = 0;
    // The slots counted run from 1 to 40; index 0 is not looked at.
    for (int i = 1; i <= 40; ++i) count += game->Projectiles[i].Active != 0;
    return count;
  }

  Session session{testing::startedGame()};
  // Points into the session, so it must be declared after it: members are initialised in the order
  // of their declaration.
  Game* game = &session.game();
  EventRouter router;
};

TEST_F(EventRouting, EveryAutoRepeatOfSpaceFiresAgain) {
  key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
  // The last argument of 1 marks an auto-repeat. It fires like the first press, and each shot
  // costs one point: three shots, score -3.
  key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 1);
  key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 1);
  key(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE);
  EXPECT_EQ(activeShots(), 3);
  EXPECT_EQ(game->Score, -3);
}

TEST_F(EventRouting, EitherCtrlDropsTheBomb) {
  key(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
  key(SDL_KEYDOWN, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL);
  EXPECT_EQ(game->Bomb.State, 1);
  EXPECT_EQ(game->Score, -10);
  // X, P and Pause are keys of their own codes here; the player's choice of
  // keys (play/menus.h) makes X the bomb and P the pause menu.
  EXPECT_EQ(gameKeyCode(SDLK_x, SDL_SCANCODE_X, KMOD_NONE), 'X');
  EXPECT_EQ(gameKeyCode(SDLK_p, SDL_SCANCODE_P, KMOD_NONE), 'P');
  EXPECT_EQ(gameKeyCode(SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE), 19);
}

TEST_F(EventRouting, ArrowsSetAndClearTheirHeldFlags) {
  const struct {
    SDL_Keycode key;
    SDL_Scancode scancode;
    // A pointer to a member of Game, so one loop can read a different flag for each arrow through
    // (*game).*arrow.held.
    bool Game::*held;
  } arrows[] = {{SDLK_LEFT, SDL_SCANCODE_LEFT, &Game::LeftHeld},
                {SDLK_UP, SDL_SCANCODE_UP, &Game::UpHeld},
                {SDLK_RIGHT, SDL_SCANCODE_RIGHT, &Game::RightHeld},
                {SDLK_DOWN, SDL_SCANCODE_DOWN, &Game::DownHeld}};
  for (const auto& arrow : arrows) {
    key(SDL_KEYDOWN, arrow.key, arrow.scancode);
    EXPECT_TRUE((*game).*arrow.held) << SDL_GetKeyName(arrow.key);
    key(SDL_KEYUP, arrow.key, arrow.scancode);
    EXPECT_FALSE((*game).*arrow.held) << SDL_GetKeyName(arrow.key);
  }
}

TEST_F(EventRouting, OnGameOverOtherKeysLeaveButTabAloneDoesNot) {
  const struct {
    SDL_Keycode key;
    SDL_Scancode scancode;
    Uint16 modifiers;
    // Whether the press moves the game from gsGameOver to gsMenu. Space and Up are game keys and
    // stay; Tab leaves only when it has a code, with Ctrl or Alt.
    bool leaves;
  } rows[] = {
      {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, false},
      {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, false},
      {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LCTRL, true},
      {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LALT, true},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, false},
      {SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, false},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, true},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, true},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE, true},
      {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, true},
      {SDLK_q, SDL_SCANCODE_Q, KMOD_NONE, true},
  };
  for (const auto& row : rows) {
    // Set anew for each row, since a row that leaves has put the game in the menu.
    game->GameState = gsGameOver;
    key(SDL_KEYDOWN, row.key, row.scancode, row.modifiers);
    EXPECT_EQ(game->GameState, row.leaves ? gsMenu : gsGameOver)
        << SDL_GetKeyName(row.key) << " with modifiers " << row.modifiers;
  }
}

TEST_F(EventRouting, MotionIsRecordedAlsoOutsideTheWindow) {
  motion(60, 560);
  EXPECT_EQ(game->MouseX, 60);
  EXPECT_EQ(game->MouseY, 560);
  motion(-12, 640);  // dragged out of the window with the button held
  EXPECT_EQ(game->MouseX, -12);
  EXPECT_EQ(game->MouseY, 640);
}

TEST_F(EventRouting, MotionOnAScaledWindowIsInPicturePixels) {
  // Twice the size of the 800 by 600 picture, so positions are halved and rounded down: 121 gives
  // 60 and 1121 gives 560.
  router.setView(PictureView(1600, 1200, 1600, 1200));
  motion(121, 1121);
  EXPECT_EQ(game->MouseX, 60);
  EXPECT_EQ(game->MouseY, 560);
  motion(-1, -3);
  // Rounding goes down below zero as well: -1 / 2 gives -1 and -3 / 2 gives -2. Cutting towards
  // zero would put -1 at 0, a pixel inside the picture.
  EXPECT_EQ(game->MouseX, -1);
  EXPECT_EQ(game->MouseY, -2);
}

TEST_F(EventRouting, OnAFullScreenThePointerAndClicksFollowThePicture) {
  router.setView(PictureView(1920, 1080, 1920, 1080));  // the picture at (560, 240)
  // Shown at its own size, the picture is only shifted: 620 - 560 = 60 and 800 - 240 = 560.
  motion(620, 800);
  EXPECT_EQ(game->MouseX, 60);
  EXPECT_EQ(game->MouseY, 560);
  motion(100, 800);  // on the bar left of the picture
  // 100 - 560: a point on the bar is passed on as it falls, not clamped to the picture's edge.
  EXPECT_EQ(game->MouseX, -460);
  EXPECT_EQ(game->MouseY, 560);

  // Press and release must both be on the picture, which here spans x 560 to 1359 and y 240 to
  // 839. So 1500 is on the right bar and 1000 on the one below.
  const struct {
    const char* what;
    int pressX, pressY, releaseX, releaseY;
    bool click;
  } rows[] = {
      {"pressed and released on the bar", 100, 800, 100, 800, false},
      {"released on the bar", 620, 800, 1500, 800, false},
      {"pressed on the bar", 100, 800, 620, 800, false},
      {"released on the bar below", 620, 800, 620, 1000, false},
      {"on the picture", 960, 540, 960, 540, true},
  };
  for (const auto& row : rows) {
    game->GameState = gsGameOver;
    button(SDL_MOUSEBUTTONDOWN, row.pressX, row.pressY);
    button(SDL_MOUSEBUTTONUP, row.releaseX, row.releaseY);
    EXPECT_EQ(game->GameState, row.click ? gsMenu : gsGameOver) << row.what;
  }

  // Start lights under the pointer and takes its click.
  motion(620, 800);
  // The last row was a real click and left the game in the menu, where Start can be clicked.
  button(SDL_MOUSEBUTTONDOWN, 620, 800);
  button(SDL_MOUSEBUTTONUP, 620, 800);
  EXPECT_EQ(game->GameState, gsLevelIntro);
}

TEST_F(EventRouting, FullscreenAndSoundKeysBelongToTheWindow) {
  const struct {
    const char* what;
    SDL_Keycode key;
    SDL_Scancode scancode;
    Uint16 modifiers;
    WindowRequest request;
  } rows[] = {
      {"F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, WindowRequest::toggleFullscreen},
      {"Shift+F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_LSHIFT, WindowRequest::toggleFullscreen},
      {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, WindowRequest::toggleFullscreen},
      {"AltGr+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT, WindowRequest::toggleFullscreen},
      {"Alt+keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_LALT,
       WindowRequest::toggleFullscreen},
      {"M", SDLK_m, SDL_SCANCODE_M, KMOD_NONE, WindowRequest::toggleMute},
      {"Ctrl+M", SDLK_m, SDL_SCANCODE_M, KMOD_LCTRL, WindowRequest::toggleMute},
  };
  for (const auto& row : rows) {
    // From gsGameOver a key such as Enter leads to the menu, so a state that stays put shows that
    // the key was kept from the game.
    game->GameState = gsGameOver;
    EXPECT_EQ(keyRequest(SDL_KEYDOWN, row.key, row.scancode, row.modifiers), row.request)
        << row.what;
    // Held down, the key repeats without switching back and forth.
    EXPECT_EQ(keyRequest(SDL_KEYDOWN, row.key, row.scancode, row.modifiers, 1), WindowRequest::none)
        << row.what;
    EXPECT_EQ(keyRequest(SDL_KEYUP, row.key, row.scancode), WindowRequest::none) << row.what;
    EXPECT_EQ(game->GameState, gsGameOver) << row.what << " reached the game";
  }
  // Enter alone is the game's, also just after Alt+Enter.
  EXPECT_EQ(keyRequest(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN), WindowRequest::none);
  EXPECT_EQ(game->GameState, gsMenu);
}

TEST_F(EventRouting, ReleasingAWindowKeyLetsTheNextPressThrough) {
  // Alt let go before Enter: the release of Enter is still the window's,
  // and the next Enter is the game's again.
  keyRequest(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  keyRequest(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);
  // Set after the release, so that just the second press of Enter can lead to the menu.
  game->GameState = gsGameOver;
  keyRequest(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
  EXPECT_EQ(game->GameState, gsMenu);
}

TEST_F(EventRouting, PressAndReleaseOverTheWindowClicksStart) {
  motion(60, 560);
  button(SDL_MOUSEBUTTONDOWN, 60, 560);
  EXPECT_EQ(game->GameState, gsMenu) << "the press alone is no click";
  // The release makes the click; the recording test below likewise expects no call for the press.
  button(SDL_MOUSEBUTTONUP, 60, 560);
  EXPECT_EQ(game->GameState, gsLevelIntro);
}

TEST_F(EventRouting, PressesThatAreNoClick) {
  // The picture is 800 wide and starts at row 0, so x 805 and y -1 are just outside. The even
  // click counts stand for presses that complete a double-click.
  const struct {
    const char* what;
    Uint8 buttonPressed;
    Uint8 clicks;
    int releaseX;
    int releaseY;
  } rows[] = {
      {"released beside the window", SDL_BUTTON_LEFT, 1, 805, 560},
      {"released above the window", SDL_BUTTON_LEFT, 1, 60, -1},
      {"the right button", SDL_BUTTON_RIGHT, 1, 60, 560},
      {"the second press of a double-click", SDL_BUTTON_LEFT, 2, 60, 560},
      {"the fourth press of two double-clicks", SDL_BUTTON_LEFT, 4, 60, 560},
  };
  for (const auto& row : rows) {
    game->GameState = gsGameOver;
    button(SDL_MOUSEBUTTONDOWN, 60, 560, row.clicks, row.buttonPressed);
    button(SDL_MOUSEBUTTONUP, row.releaseX, row.releaseY, row.clicks, row.buttonPressed);
    EXPECT_EQ(game->GameState, gsGameOver) << row.what;
  }
}

TEST_F(EventRouting, ADoubleClickClicksOnceAndATripleClickTwice) {
  // Odd presses count and even ones do not: 1 clicks, 2 is swallowed, 3 clicks again. The state is
  // set back before the second press, so staying at gsGameOver shows it did nothing.
  game->GameState = gsGameOver;
  button(SDL_MOUSEBUTTONDOWN, 400, 300, 1);
  button(SDL_MOUSEBUTTONUP, 400, 300, 1);
  EXPECT_EQ(game->GameState, gsMenu);
  game->GameState = gsGameOver;
  button(SDL_MOUSEBUTTONDOWN, 400, 300, 2);
  button(SDL_MOUSEBUTTONUP, 400, 300, 2);
  EXPECT_EQ(game->GameState, gsGameOver);
  button(SDL_MOUSEBUTTONDOWN, 400, 300, 3);
  button(SDL_MOUSEBUTTONUP, 400, 300, 3);
  EXPECT_EQ(game->GameState, gsMenu);
}

TEST_F(EventRouting, AClickOnExitClosesTheGame) {
  motion(740, 560);
  button(SDL_MOUSEBUTTONDOWN, 740, 560);
  button(SDL_MOUSEBUTTONUP, 740, 560);
  EXPECT_TRUE(game->Closed);
}

// ---- events through a recording session ----------------------------------

// A short session of window events and ticks, sent once to a plain session
// and once to a recording one on a twin game: both games end alike, and the
// recording holds exactly the handler calls, at the ticks they came before.
TEST(RecordingEventRouting, TheRecordingKeepsEachCallOnItsWayToTheGame) {
  // The same seed gives both games the same start, so that their states can be compared at the
  // end.
  Session plain(testing::startedGame(7));
  Session recorded(testing::startedGame(7));
  recorded.record("test", 7);
  // A router remembers presses from one event to the next, so each session has its own.
  EventRouter plainRouter;
  EventRouter recordingRouter;

  const auto keyEvent = [](Uint32 type, SDL_Keycode key, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    return event;
  };
  const auto mouseEvent = [](Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    // SDL_Event is a union: motion and button share its memory, so just the part that belongs to
    // the type is filled.
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = x;
      event.motion.y = y;
    } else {
      event.button.button = SDL_BUTTON_LEFT;
      event.button.clicks = 1;
      event.button.x = x;
      event.button.y = y;
    }
    return event;
  };
  struct Step {
    int ticks;  // ticks to run before the event
    SDL_Event event;
  };
  // The waits add up to the ticks expected below: 2 and 1 make 3 at Start, 95 more give 98, then
  // 108, 111, 116 and 136.
  const Step session[] = {
      {2, mouseEvent(SDL_MOUSEMOTION, 60, 560)},
      {0, mouseEvent(SDL_MOUSEBUTTONDOWN, 60, 560)},
      {1, mouseEvent(SDL_MOUSEBUTTONUP, 60, 560)},  // Start
      {95, keyEvent(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN)},
      {10, keyEvent(SDL_KEYUP, SDLK_DOWN, SDL_SCANCODE_DOWN)},
      {0, keyEvent(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11)},  // the window's, not recorded
      {0, keyEvent(SDL_KEYUP, SDLK_F11, SDL_SCANCODE_F11)},
      {3, keyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE)},
      {0, keyEvent(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE)},
      {5, keyEvent(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL)},
      {20, mouseEvent(SDL_MOUSEMOTION, -5, 900)},
  };
  for (const Step& step : session) {
    // The ticks run before the event is routed, in step for both sessions, so an input falls at
    // the same tick in each.
    for (int i = 0; i < step.ticks; ++i) {
      plain.tick();
      recorded.tick();
    }
    const Routed toPlain = plainRouter.route(step.event);
    const Routed toRecorded = recordingRouter.route(step.event);
    EXPECT_EQ(toPlain.input, toRecorded.input);
    EXPECT_EQ(toPlain.request, toRecorded.request);
    if (toPlain.input) plain.input(*toPlain.input);
    if (toRecorded.input) recorded.input(*toRecorded.input);
  }
  EXPECT_TRUE(plain.game().state() == recorded.game().state());
  EXPECT_EQ(recorded.ticks(), 136u);

  // The recording is finished before it is taken. Parsing it again tests the written form too, not
  // just the calls as they were made.
  recorded.finishRecording();
  const replay::Replay replay = replay::parseReplay(recorded.takeRecorded(), "session");
  EXPECT_EQ(replay.seed, 7u);
  EXPECT_EQ(replay.endTick, 136u);
  std::vector<replay::Line> calls;
  for (const replay::Line& line : replay.lines)
    if (line.kind == replay::Line::Kind::input) calls.push_back(line);
  using replay::Line;
  // Eleven events leave eight calls: the mouse press makes none by itself, and F11's press and
  // release belong to the window. Start's click is dated 3, the tick of the release.
  const std::vector<Line> expected = {
      Line::call(2, Input::mouseMove(60, 560)), Line::call(3, Input::click()),
      Line::call(98, Input::keyDown(40)),       Line::call(108, Input::keyUp(40)),
      Line::call(111, Input::keyDown(32)),      Line::call(111, Input::keyUp(32)),
      Line::call(116, Input::keyDown(17)),      Line::call(136, Input::mouseMove(-5, 900)),
  };
  EXPECT_EQ(calls, expected);
}

// ---- the display check and the data folder --------------------------------

TEST(DisplayCheck, RefusesSdlsStandInDrivers) {
  EXPECT_TRUE(isRealDisplayDriver("x11"));
  EXPECT_TRUE(isRealDisplayDriver("wayland"));
  EXPECT_TRUE(isRealDisplayDriver("KMSDRM"));
  EXPECT_FALSE(isRealDisplayDriver("offscreen"));
  EXPECT_FALSE(isRealDisplayDriver("dummy"));
  EXPECT_FALSE(isRealDisplayDriver("evdev"));
  // SDL_GetCurrentVideoDriver returns null while no video driver is running, so null counts as no
  // real display.
  EXPECT_FALSE(isRealDisplayDriver(nullptr));
}

TEST(DataFolder, LooksInTheWorkingDirectoryThenBesideTheProgram) {
  // The path ends in a slash here and not in the last check; both must give the same list, with
  // /opt/vendra as the parent either way.
  const auto candidates = dataFolderCandidates("/opt/vendra/bin/");
  ASSERT_GE(candidates.size(), 3u);
  // A relative path, resolved against the working directory when it is used.
  EXPECT_EQ(candidates[0], std::filesystem::path("Data"));
  EXPECT_EQ(candidates[1], std::filesystem::path("/opt/vendra/bin/Data"));
  EXPECT_EQ(candidates[2], std::filesystem::path("/opt/vendra/Data"));
  EXPECT_EQ(dataFolderCandidates("/opt/vendra/bin"), candidates);
}

TEST(DataFolder, AnInstalledGameLooksBesideItsBinBeforeTheBuildsPrefix) {
  const auto candidates = dataFolderCandidates("/home/player/games/vendra/bin");
  // Working directory, beside the program, its parent, the parent's share/vendra, then the folder
  // fixed at build time: five places, in the order they are tried.
  ASSERT_EQ(candidates.size(), 5u);
  EXPECT_EQ(candidates[3], std::filesystem::path("/home/player/games/vendra/share/vendra/Data"));
  EXPECT_EQ(candidates[4], std::filesystem::path(VENDRA_INSTALLED_DATA_DIR));
  // Without the program's folder only the working directory and the
  // build's prefix are left.
  EXPECT_EQ(dataFolderCandidates({}),
            (std::vector<std::filesystem::path>{"Data", VENDRA_INSTALLED_DATA_DIR}));
}

// Each case in a folder of its own: ctest runs the cases side by side, each
// in a process of its own.
class DataFolderSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root / "build" / "bin");
    std::filesystem::create_directories(root / "work");
    // The search tries a relative Data first, so the working directory must be a folder of the
    // test's own. It belongs to the whole process and is kept here to be put back.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(root / "work");
  }
  // Runs before the fixture's members are destroyed, so the process has left the temporary folder
  // by the time TempDir goes.
  void TearDown() override { std::filesystem::current_path(previous); }
  vendra::testing::TempDir folder;
  const std::filesystem::path root = folder.path();
  std::filesystem::path previous;
};

TEST_F(DataFolderSearch, FindsTheNearestFolder) {
  const auto bin = root / "build" / "bin";
  // Folders are added from the last choice to the first, leaving the earlier ones in place: every
  // new one must win over those already there.
  std::filesystem::create_directories(root / "build" / "Data");
  EXPECT_EQ(findDataFolder(bin), root / "build" / "Data") << "beside the program's parent";
  std::filesystem::create_directories(bin / "Data");
  EXPECT_EQ(findDataFolder(bin), bin / "Data") << "beside the program";
  std::filesystem::create_directories(root / "work" / "Data");
  EXPECT_EQ(findDataFolder(bin), std::filesystem::path("Data")) << "in the working directory";
}

TEST_F(DataFolderSearch, FindsAnInstallationMovedElsewhere) {
  const auto bin = root / "moved" / "usr" / "bin";
  // Neither this bin nor its parent has a Data folder, and the working directory is empty, so the
  // search gets as far as share/vendra.
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(root / "moved" / "usr" / "share" / "vendra" / "Data");
  EXPECT_EQ(findDataFolder(bin), root / "moved" / "usr" / "share" / "vendra" / "Data");
}

TEST_F(DataFolderSearch, AFileNamedDataIsNoFolder) {
  const auto bin = root / "build" / "bin";
  std::filesystem::create_directories(root / "build" / "Data");
  { std::ofstream(root / "work" / "Data") << "not a folder"; }
  // The plain file sits in the first place searched; it is passed over, and the search goes on to
  // the folder beside the program's parent.
  EXPECT_EQ(findDataFolder(bin), root / "build" / "Data");
}

}  // namespace
}  // namespace vendra::host
