// The menus, the settings and the player's own keys wired onto a Play: the
// front end hands its keys (as the codes keys have of their own), pointer,
// pads and touches here instead of to the Play, and this turns them into
// the game's calls (a key through the player's choice of keys becomes the
// code the rules know), into the menus' commands, or into the Play's own
// commands. Escape, the pause keys, a pad's Start and the focus lost open
// the pause menu; Escape and the Options entry on the game's menu screen
// open the options. The settings are kept through a port.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "menus/hit_cue.h"
#include "menus/menu.h"
#include "menus/settings.h"
#include "play/play.h"

namespace vendra::play {

// Where the settings' text is kept: the desktop's file, the page's storage.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The text kept, read (what it could not read is in the message).
  virtual menus::SettingsText load() = 0;
  // Keeps `text` whole; the problem, else empty.
  virtual std::string save(const std::string& text) = 0;
};

// Settings in memory, for the tests and the runner.
class MemorySettings : public SettingsStore {
 public:
  menus::SettingsText load() override { return menus::readSettings(text, "settings"); }
  std::string save(const std::string& saved) override {
    ++saves;
    if (!problem.empty()) return problem;
    text = saved;
    return {};
  }
  std::string text;
  std::string problem;  // every save fails with it when set
  int saves = 0;
};

// What the menus ask of the front end beside the Play.
struct MenuHooks {
  // A fresh game as at the program's start (a new FormCreate, the session
  // set up as the front end sets up its first): for Restart and Quit to
  // menu. Nothing: the front end cannot start one, and neither is done.
  std::function<std::unique_ptr<Session>()> freshSession;
  // The settings now: what the front end applies itself (fullscreen, the
  // picture's scaling, the volume, keeping games).
  std::function<void(const menus::Settings&)> apply;
  // A message for the player (stderr): the settings file's faults.
  std::function<void(const std::string&)> say;
  // The board's panels: shown (the pause menu's Board), whether they are
  // open, and a command of the keys while they are (the arrows, Enter,
  // Escape). Nothing: no board.
  std::function<void()> showBoard;
  std::function<bool()> boardOpen;
  std::function<void(menus::MenuCommand)> boardCommand;
  // The pointer over the open panels at (x, y) of the picture: the line
  // under it lit; true when it is on a line (a click there watches it).
  std::function<bool(int x, int y)> boardPoint;
  // What the player steers the panels with (the device of the last key,
  // tap, click or pad button), told as they open and whenever it changes
  // meanwhile: for the words at their foot.
  std::function<void(Device)> boardDevice;
  // The fresh game after a watched one (watch()), as freshSession makes
  // one, its board session asked anew when none was asked ahead. Nothing:
  // the watched game stays at its end.
  std::function<std::unique_ptr<Session>()> sessionAfterWatch;
  // The day's challenge as a fresh game (the board's seed of the day), for
  // the game's menu screen's entry beside Board. Nothing, or nothing
  // returned: no challenge to play, and the menu screen stays.
  std::function<std::unique_ptr<Session>()> dailySession;
  // The day's challenge where the front end cannot wait for the board (the
  // page): asked (false: it cannot be, and the menu screen stays), then the
  // menu screen stands still, its clicks and keys taken, until
  // dailyAnswer() has the day's fresh game, or nothing (no answer in time:
  // the menu screen goes on). dailyAnswer() gives nothing while it waits.
  std::function<bool()> askDaily;
  std::function<std::optional<std::unique_ptr<Session>>()> dailyAnswer;
  // Leaving the board (the options' entry, confirmed): asked of the board;
  // then boardLeft() gives its answer once it came: true when the board
  // deleted the player (the key forgotten, sending off), false when it
  // could not be reached or would not (nothing forgotten). Nothing: no
  // board to leave, and the leave screen says it failed.
  std::function<void()> leaveBoard;
  std::function<std::optional<bool>()> boardLeft;
};

// The settings of a run, read through `store` with the command line's over
// them; a fault is said once through `say`.
menus::KeptSettings loadSettings(SettingsStore* store, const menus::SettingsOverride& override,
                                 const std::function<void(const std::string&)>& say);

// The line at the top while a game on the board is watched (Menus::watch):
// what it is and how to leave it, by the device used last.
std::string_view watchLineWords(Device device);
void drawWatchLine(gfx::Bitmap& picture, Device device);

class Menus {
 public:
  // The Play and the store outlive this.
  Menus(Play& play, SettingsStore* store, menus::KeptSettings settings, MenuHooks hooks);
  ~Menus();
  Menus(const Menus&) = delete;
  Menus& operator=(const Menus&) = delete;

