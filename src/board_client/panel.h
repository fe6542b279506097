// The board's panels drawn over the game's picture in the game's own look:
// a navy plate with a brass rim, the game's lettering in cream, headings in
// gold; the top ten, then the player's own line among its neighbours, a lit
// entry as the Start button is lit. The picture under it is dimmed, since
// play is stopped while a board is shown.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "board_client/api.h"
#include "gfx/bitmap.h"
#include "gfx/panel.h"

namespace vendra::board {

struct BoardPanel {
  enum class State { loading, failed, shown };
  State state = State::loading;
  std::string title;  // "Today's board", "All time"
  // The names of both boards, drawn side by side at the top in place of
  // the title when given, `board` the one shown (0 the day's).
  std::array<std::string, 2> boards;
  int board = 0;
  std::string message;  // for failed: the one line the failure gave
  std::vector<Entry> top;
  // The player's own line and those beside it; drawn below the top when the
  // player is not among it already.
  std::vector<Entry> around;
  // The lit line, counted over top then around; -1 for none.
  int selected = -1;
  std::string footer;  // the keys, at the foot of the panel
};

// The plate's place on the 800 x 600 picture and its lines' height.
inline constexpr int kPanelX = 50;
inline constexpr int kPanelY = 96;
inline constexpr int kPanelWidth = 700;
inline constexpr int kPanelHeight = 412;
inline constexpr int kPanelLineHeight = 22;
// The most lines of `around` that are drawn.
inline constexpr std::size_t kAroundLines = 3;

// The lines the panel lists, in order: the top, then those of `around` not
// in it (at most kAroundLines); `selected` counts over these.
std::vector<const Entry*> listedEntries(const BoardPanel& panel);

// Where each listed line lies on the picture (the band a lit line fills),
// in listed order; none unless the board is shown.
std::vector<gfx::Rect> entryBands(const BoardPanel& panel);
// The listed line at (x, y) of the picture; -1 for none.
int entryAt(const BoardPanel& panel, int x, int y);

// Where each board's name lies at the top, taking a click or a tap; and
// the board whose name is at (x, y), -1 for none. None without names.
gfx::Rect boardNameBand(int board);
int boardNameAt(const BoardPanel& panel, int x, int y);

// Draws `panel` over `picture`, which is dimmed first.
void drawBoardPanel(gfx::Bitmap& picture, const BoardPanel& panel);

// One line on a small plate of the same look, centred across `picture`
// with its top at `y`: the game-over screen's rank line of the board.
void drawPlateLine(gfx::Bitmap& picture, int y, const std::string& text);

// The text `vendra --board-top` prints for a board: a heading, then one
// line an entry ("  1. Ann          1250  level 3  2:41  2027-01-03 06:49").
std::string boardText(const std::string& heading, const Board& board);

}  // namespace vendra::board
