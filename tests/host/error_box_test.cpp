// Tests of the program's own error box: the layout and picture, and what
// each event does to it.
#include "app/error_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/text.h"

namespace vendra::host {
namespace {

TEST(ErrorBoxLayout, EverythingFitsInsideTheBox) {
  // A short text, a path, one unbroken word of 3000 letters and a text with its own line breaks:
  // the bounds below must hold for each.
  for (const std::string& message :
       {std::string("no display"),
        std::string("Data/zenitka02.bmp: cannot open: No such file or directory"),
        std::string(3000, 'w'), std::string("one\ntwo\nthree\nfour")}) {
    const ErrorBoxLayout layout = layoutErrorBox(message);
    EXPECT_GE(layout.width, 320) << message;
    EXPECT_GE(layout.lines.size(), 1u);
    EXPECT_LE(layout.lines.size(), static_cast<std::size_t>(kBoxMaxLines));
    for (const std::string& line : layout.lines) {
      // Two separate limits: the text column's width, and the box's right edge counted from where
      // the text starts.
      EXPECT_LE(gfx::textWidth(line), kBoxTextWidth) << line;
      EXPECT_LE(layout.textX + gfx::textWidth(line), layout.width) << line;
    }
    const int textBottom =
        layout.textY + static_cast<int>(layout.lines.size()) * gfx::kTextCellHeight;
    EXPECT_LT(textBottom, layout.okButton.y) << "the text stays above the button";
    EXPECT_LE(layout.okButton.x + layout.okButton.width, layout.width);
    EXPECT_LE(layout.okButton.y + layout.okButton.height, layout.height);
    EXPECT_GT(layout.okButton.x, layout.width / 2) << "the button sits on the right";
  }
  EXPECT_GT(layoutErrorBox("one\ntwo\nthree\nfour").height, layoutErrorBox("one").height);
}

TEST(ErrorBoxPicture, ShowsTheSignTheTextAndTheButton) {
  const ErrorBoxLayout layout = layoutErrorBox("Data/bg.bmp: cannot open");
  const gfx::Bitmap picture = drawErrorBox(layout, false);
  // The pixel reads below take their places from the layout, so a picture of another size ends the
  // test here.
  ASSERT_EQ(picture.width(), layout.width);
  ASSERT_EQ(picture.height(), layout.height);
  // The sign's red middle, black ink in the text line and in the button.
  EXPECT_EQ(picture.pixel(layout.sign.x + 4, layout.sign.y + layout.sign.height / 2),
            gfx::rgb(200, 48, 40));
  // Counts the pixels that are exactly kBlack in the rectangle; each comparison adds 0 or 1.
  auto inkIn = [&picture](int x0, int y0, int width, int height) {
    int ink = 0;
    for (int y = y0; y < y0 + height; ++y)
      for (int x = x0; x < x0 + width; ++x) ink += picture.pixel(x, y) == gfx::kBlack;
    return ink;
  };
  EXPECT_GT(inkIn(layout.textX, layout.textY, kBoxTextWidth, gfx::kTextCellHeight), 50);
  const BoxRect& ok = layout.okButton;
  // Two pixels are left off on each side, so a dark rim of the button cannot pass for its label.
  EXPECT_GT(inkIn(ok.x + 2, ok.y + 2, ok.width - 4, ok.height - 4), 20);
  // The pressed button looks different.
  const gfx::Bitmap pressed = drawErrorBox(layout, true);
  int changed = 0;
  for (int y = ok.y; y < ok.y + ok.height; ++y)
    for (int x = ok.x; x < ok.x + ok.width; ++x)
      changed += pressed.pixel(x, y) != picture.pixel(x, y);
  EXPECT_GT(changed, 20);
}

// Feeds hand-made SDL events to one ErrorBoxInput without opening a window. The helpers return
// what dismissedBy says, whether the event ends the box; the input remembers a press between
// events, and each test starts with a new one.
class ErrorBoxEvents : public ::testing::Test {
 protected:
  static constexpr Uint32 kBox = 7;
  static constexpr Uint32 kParent = 3;
  // The far edges are outside: the button covers x 400 to 487 and y 100 to 127, which is why the
  // tests use 399, 487, 127 and 128.
  static constexpr BoxRect kOk{400, 100, 88, 28};

