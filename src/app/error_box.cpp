// The program's own error box: layout, picture, input and its window.
#include "app/error_box.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "app/errors.h"
#include "app/icon.h"
#include "gfx/notice.h"
#include "gfx/text.h"

namespace vendra::host {

namespace {

// Lays out, paints and runs a small modal message window. layoutErrorBox() measures the wrapped
// text and fixes the rectangles, drawErrorBox() paints them into a bitmap, and ErrorBoxInput turns
// SDL events into a pressed or dismissed state. showErrorBox() joins the three in its own event
// loop, using one layout for the window's size, the picture and the clicks, so that what is seen
// and what can be clicked agree. A request to end the program is only noted while the box stands,
// and handed on once its window is gone.
constexpr int kMargin = 16;
constexpr int kSignSize = 32;
constexpr int kSignGap = 14;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr int kMinimumWidth = 320;

constexpr gfx::Colour kPanel = gfx::kWhite;
constexpr gfx::Colour kFooter = gfx::rgb(238, 238, 238);
constexpr gfx::Colour kFooterLine = gfx::rgb(208, 208, 208);
constexpr gfx::Colour kSignRed = gfx::rgb(200, 48, 40);
constexpr gfx::Colour kButtonRim = gfx::rgb(112, 112, 112);
constexpr gfx::Colour kButtonRimPressed = gfx::rgb(40, 40, 40);
constexpr gfx::Colour kDefaultRing = gfx::rgb(48, 112, 208);

// The right and bottom edges are exclusive, as in BoxRect::contains(), and a width or height of
// zero paints nothing.
void fillRect(gfx::Bitmap& target, const BoxRect& rect, gfx::Colour colour) {
  for (int y = rect.y; y < rect.y + rect.height; ++y)
    for (int x = rect.x; x < rect.x + rect.width; ++x) target.setPixel(x, y, colour);
}

// The frame lies inside the rectangle, one pixel thick, so frames shrunk by one pixel on each side
// nest without a gap.
void frameRect(gfx::Bitmap& target, const BoxRect& rect, gfx::Colour colour) {
  fillRect(target, {rect.x, rect.y, rect.width, 1}, colour);
  fillRect(target, {rect.x, rect.y + rect.height - 1, rect.width, 1}, colour);
  fillRect(target, {rect.x, rect.y, 1, rect.height}, colour);
  fillRect(target, {rect.x + rect.width - 1, rect.y, 1, rect.height}, colour);
}

// A red disc with a white exclamation mark.
void drawSign(gfx::Bitmap& target, const BoxRect& sign) {
  const double radius = sign.width / 2.0;
  for (int y = 0; y < sign.height; ++y)
    for (int x = 0; x < sign.width; ++x) {
      // Measured from the pixel's middle, which keeps the disc symmetric. With a radius of 16,
      // pixel (0, 15) gives 240.25 + 0.25 and is painted; the corner (0, 0) gives 480.5, above
      // 256, and is not.
      const double dx = x + 0.5 - radius;
      const double dy = y + 0.5 - radius;
      if (dx * dx + dy * dy <= radius * radius) target.setPixel(sign.x + x, sign.y + y, kSignRed);
    }
  // For the sign of 32 pixels the bar takes columns 14 to 17, with 14 free on either side. The
  // stroke fills rows 6 to 18 and the dot rows 22 to 25; these offsets are fixed and do not follow
  // another sign size.
  const int barX = sign.x + sign.width / 2 - 2;
  fillRect(target, {barX, sign.y + 6, 4, 13}, gfx::kWhite);
  fillRect(target, {barX, sign.y + 22, 4, 4}, gfx::kWhite);
}

// Lets a unique_ptr own the window, so that each early return of showErrorBox() destroys it too.
struct WindowCloser {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// Copies the picture to the window; false when the window has no surface.
bool presentBox(SDL_Window* window, const gfx::Bitmap& picture) {
  // Asked for at each drawing, since SDL makes a window's surface invalid when the window is
  // resized. It belongs to the window and must not be freed here.
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target) return false;
  // SDL wraps the bitmap's pixels without copying them, so `picture` has to live until the surface
  // is freed, and freeing it leaves the pixels alone. The const_cast is there for SDL's signature;
  // the blit only reads. The row length is given in bytes, four to a pixel.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<gfx::Colour*>(picture.pixels().data()), picture.width(), picture.height(), 32,
      picture.width() * 4, SDL_PIXELFORMAT_RGB888);
  if (!source) return false;
  SDL_BlitSurface(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  return SDL_UpdateWindowSurface(window) == 0;
}

}  // namespace

ErrorBoxLayout layoutErrorBox(std::string_view message) {
  ErrorBoxLayout layout;
  // More than the box can show in any case; the wrapping ends it with dots.
  constexpr std::size_t kMostShown = 4096;
  // Cutting first bounds the work of wrapping and measuring, however long the message is.
  layout.lines =
      gfx::wrapMessage(message.substr(0, kMostShown), kBoxTextWidth, kBoxMaxLines, gfx::textWidth);
  // An empty message still gets one blank line, so the text height is never zero.
  if (layout.lines.empty()) layout.lines.emplace_back();
  int textWidth = 0;
  for (const std::string& line : layout.lines)
    textWidth = std::max(textWidth, gfx::textWidth(line));
  const int textHeight = static_cast<int>(layout.lines.size()) * gfx::kTextCellHeight;

  layout.sign = {kMargin, kMargin + 2, kSignSize, kSignSize};
  // 16 + 32 + 14 puts the text at 62.
  layout.textX = kMargin + kSignSize + kSignGap;
  // A single line stands level with the sign's middle.
  layout.textY = kMargin + std::max(0, (kSignSize - textHeight) / 2) + 2;
  // Text up to 234 pixels wide leaves the box at its minimum of 320; a full line of 460 gives 62 +
  // 460 + 24 = 546.
  layout.width = std::max(kMinimumWidth, layout.textX + textWidth + kMargin + 8);
  // The taller of sign and text decides. A single line no higher than the sign ends above the
  // sign's bottom at 50, so the button starts at 78 and the box is 118 high.
  const int contentBottom = std::max(layout.sign.y + kSignSize, layout.textY + textHeight);
  layout.okButton = {layout.width - kMargin - kButtonWidth, contentBottom + kMargin + 12,
                     kButtonWidth, kButtonHeight};
  layout.height = layout.okButton.y + kButtonHeight + 12;
  return layout;
}

gfx::Bitmap drawErrorBox(const ErrorBoxLayout& layout, bool okPressed) {
  gfx::Bitmap picture(layout.width, layout.height, kPanel);
  // The 12 is the space layoutErrorBox() leaves above the button inside the footer; change both
  // together, or the footer's line moves against the button.
  const int footerTop = layout.okButton.y - 12;
  fillRect(picture, {0, footerTop, layout.width, layout.height - footerTop}, kFooter);
  fillRect(picture, {0, footerTop, layout.width, 1}, kFooterLine);
  drawSign(picture, layout.sign);
  for (std::size_t i = 0; i < layout.lines.size(); ++i)
    gfx::textOut(picture, layout.textX, layout.textY + static_cast<int>(i) * gfx::kTextCellHeight,
                 layout.lines[i]);

  const BoxRect& ok = layout.okButton;
  // Painted from the outside in: the fill first, since it would cover the rim, then the rim, the
  // ring and, when pressed, one more frame inside the ring.
  fillRect(picture, ok, gfx::kWhite);
  frameRect(picture, ok, okPressed ? kButtonRimPressed : kButtonRim);
  // The ring of the default button, the one Enter presses.
  frameRect(picture, {ok.x + 1, ok.y + 1, ok.width - 2, ok.height - 2}, kDefaultRing);
  if (okPressed) frameRect(picture, {ok.x + 2, ok.y + 2, ok.width - 4, ok.height - 4}, kButtonRim);
  const int labelWidth = gfx::textWidth("OK");
  // Centred in the button; when pressed, the label moves one pixel right and down.
  gfx::textOut(picture, ok.x + (ok.width - labelWidth) / 2 + (okPressed ? 1 : 0),
               ok.y + (ok.height - gfx::kTextCellHeight) / 2 + (okPressed ? 1 : 0), "OK");
  return picture;
}

bool ErrorBoxInput::dismissedBy(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the program also dismisses the box; the flag lets showErrorBox() tell this from a
      // plain OK.
      quit_ = true;
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event != SDL_WINDOWEVENT_CLOSE) return false;
      if (event.window.windowID == box_) return true;
      // 0 stands for no parent and must not match an event that carries no window's id.
      if (parent_ != 0 && event.window.windowID == parent_) {
        quit_ = true;
        return true;
      }
      return false;
    // Keys are not checked for their window, so Enter and Escape close the box even when the
    // parent has the focus.
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE;
    }
    case SDL_MOUSEMOTION:
      // Only the look of the button changes here: dragged off, it shows released, and back over it
      // pressed again, while held_ stays as it was.
      if (event.motion.windowID == box_) over_ = ok_.contains(event.motion.x, event.motion.y);
      return false;
    case SDL_MOUSEBUTTONDOWN:
      // A press beside the button leaves held_ false, so letting go over OK afterwards does not
      // count as a click.
      if (event.button.windowID == box_ && event.button.button == SDL_BUTTON_LEFT) {
        over_ = ok_.contains(event.button.x, event.button.y);
        held_ = over_;
      }
      return false;
    case SDL_MOUSEBUTTONUP:
      // Letting go ends the hold wherever the pointer is, also over another window, so no later
      // release can close the box; only one over OK dismisses it.
      if (event.button.button == SDL_BUTTON_LEFT && held_) {
        held_ = false;
        return event.button.windowID == box_ && ok_.contains(event.button.x, event.button.y);
      }
      return false;
    default:
      return false;
  }
}

