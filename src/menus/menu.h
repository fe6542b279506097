// The menus we draw over the game's picture: the pause menu (Resume,
// Restart, Options, Quit to menu), the options and the controls. Plain
// values and commands, no platform: a front end hands over what its keys,
// pointer, pad and touches did, and shows the picture drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/panel.h"
#include "menus/settings.h"

namespace vendra::menus {

// What the keyboard's arrows, Enter and Escape, and a pad's d-pad, A and B
// ask of a menu.
enum class MenuCommand : std::uint8_t { up, down, left, right, accept, back };

// What the menu asks of the front end.
enum class MenuRequest : std::uint8_t {
  none,
  resume,      // the pause menu closed: go on playing
  restart,     // end the game under way and start a fresh one at once
  quitToMenu,  // end the game under way, a fresh game's menu
  closed,      // the options opened from the game's menu closed
  board,       // the pause menu closed to show the board's panels
  leaveBoard,  // the player confirmed leaving the board: ask it
};

// Where leaving the board stands, as the front end hears from the board.
enum class Leaving : std::uint8_t {
  no,      // not asked (or asked again after a failure)
  asking,  // asked: the board's answer has not come
  left,    // the board deleted the player: the key is forgotten, sending off
  failed,  // the board could not be reached or would not: nothing forgotten
};

struct MenuReply {
  MenuRequest request = MenuRequest::none;
  bool settingsChanged = false;  // settings() changed: use them, keep them
};

class Menu {
 public:
  enum class Screen : std::uint8_t { pause, options, controls, leave };
  // Every entry of every screen.
  enum class Entry : std::uint8_t {
    resume,
    restart,
    options,
    quit,  // pause
    sound,
    volume,
    fullscreen,
    picture,
    keepGames,
    hitCue,
    name,
    controls,
    back,  // options
    fire,
    bomb,
    up,
    down,
    slower,
    faster,
    pause,
    reset,         // controls
    boardSend,     // options, when the settings name a board
    board,         // pause, likewise: the board's panels
    leaveBoard,    // options, when a board is named and the player has a key or sends
    leaveConfirm,  // leave: what leaving does, said, and chosen
  };

  explicit Menu(Settings settings = {}) : settings_(std::move(settings)) {}

  void openPause();
  // From the game's own menu: Back closes the menu.
  void openOptions();
  void close();
  bool isOpen() const { return open_; }
  Screen screen() const { return screen_; }
  Entry selected() const;
  // Waiting for the key or pad button to give the selected action.
  bool capturing() const { return capturing_; }
  bool editingName() const { return editing_; }

  const Settings& settings() const { return settings_; }
  // The front end changed them (M, F11, the window's size, leaving the
  // board); the entry lit stays lit while it is there.
  void setSettings(const Settings& settings);

  // Whether the front end can leave the board in this run (it has one
  // open): else the options have no such entry. On unless told.
  void allowLeaving(bool on) { leavable_ = on; }
  // What the board answered to leaving, shown on the leave screen.
  void setLeaving(Leaving leaving);
  Leaving leaving() const { return leaving_; }

  MenuReply command(MenuCommand command);
  // A key pressed, before the player's choice of keys applies: the arrows,
  // Enter and Escape steer (whatever they do in play), Backspace rubs out
  // while the name is typed, a key of the pause action resumes, and any
  // key is taken while the controls wait for one.
  MenuReply key(KeyId key);
  // A pad button pressed: the d-pad, A and B steer, Start resumes; any
  // button is taken while the controls wait for one.
  MenuReply pad(PadButton button);
  // Characters typed (UTF-8), for the name: printable ASCII is taken.
  MenuReply text(std::string_view typed);
  // The mouse, or a finger, in picture pixels.
  MenuReply pointerMove(int x, int y);
  // A click or a tap there; beside the pause menu's panel, it goes on
  // playing.
  MenuReply click(int x, int y);

  // One entry as laid out and shown now.
  struct Row {
    Entry entry;
    std::string label;
    std::string value;
    gfx::Rect area;
  };
  std::vector<Row> rows() const;
  gfx::Rect panel() const;
  std::string title() const;
  std::string hint() const;
  // The lines said above the entries (what leaving the board does).
  std::vector<std::string> lines() const;

  // Draws the menu over `picture` (a copy of the game's): dimmed, a panel
  // in the middle, the lit entry as the Start button is lit.
  void draw(gfx::Bitmap& picture) const;

 private:
  const std::vector<Entry>& entries() const;
  MenuReply accept();
  MenuReply back();
  MenuReply adjust(int step);
  void show(Screen screen, Entry selected);
  void select(Entry entry);

  Settings settings_;
  bool open_ = false;
  bool fromPause_ = false;
  Screen screen_ = Screen::pause;
  std::size_t selected_ = 0;
  bool capturing_ = false;
  bool editing_ = false;
  std::string typed_;  // the name as typed so far
  std::string note_;   // a word about the last key refused
  Leaving leaving_ = Leaving::no;
  bool leavable_ = true;
};

// The entry the front end draws on the game's own menu screen, beside
// Start, where the rules draw nothing: it opens the options.
inline constexpr gfx::Rect kOptionsButton{140, 550, 110, 27};
void drawOptionsButton(gfx::Bitmap& picture, bool lit);
// Beside it, with a board to send to: its panels and the day's challenge.
inline constexpr gfx::Rect kBoardButton{260, 550, 90, 27};
inline constexpr gfx::Rect kDailyButton{360, 550, 210, 27};
// One of these entries, olive at rest, brass when lit.
void drawMenuButton(gfx::Bitmap& picture, const gfx::Rect& area, std::string_view label, bool lit);

}  // namespace vendra::menus