  bool key(SDL_Keycode key, Uint32 window = kBox) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window;
    event.key.keysym.sym = key;
    return input.dismissedBy(event);
  }
  bool button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint32 window = kBox) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window;
    event.button.button = which;
    event.button.x = x;
    event.button.y = y;
    return input.dismissedBy(event);
  }
  // The event sets no button state, so whether the button is held must come from the press sent
  // before.
  bool motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = kBox;
    event.motion.x = x;
    event.motion.y = y;
    return input.dismissedBy(event);
  }
  bool windowEvent(Uint8 what, Uint32 window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = window;
    return input.dismissedBy(event);
  }

  ErrorBoxInput input{kBox, kParent, kOk};
};

TEST_F(ErrorBoxEvents, EnterAndEscapeDismissOtherKeysDoNot) {
  for (SDL_Keycode other : {SDLK_SPACE, SDLK_a, SDLK_TAB, SDLK_LCTRL, SDLK_F11})
    EXPECT_FALSE(key(other)) << SDL_GetKeyName(other);
  EXPECT_TRUE(key(SDLK_RETURN));
  EXPECT_TRUE(key(SDLK_KP_ENTER));
  EXPECT_TRUE(key(SDLK_ESCAPE));
  EXPECT_TRUE(key(SDLK_RETURN, kParent)) << "the game's window is blocked while the box shows";
  EXPECT_FALSE(input.quitRequested());
}

TEST_F(ErrorBoxEvents, AClickOnOkDismisses) {
  EXPECT_FALSE(button(SDL_MOUSEBUTTONDOWN, 410, 110));
  EXPECT_TRUE(input.okPressed());
  EXPECT_FALSE(motion(300, 110));
  EXPECT_FALSE(input.okPressed()) << "the pointer left the button";
  // The last pixel inside, 400 + 88 - 1 and 100 + 28 - 1; coming back with the button still held
  // presses it again.
  EXPECT_FALSE(motion(487, 127));
  EXPECT_TRUE(input.okPressed());
  EXPECT_TRUE(button(SDL_MOUSEBUTTONUP, 487, 127));
}

TEST_F(ErrorBoxEvents, PressesThatAreNoClickOnOk) {
  // A click needs the left button, in the box's window, both pressed and released on the button.
  // The rows share one input, so a press left over from one row would spoil the next.
  const struct {
    const char* what;
    int pressX, pressY, releaseX, releaseY;
    Uint8 which;
    Uint32 window;
  } rows[] = {
      {"released beside the button", 410, 110, 399, 110, SDL_BUTTON_LEFT, kBox},
      {"pressed beside the button", 399, 110, 410, 110, SDL_BUTTON_LEFT, kBox},
      {"released below the button", 410, 110, 410, 128, SDL_BUTTON_LEFT, kBox},
      {"the right button", 410, 110, 410, 110, SDL_BUTTON_RIGHT, kBox},
      {"in the game's window", 410, 110, 410, 110, SDL_BUTTON_LEFT, kParent},
  };
  for (const auto& row : rows) {
    EXPECT_FALSE(button(SDL_MOUSEBUTTONDOWN, row.pressX, row.pressY, row.which, row.window))
        << row.what;
    EXPECT_FALSE(button(SDL_MOUSEBUTTONUP, row.releaseX, row.releaseY, row.which, row.window))
        << row.what;
    EXPECT_FALSE(input.okPressed()) << row.what;
  }
}

TEST_F(ErrorBoxEvents, TheCloseBoxDismissesAndClosingTheGameEndsIt) {
  EXPECT_FALSE(windowEvent(SDL_WINDOWEVENT_EXPOSED, kBox));
  EXPECT_FALSE(windowEvent(SDL_WINDOWEVENT_CLOSE, 99)) << "a window not ours";
  EXPECT_TRUE(windowEvent(SDL_WINDOWEVENT_CLOSE, kBox));
  // Checked between the two closings because the box's own close must not ask to quit, while the
  // parent's, next, must.
  EXPECT_FALSE(input.quitRequested());
  EXPECT_TRUE(windowEvent(SDL_WINDOWEVENT_CLOSE, kParent));
  EXPECT_TRUE(input.quitRequested());

  // A box without a parent, as SDL gives no window the id 0. A new input is needed, since the
  // fixture's has already been asked to quit; SDL_QUIT names no window.
  ErrorBoxInput alone(kBox, 0, kOk);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_TRUE(alone.dismissedBy(quit));
  EXPECT_TRUE(alone.quitRequested());
}

}  // namespace
}  // namespace vendra::host