  const menus::Settings& settings() const { return settings_.current(); }
  const menus::Menu& menu() const { return menu_; }
  bool menuOpen() const { return menu_.isOpen(); }

  // ---- platform events in ---------------------------------------------------
  // A key pressed (`repeat`: the key is held and repeats), as the code the
  // key has of its own. False for a key left to the front end: Escape
  // while a replay plays.
  bool keyDown(menus::KeyId key, Device device, bool repeat = false);
  void keyUp(menus::KeyId key);
  // Characters typed, for the name.
  void text(std::string_view typed);
  // The pointer (a mouse or a finger) at (x, y) of the picture; a click or
  // a tap at the pointer.
  void pointerMove(int x, int y, Device device);
  void click(Device device);
  // Every pad's state now.
  void pads(std::span<const PadState> pads);
  // The window lost the keyboard, the page went out of sight.
  void focusLost();
  // M: sound off or on, and the choice kept.
  void toggleMute();
  // The front end changed fullscreen (F11) or the window's size: kept.
  void fullscreenChanged(bool fullscreen);
  void windowResized(int width, int height);

  // After each Play::advance or Play::tick.
  void advanced(const Advanced& result);
  // Whether the menus wait for an answer the front end gives (leaving the
  // board, the day's challenge asked): it looks() again soon, paused or not.
  bool awaiting() const { return leavingAsked_ || dailyAsked_; }
  // At each look of the front end's loop, paused or not: the answers the
  // menus wait for taken in (the picture drawn again). True when one came.
  bool look();

  // A game to watch (a session replaying it, recording nothing) in place
  // of the one under way, which is kept as it stands. Escape or a pad's B
  // (or Back) ends the watch, and at the replay's end Enter, a click, a tap or a
  // pad's A too: then a fresh game (hooks.sessionAfterWatch) takes its place.
  void watch(std::unique_ptr<Session> replaying);
  bool watching() const { return watching_; }

 private:
  class MenuLayer;
  class HitCueLayer;
  class StartButtons;
  class WatchLine;

  void openPause(Device device);
  void openOptions();
  void handle(const menus::MenuReply& reply);
  void changed(const menus::Settings& wanted);
  void save();
  void freshGame(bool pressStart, bool daily = false);
  // A fresh game in place of the game under way, which is kept as it
  // stands, Start pressed or not; nothing: this one goes on.
  void startFresh(std::unique_ptr<Session> fresh, bool pressStart);
  // `next` in place of the session under way, its clock starting now.
  void begin(std::unique_ptr<Session> next);
  void endWatch();
  // The menus wait for the front end: the menu screen's clicks and keys
  // are taken meanwhile.
  bool held() const { return dailyAsked_; }
  bool canPause() const;
  // The game's menu screen's entries for the board: shown (a board named,
  // sending on), and a click on them taken.
  bool boardEntries() const;
  bool startEntryClicked();
  // After a key, click or pad on the board's panels: opened from the menu
  // screen, the screen goes on once they close.
  void boardSteered();
  // The device of a key, click, tap or pad button: the board's panels are
  // told when they are open.
  void used(Device device);

  Play& play_;
  SettingsStore* store_;
  menus::KeptSettings settings_;
  Device device_ = Device::keyboard;  // of the last key, click, tap or pad button
  MenuHooks hooks_;
  menus::Menu menu_;
  menus::KeyRemap remap_;
  menus::HitCue hitCue_;
  int pointerX_ = 0, pointerY_ = 0;
  std::vector<std::uint32_t> padButtons_;  // every pad's buttons at the last look
  std::vector<std::uint32_t> swallowed_;   // held through a fresh game's start
  bool saveFailureSaid_ = false;
  bool unsaved_ = false;         // the window's size, kept when this goes
  bool boardFromStart_ = false;  // the panels were opened from the menu screen
  bool watching_ = false;        // the session replays a game chosen to watch
  bool leavingAsked_ = false;    // the board was asked to let the player go
  bool dailyAsked_ = false;      // the day's challenge was asked for, not yet come
  bool focusLostWhileHeld_ = false;
  std::unique_ptr<MenuLayer> menuLayer_;
  std::unique_ptr<HitCueLayer> hitCueLayer_;
  std::unique_ptr<StartButtons> startButtons_;
  std::unique_ptr<WatchLine> watchLine_;
};

}  // namespace vendra::play
