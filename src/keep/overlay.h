// What the front ends write over the game's picture about kept games, in
// the look of the game's own panels: the best scores on the menu, in the
// part of the picture the menu leaves empty, and where the game just ended
// ranks, under the game-over panel. Always on a copy (play/play.h composes
// it): the game's BackBuffer is never touched.
#pragma once

#include <string>
#include <vector>

#include "game/state.h"
#include "gfx/bitmap.h"
#include "keep/table.h"

namespace vendra::keep {

// Where the menu's table goes: left of the help panel, below the credit
// line's shake and clear of the buttons.
inline constexpr int kBestListX = 20;
inline constexpr int kBestListY = 64;
inline constexpr int kBestListWidth = 560;
inline constexpr int kBestListLineHeight = 22;
// The rank line's top, below the game-over panel (which ends at y 280).
inline constexpr int kRankLineY = 290;

class Overlay {
 public:
  // The menu's table, best first; empty: none.
  void setBestLines(std::vector<BestLine> lines) { bestLines_ = std::move(lines); }
  const std::vector<BestLine>& bestLines() const { return bestLines_; }
  // The line for the game-over screen ("2nd of 3"); empty: none.
  void setRankLine(std::string line) { rankLine_ = std::move(line); }
  const std::string& rankLine() const { return rankLine_; }

  // Whether there is anything to write over the picture of a tick that
  // ended in `state`.
  bool shows(const State& state) const;
  // Writes it over `picture` (a copy of the game's).
  void draw(gfx::Bitmap& picture, const State& state) const;
  // `picture` itself when there is nothing to write, else a copy with the
  // writing.
  const gfx::Bitmap& apply(const State& state, const gfx::Bitmap& picture);

 private:
  std::vector<BestLine> bestLines_;
  std::string rankLine_;
  gfx::Bitmap copy_;
};

}  // namespace vendra::keep
