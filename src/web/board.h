// The board in the page: when the server the page came from is a
// vendra-board (its /v1/ answers), the page's script opens it here before
// the game starts, with what the page keeps in its storage: the settings
// (board_send, board_key, name, as the desktop keeps them in its file; the
// board's address is the page's own origin) and the games not sent yet. Then each
// game the keeper keeps at its game over is sent, the rank line shows on
// the game-over screen, and nothing is asked while the page is hidden.
#pragma once

#include <cstdint>
#include <optional>

#include "keep/store.h"
#include "menus/menu.h"
#include "play/play.h"

namespace vendra::web {

// The store Play keeps its games through: the board's, when the board is
// open, else the page's own.
keep::KeptStore& boardOrPageStore();
// After Play is made, and before it goes.
void boardAttach(play::Play& play);
// At each look at the clock.
void boardFrame();
void boardHidden(bool hidden);
// Options: the games sent, or not.
void boardSend(bool on);
// The board's panels from the pause menu: opened, open, steered.
void boardShowPanels();
bool boardPanelsOpen();
bool boardPanelPoint(int x, int y);
void boardPanelDevice(Device device);
void boardPanelCommand(menus::MenuCommand command);
// A fresh game's seed that cannot wait (Restart, Quit to menu): the
// session asked for ahead, else `clockSeed`.
std::uint32_t boardFreshSeed(std::uint32_t clockSeed);
// Options: leaving the board, asked; its answer once it came (true: the
// player deleted there, the key forgotten in the page's settings).
void boardLeave();
std::optional<bool> boardTakeLeaveAnswer();
// The day's challenge from the menu screen: asked of the board (false:
// there is none to ask), and its answer looked for at each frame: not come
// yet, or come with the day's seed (none: no answer in time, said once,
// and the game session under way goes on as it was).
bool boardAskDaily();
struct DailyAnswer {
  bool came = false;
  std::optional<std::uint32_t> seed;
};
DailyAnswer boardDailyAnswer();
// A replay is watched (a game on the board, a kept one): nothing is asked
// of the board or sent meanwhile.
void boardWatching();
// The watch is over and a fresh game follows: its session is the one asked
// for ahead, or one asked anew, then boardSessionSeed() at each look.
void boardBeginFresh();
// The seed of the game session begun last: -2 while the board is asked (at
// most a second), -1 for none (played offline), else the seed.
double boardSessionSeed();

}  // namespace vendra::web
