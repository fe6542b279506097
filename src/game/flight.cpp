// The flight model: the held arrows turn the plane and change its speed,
// and the plane step moves it.
#include <cmath>

#include "game/angles.h"
#include "game/game.h"
#include "game/rotations.h"
#include "game/rounding.h"
#include "game/trig.h"
#include "game/wrapping.h"

namespace vendra {

void Game::ApplyControls() {
  if (UpHeld) Plane.Heading = Plane.Heading - 2;
  if (DownHeld) Plane.Heading = Plane.Heading + 2;
  if (LeftHeld) Plane.Speed = Plane.Speed - 0.1;
  if (RightHeld) Plane.Speed = Plane.Speed + 0.1;
  if (!(Plane.Speed >= 4.0)) Plane.Speed = 4.0;
  if (Plane.Speed > 6.5) Plane.Speed = 6.5;
  if (Plane.Heading >= 360) Plane.Heading = Plane.Heading - 360;
  if (Plane.Heading < 0) Plane.Heading = Plane.Heading + 360;
}

void Game::PlaneStep() {
  // The tick's velocity, also used by the guns' aim later in this tick.
  const Turn heading = Memo.turns.of(Plane.Heading);
  vx = heading.cos * Plane.Speed;
  vy = heading.sin * Plane.Speed;
  Plane.X = Plane.X + vx;
  Plane.Y = Plane.Y + vy;

  // Damage jitter: a whole number of degrees from -Damage to +Damage.
  if (Plane.Damage > 0) {
    const std::int32_t r = Random(wrappingAdd(wrappingAdd(Plane.Damage, Plane.Damage), 1));
    Plane.Heading = Plane.Heading + (r - Plane.Damage);
  }

  // Above the top edge: pushed back, damaged, charged, and turned away by
  // the heading as the jitter left it, before it is normalised.
  if (Plane.Y < 0) {
    Plane.Y = Plane.Y + 10;
    Plane.Damage = wrappingAdd(Plane.Damage, 1);
    Score = wrappingAdd(Score, -2);
    Events.add(GameEventKind::planeHit, Round(Plane.X), Round(Plane.Y));
    if (Plane.Heading > 270 || Plane.Heading < 90)
      Plane.Heading = Plane.Heading + 15;
    else
      Plane.Heading = Plane.Heading - 15;
  }

  // Out of control: the plane sinks and turns clockwise every tick.
  if (Plane.Damage >= 7) {
    Plane.Damage = 7;
    Plane.Y = Plane.Y + 5;
    Plane.Heading = Plane.Heading + 1;
  }

  if (Plane.Heading >= 360) Plane.Heading = Plane.Heading - 360;
  if (Plane.Heading < 0) Plane.Heading = Plane.Heading + 360;

  // 58 is the width of the plane's picture.
  if (Plane.X > 800) Plane.X = -58;
  if (Plane.X < -58) Plane.X = 800;

  // A crash ends play from the next tick on; this tick goes on.
  if (Plane.Y > 540) {
    GameState = gsGameOver;
    Events.add(GameEventKind::planeCrashed, Round(Plane.X), Round(Plane.Y));
  }

  // The turned plane: its target cleared, then the picture turned into it
  // by the heading as the step left it (unless it already holds that turn).
  if (!DrawsPixels) return;
  TurnSprite(Memo.planeTurn, PlaneSprite, PlaneRotated, kPlaneRotation, Plane.Heading);
  draw(Round(Plane.X), Round(Plane.Y), PlaneRotated);
}

}  // namespace vendra
