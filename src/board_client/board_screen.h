// The board's panels as the menus open them: the day's board and the
// all-time board, each its top ten and the player's own lines around their
// rank, asked of the board when opened; Left and Right change boards, Up
// and Down (or the pointer) light a line, Enter watches the lit game (its
// replay fetched), Escape closes. Plain values: the front end hands over the commands and
// draws panel().
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "board_client/client.h"
#include "board_client/panel.h"

namespace vendra::board {

class BoardScreen {
 public:
  enum class Command : std::uint8_t { up, down, left, right, accept, back };
  // What the player steers the panels with, for the words at their foot.
  enum class Steering : std::uint8_t { keys, pad, touch };

  explicit BoardScreen(Client& client) : client_(client) {}

  // Opens on the day's board of `today` ("YYYY-MM-DD", UTC), or the all-time one.
  void open(const std::string& today, bool allTime = false);
  void close();
  bool isOpen() const { return open_; }
  // Whether Enter watches the lit game (where the front end can play it),
  // and what a fetched replay must pass before it is handed over: the
  // problem, else empty (a problem stays on the panel, which stays open).
  using ReplayCheck = std::function<std::string(const std::string& replay)>;
  void setWatchable(bool on, ReplayCheck check = {}) {
    watchable_ = on;
    check_ = std::move(check);
  }

  void steerBy(Steering steering) { steering_ = steering; }

  // Returns true when the command closed the screen.
  bool command(Command command);
  // The pointer (a mouse or a finger) at (x, y) of the picture: the line
  // under it is lit. True when it is on a line, which Enter (or a click
  // there) watches, or on a board's name at the top, which a click there
  // shows.
  bool point(int x, int y);
  // Takes in the answers that came. Once a frame while open.
  void update();
  // The replay of the game chosen to watch, once it came (then the screen
  // is closed): the front end plays it as Watch plays a kept game.
  std::optional<std::string> takeReplay();
  // A game chosen to watch is being fetched ("Fetching the game...").
  bool fetching() const { return watching_.waiting(); }

  // What to draw now.
  BoardPanel panel() const;

 private:
  struct Shown {
    std::string period;
    Pending<Board> top;
    Pending<Board> around;
    std::optional<Board> topBoard;
    std::optional<Board> aroundBoard;
    std::string failure;
  };
  Shown& current() { return boards_[allTime_ ? 1 : 0]; }
  const Shown& current() const { return boards_[allTime_ ? 1 : 0]; }
  void ask(Shown& shown);
  int listedCount() const;

  Client& client_;
  bool open_ = false;
  bool watchable_ = true;
  ReplayCheck check_;
  bool allTime_ = false;
  Shown boards_[2];
  int selected_ = -1;
  int pointedBoard_ = -1;  // the board's name under the pointer, 0 the day's
  Steering steering_ = Steering::keys;
  Pending<std::string> watching_;
  std::string watchFailure_;
  std::optional<std::string> replay_;
};

// The keys the panel's foot names, and the pad's buttons and the taps
// where those steer the panels.
inline constexpr const char* kBoardKeys =
    "Left, Right: the other board   Up, Down, Enter: watch   Escape: back";
inline constexpr const char* kBoardKeysNoWatch = "Left, Right: the other board   Escape: back";
inline constexpr const char* kBoardPad =
    "Left, Right: the other board   Up, Down, A: watch   B: back";
inline constexpr const char* kBoardPadNoWatch = "Left, Right: the other board   B: back";
inline constexpr const char* kBoardTaps = "Tap a line to watch it   Tap outside to go back";
inline constexpr const char* kBoardTapsNoWatch = "Tap outside to go back";

}  // namespace vendra::board
