// The bomb: carried with the plane, falling and nosing over, exploding on
// the ground with a wide blast, and the blast's clock until it is back.
#include <cmath>

#include "game/angles.h"
#include "game/game.h"
#include "game/ground_hits.h"
#include "game/rotations.h"
#include "game/rounding.h"
#include "game/trig.h"
#include "game/wrapping.h"

namespace vendra {

void Game::BombStep() {
  switch (Bomb.State) {
    case bsCarried:
      Bomb.Heading = Plane.Heading;
      Bomb.X = Plane.X;
      Bomb.Y = Plane.Y;
      break;

    case bsFalling: {
      // Nose over towards straight down, the shorter way round.
      if (Bomb.Heading > 270 || Bomb.Heading < 90)
        Bomb.Heading = Bomb.Heading + 1;
      else
        Bomb.Heading = Bomb.Heading - 1;
      if (Bomb.Heading >= 360) Bomb.Heading = Bomb.Heading - 360;
      if (Bomb.Heading < 0) Bomb.Heading = Bomb.Heading + 360;

      const Turn heading = Memo.turns.of(Bomb.Heading);
      Bomb.X = Bomb.X + heading.cos * Bomb.Speed;
      Bomb.Y = Bomb.Y + heading.sin * Bomb.Speed;

      if (Bomb.X > 800) Bomb.X = -10;
      if (Bomb.X < -10) Bomb.X = 800;

      if (Bomb.Y > 545) {
        Bomb.State = bsExploded;
        Events.add(GameEventKind::bombExploded, Round(Bomb.X), Round(Bomb.Y));
        // The blast destroys a gun whatever its hit points.
        for (TGun& gun : Guns) {
          if (kBombBlast.gun.covers(gun.X, Bomb.X) && gun.State == 1) {
            gun.Hits = 0;
            Score = wrappingAdd(Score, 20);
            gun.State = 2;
            Events.add(GameEventKind::gunDestroyed, gun.X, gun.Y);
          }
        }
        wreckCratesAndOilTanks(*this, Bomb.X, kBombBlast);
      }
      break;
    }

    case bsExploded:
      // Y is the blast's clock from here on.
      Bomb.Y = Bomb.Y + 1;
      if (Bomb.Y < 600) {
        const std::int32_t x = Round(Bomb.X);
        draw(wrappingAdd(x, -10), 555, BoomSprites[1]);
        draw(wrappingAdd(x, 3), 565, BoomSprites[2]);
      }
      if (Bomb.Y > 700) Bomb.State = bsCarried;
      break;

    default:
      break;
  }

  // The turned bomb: its target cleared every tick, then the picture turned
  // into it by the heading as the step left it (unless it already holds
  // that turn); an exploded bomb's target is only cleared.
  if (!DrawsPixels) return;
  if (Bomb.State != bsExploded) {
    TurnSprite(Memo.bombTurn, BombSprite, BombRotated, kBombRotation, Bomb.Heading);
    draw(Round(Bomb.X), Round(Bomb.Y), BombRotated);
  } else {
    ClearRotationTarget(BombRotated, kBombRotation.fillX, kBombRotation.fillY);
  }
}

}  // namespace vendra
