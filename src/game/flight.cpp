// The flight model: the held arrows turn the plane and change its speed,
// and the plane step moves it.
#include "game/game.h"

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

}  // namespace vendra
