// What the front ends write over the game's picture about kept games, in
// the game's own lettering: the best scores on the menu, in the part of the
// picture the menu leaves empty, and where the game just ended ranks, under
// the game-over panel. Always on a copy (play/play.h composes it): the
// game's BackBuffer is never touched.
#pragma once

#include <string>
#include <vector>

#include "game/state.h"
#include "gfx/bitmap.h"

namespace vendra::keep {

// Where the menu's list goes: left of the help panel, clear of the credit
// line's shake and of the buttons.
inline constexpr int kBestListX = 30;
inline constexpr int kBestListY = 90;
inline constexpr int kBestListLineHeight = 24;
// The rank line's top, below the game-over panel (which ends at y 280).
inline constexpr int kRankLineY = 290;

class Overlay {
 public:
  // The menu's list ("1.  1250  level 3  ..."), best first; empty: none.
  void setBestLines(std::vector<std::string> lines) { bestLines_ = std::move(lines); }
  // The line for the game-over screen ("best score!"); empty: none.
  void setRankLine(std::string line) { rankLine_ = std::move(line); }
  const std::string& rankLine() const { return rankLine_; }
  const std::vector<std::string>& bestLines() const { return bestLines_; }

  // Whether there is anything to write over the picture of a tick that
  // ended in `state`.
  bool shows(const State& state) const;
  // Writes it over `picture` (a copy of the game's).
  void draw(gfx::Bitmap& picture, const State& state) const;
  // `picture` itself when there is nothing to write, else a copy with the
  // writing.
  const gfx::Bitmap& apply(const State& state, const gfx::Bitmap& picture);

 private:
  std::vector<std::string> bestLines_;
  std::string rankLine_;
  gfx::Bitmap copy_;
};

}  // namespace vendra::keep