bool showErrorBox(const std::string& message, SDL_Window* parent,
                  const std::function<void()>& refreshParent) {
  ErrorBoxLayout layout;
  try {
    layout = layoutErrorBox(message);
  } catch (const std::exception&) {
    return false;  // no lettering: the message stays on stderr only
  }
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (parent) {
    int parentX = 0, parentY = 0, parentWidth = 0, parentHeight = 0;
    SDL_GetWindowPosition(parent, &parentX, &parentY);
    SDL_GetWindowSize(parent, &parentWidth, &parentHeight);
    // Centred over the parent: one at 100 and 800 wide puts a box of 320 at 100 + 240 = 340. A
    // parent smaller than the box gives a negative offset, so the box sticks out evenly.
    x = parentX + (parentWidth - layout.width) / 2;
    y = parentY + (parentHeight - layout.height) / 2;
  }
  // Created hidden, so that the icon and the tie to the parent are set before the player sees it.
  std::unique_ptr<SDL_Window, WindowCloser> box(
      SDL_CreateWindow(kTitle, x, y, layout.width, layout.height, SDL_WINDOW_HIDDEN));
  if (!box) return false;
  // A missing icon is no reason to fail. SDL keeps its own copy, so the surface can be freed at
  // once.
  if (SDL_Surface* icon = makeIconSurface()) {
    SDL_SetWindowIcon(box.get(), icon);
    SDL_FreeSurface(icon);
  }
  if (parent) SDL_SetWindowModalFor(box.get(), parent);
  SDL_ShowWindow(box.get());
  SDL_RaiseWindow(box.get());
  SDL_SetWindowInputFocus(box.get());

  ErrorBoxInput input(SDL_GetWindowID(box.get()), parent ? SDL_GetWindowID(parent) : 0,
                      layout.okButton);
  bool pressed = false;
  // Only the first drawing decides whether the box counts as shown. When it fails, the window is
  // closed and the caller learns that the message was not seen; later failures are passed over.
  if (!presentBox(box.get(), drawErrorBox(layout, pressed))) return false;
  for (;;) {
    SDL_Event event;
    // Waiting failed, but the box was already on the screen, so this is not reported as a box that
    // could not be shown.
    if (!SDL_WaitEvent(&event)) return true;
    if (input.dismissedBy(event)) break;
    // This loop takes the events of the whole program while the box is open, so an uncovered
    // parent has to be redrawn from here; otherwise its picture would stay damaged until the box
    // closes.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      if (event.window.windowID == SDL_GetWindowID(box.get()))
        presentBox(box.get(), drawErrorBox(layout, pressed));
      else if (refreshParent)
        refreshParent();
    }
    // Compared with the state last drawn, so that pointer movement alone does not repaint the box.
    if (input.okPressed() != pressed) {
      pressed = input.okPressed();
      presentBox(box.get(), drawErrorBox(layout, pressed));
    }
  }
  box.reset();
  // Closing the program from the box ends it once the box is gone.
  if (input.quitRequested()) {
    // The event that asked for the end was used up by the loop above, so a new one is queued for
    // the program's own loop. Closing the parent window arrives there as SDL_QUIT too.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  return true;
}

}  // namespace vendra::host
