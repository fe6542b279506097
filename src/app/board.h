// The board in the window: the board's address from the settings (`board =
// URL`) or `--board URL` for one run; with `board_send = true` each game
// session asks the board for its seed (on the loading thread, at most a
// second), each ended game is sent, its rank line shown on the game-over
// screen, and what was not sent waits in `board-outbox.txt` beside the kept
// games. The player's key is made once and kept in the settings file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "board_client/board_play.h"
#include "keep/store.h"
#include "menus/menu.h"
#include "play/play.h"

namespace vendra::host {

// `vendra --board-top`: the boards of the board `address` names, else the
// settings' `board`; the exit code.
int printBoards(const std::optional<std::string>& address);

// `vendra --leave-board`: the player is deleted on the board (the settings'
// or `address`), then the key is forgotten in the settings and sending
// turned off; the exit code (1, and the key kept, when the board did not
// say it was done).
int leaveBoard(const std::optional<std::string>& address);

// Before anything else reads the settings: when a board is named (the
// settings' `board`, or `address`) and no key the game made is kept, one is
// made and written into the settings file, so that whatever reads the file
// afterwards (the menus, which write it back) has it.
void prepareBoardKey(const std::optional<std::string>& address,
                     const std::function<void(const std::string&)>& say);

class DesktopBoard {
 public:
  using Say = std::function<void(const std::string& message)>;
  // Nothing when no board's address is given (or the one given is not
  // one: said once). `kept` (the kept games' store and folder) outlives it.
  static std::unique_ptr<DesktopBoard> open(const std::optional<std::string>& address,
                                            keep::KeptStore& kept,
                                            const std::filesystem::path& keptFolder, Say say);
  ~DesktopBoard();

  // The game session's seed from the board, waited for at most a second;
  // nothing: the session is played offline, from the clock's seed. Called
  // on the thread that starts the game (first before anything else here).
  std::optional<std::uint32_t> sessionSeed(bool daily);
  // The day's challenge from the menu screen: its seed, waited for at most
  // a second; nothing: no answer (said once), and the game session under
  // way goes on as it was, its board session kept.
  std::optional<std::uint32_t> dailySeed();
  // A game session that begins at once (Restart, Quit to menu): the seed
  // of the session asked for ahead, when one is there; nothing: offline.
  std::optional<std::uint32_t> freshSeed();
  // The board's panels, from the pause menu and the menu screen: opened on
  // the day's board, steered by the menus' commands and the pointer while
  // open; a line chosen is watched (takeWatched()).
  void openPanels();
  bool panelsOpen() const { return board_->screen().isOpen(); }
  void panelCommand(menus::MenuCommand command);
  bool panelPoint(int x, int y) { return board_->screen().point(x, y); }
  void panelDevice(Device device) { board_->screen().steerBy(board::steeringOf(device)); }
  // The replay of a game chosen on the panels, once it came and passed its
  // check: the window watches it, and says so (nothing is asked or sent
  // while watching).
  std::optional<std::string> takeWatched();
  void setWatching(bool on) { board_->setWatching(on); }
  // The watch is over: the fresh game's seed, from the session asked for
  // ahead or one asked anew (at most a second); nothing: offline.
  std::optional<std::uint32_t> seedAfterWatch();
  // Options: the games sent to the board, or not.
  void setSend(bool on) { board_->setSend(on); }
  // Options: leaving the board, asked; its answer once it came (true: the
  // player deleted there, the key forgotten in the settings, sending off).
  void leave() { board_->link().leave(); }
  std::optional<bool> takeLeaveAnswer() { return board_->link().takeLeaveAnswer(); }
  // The store Play keeps its games through.
  keep::KeptStore& store() { return board_->store(); }
  void attach(play::Play& play);
  void detach(play::Play& play) { board_->detach(play); }
  // At each look of the window's loop: the answers taken in, a message
  // said. True when the picture needs drawing again (the rank line came).
  bool frame();

 private:
  DesktopBoard() = default;
  std::int64_t now() const;
  // The seed once `start` is not asking (a second at most), else nothing.
  std::optional<std::uint32_t> waited(const std::function<board::Link::Start()>& start);

  std::unique_ptr<board::BoardPlay> board_;
  Say say_;
  std::string rankLine_;
  std::optional<std::string> watched_;
};

}  // namespace vendra::host
