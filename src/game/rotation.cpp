// Sprite rotation: the plane and the bomb are turned pixel by pixel into
// their targets every tick, first clearing the target, then copying.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/angles.h"
#include "game/game.h"
#include "game/rotations.h"
#include "game/rounding.h"
#include "game/trig.h"

namespace vendra {

void Game::TurnSprite(TurnedSprite& memo, const gfx::Bitmap& Source, gfx::Bitmap& Target,
                      const Rotation& rotation, double Heading) {
  if (memo.holds(Source, Target, Heading)) return;
  const bool clearsAll = TurnedSprite::clearsAll(Target, rotation.fillX, rotation.fillY);
  ClearRotationTarget(Target, rotation.fillX, rotation.fillY);
  CopyRotated(Source, Target, rotation.width, rotation.height, Heading);
  memo.remember(Source, Target, Heading, clearsAll);
}

void Game::ClearRotationTarget(gfx::Bitmap& Target, int FillX, int FillY) {
  gfx::floodFillBorder(Target, FillX, FillY, gfx::kBlack, gfx::kFuchsia);
}

void Game::CopyRotated(const gfx::Bitmap& Source, gfx::Bitmap& Target, int Width, int Height,
                       double Heading) {
  const double h = radians(Heading);
  const double c = trig::cos(h);
  const double s = trig::sin(h);
  // A heading that is no number turns nothing into the target.
  if (!std::isfinite(c) || !std::isfinite(s)) return;
  const int targetWidth = Target.width();
  const int targetHeight = Target.height();
  // A source smaller than its used area gives nothing for the pixels it
  // lacks: those are skipped, so the target keeps what the clearing left.
  const int columns = std::min(Width, Source.width());
  const int rows = std::min(Height, Source.height());
  if (columns <= 0 || rows <= 0) return;
  // Each row's v s and v c, the same products for every column.
  std::vector<double> vs(static_cast<std::size_t>(rows)), vc(vs.size());
  for (int j = 0; j < rows; ++j) {
    const double v = j - kPivotY;
    vs[j] = v * s;
    vc[j] = v * c;
  }
  gfx::Colour* target = Target.row(0);
  const gfx::Colour* source = Source.row(0);
  const int sourceWidth = Source.width();
  for (int i = 0; i < columns; ++i) {
    const double u = i - kPivotX;
    const double uc = u * c;
    const double us = u * s;
    for (int j = 0; j < rows; ++j) {
      // |c| and |s| are at most 1, so the turned offsets stay small.
      const long x = Round(uc - vs[j]) + kTargetPivotX;
      const long y = Round(us + vc[j]) + kTargetPivotY;
      if (x < 0 || y < 0 || x >= targetWidth || y >= targetHeight) continue;
      target[y * targetWidth + x] = source[static_cast<long>(j) * sourceWidth + i];
    }
  }
}

}  // namespace vendra
