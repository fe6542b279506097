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
  const auto turn = [&](auto round) {
    for (int i = 0; i < columns; ++i) {
      const double u = i - kPivotX;
      const double uc = u * c;
      const double us = u * s;
      const gfx::Colour* column = source + i;
      for (int j = 0; j < rows; ++j) {
        const std::int32_t x = round(uc - vs[j]) + kTargetPivotX;
        const std::int32_t y = round(us + vc[j]) + kTargetPivotY;
        if (static_cast<std::uint32_t>(x) >= static_cast<std::uint32_t>(targetWidth) ||
            static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(targetHeight))
          continue;
        target[static_cast<std::size_t>(y) * targetWidth + x] =
            column[static_cast<std::size_t>(j) * sourceWidth];
      }
    }
  };
  // |c| and |s| are at most 1, so a turned offset is at most |u| + |v|:
  // below 2^30 for any picture the game has, where RoundSmall gives Round's
  // result without its checks.
  if (columns < (1 << 29) && rows < (1 << 29)) {
    turn([](double v) { return RoundSmall(v); });
  } else {
    turn([](double v) { return Round(v); });
  }
}

}  // namespace vendra
