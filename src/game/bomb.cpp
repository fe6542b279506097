// The bomb: carried with the plane, falling and nosing over, exploding on
// the ground with a wide blast, and the blast's clock until it is back.
#include <cmath>
#include <cstdlib>

#include "game/game.h"
#include "game/trig.h"
#include "game/wrapping.h"

namespace vendra {

void Game::BombStep() {
  ClearRotationTarget(Bomb.Sprite, 2, 2);

  switch (Bomb.State) {
    case bsCarried:
      Bomb.Heading = Plane.Heading;
      Bomb.X = Plane.X;
      Bomb.Y = Plane.Y;
      break;

    case bsFalling:
      // Nose over towards straight down, the shorter way round.
      if (Bomb.Heading > 270 || Bomb.Heading < 90)
        Bomb.Heading = Bomb.Heading + 1;
      else
        Bomb.Heading = Bomb.Heading - 1;
      if (Bomb.Heading >= 360) Bomb.Heading = Bomb.Heading - 360;
      if (Bomb.Heading < 0) Bomb.Heading = Bomb.Heading + 360;

      Bomb.X = Bomb.X + trig::cos(Bomb.Heading / 57.29) * Bomb.Speed;
      Bomb.Y = Bomb.Y + trig::sin(Bomb.Heading / 57.29) * Bomb.Speed;

      if (Bomb.X > 800) Bomb.X = -10;
      if (Bomb.X < -10) Bomb.X = 800;

      if (Bomb.Y > 545) {
        Bomb.State = bsExploded;
        for (TGun& gun : Guns) {
          if (std::abs(gun.X - Bomb.X - 1) <= 40 && gun.State == 1) {
            gun.Hits = 0;
            Score = wrappingAdd(Score, 20);
            gun.State = 2;
          }
        }
        for (int j = 1; j <= 6; ++j) {
          if (std::abs(Crates[j].X - Bomb.X - 6) <= 40 && Crates[j].State == 1) {
            Crates[j].State = Random(2) + 2;
            Score = wrappingAdd(Score, 7);
          }
          if (std::abs(OilTanks[j].X - Bomb.X - 8) <= 40 && OilTanks[j].State == 1) {
            OilTanks[j].State = Random(2) + 2;
            Score = wrappingAdd(Score, 7);
          }
        }
      }
      break;

    case bsExploded:
      // Y is the blast's clock from here on.
      Bomb.Y = Bomb.Y + 1;
      if (Bomb.Y < 600) {
        const std::int32_t x = static_cast<std::int32_t>(std::lrint(Bomb.X));
        gfx::draw(BackBuffer, wrappingAdd(x, -10), 555, BoomSprites[1]);
        gfx::draw(BackBuffer, wrappingAdd(x, 3), 565, BoomSprites[2]);
      }
      if (Bomb.Y > 700) Bomb.State = bsCarried;
      break;

    default:
      break;
  }

  if (Bomb.State != bsExploded) {
    CopyRotated(BombSprite, Bomb.Sprite, 46, 26, Bomb.Heading);
    gfx::draw(BackBuffer, static_cast<int>(std::lrint(Bomb.X)),
              static_cast<int>(std::lrint(Bomb.Y)), Bomb.Sprite);
  }
}

}  // namespace vendra
