// The player's keys and mouse: held arrows, shots and the bomb in every
// screen, and the clicks and keys that change screens.
#include <cmath>

#include "game/angles.h"
#include "game/game.h"
#include "game/menu_buttons.h"
#include "game/rounding.h"
#include "game/trig.h"
#include "game/wrapping.h"

namespace vendra {

namespace {

// Space: the first free record of the pool takes a shot from the plane's
// nose; a full pool fires nothing and costs nothing.
void fireShot(Game& game) {
  for (TProjectile& shot : game.Projectiles) {
    if (shot.Active != 0) continue;
    shot.Active = 1;
    game.Score = wrappingAdd(game.Score, -1);
    shot.Age = 0;
    shot.Heading = game.Plane.Heading + 90;
    // The nose is the point (29, 1) from the pivot, turned by the heading and
    // rounded to whole pixels; the pivot keeps its fraction.
    const double a = radians(game.Plane.Heading);
    shot.X = Round(29 * trig::cos(a) - trig::sin(a)) + (game.Plane.X + 29);
    shot.Y = Round(29 * trig::sin(a) + trig::cos(a)) + (game.Plane.Y + 28);
    game.Events.add(GameEventKind::shotFired, Round(shot.X), Round(shot.Y));
    return;
  }
}

// Ctrl: the bomb falls at the plane's speed, whatever it was doing.
void releaseBomb(Game& game) {
  game.Bomb.State = bsFalling;
  game.Bomb.Speed = game.Plane.Speed;
  game.Score = wrappingAdd(game.Score, -5);
  game.Events.add(GameEventKind::bombDropped, Round(game.Bomb.X), Round(game.Bomb.Y));
}

}  // namespace

void Game::FormKeyDown(int Key) {
  switch (Key) {
    case kKeyCtrl:
      releaseBomb(*this);
      break;
    case kKeySpace:
      fireShot(*this);
      break;
    case kKeyLeft:
      LeftHeld = true;
      break;
    case kKeyUp:
      UpHeld = true;
      break;
    case kKeyRight:
      RightHeld = true;
      break;
    case kKeyDown:
      DownHeld = true;
      break;
    default:  // a key without a game meaning leaves the game-over screen
      if (GameState == gsGameOver) GameState = gsMenu;
      break;
  }
}

void Game::FormKeyUp(int Key) {
  switch (Key) {
    case kKeyLeft:
      LeftHeld = false;
      break;
    case kKeyUp:
      UpHeld = false;
      break;
    case kKeyRight:
      RightHeld = false;
      break;
    case kKeyDown:
      DownHeld = false;
      break;
    default:
      break;
  }
}

void Game::handle(const Input& input) {
  switch (input.kind) {
    case Input::Kind::keyDown:
      FormKeyDown(input.a);
      break;
    case Input::Kind::keyUp:
      FormKeyUp(input.a);
      break;
    case Input::Kind::mouseMove:
      PaintBox1MouseMove(input.a, input.b);
      break;
    case Input::Kind::click:
      PaintBox1Click();
      break;
  }
}

void Game::PaintBox1MouseMove(int X, int Y) {
  MouseX = X;
  MouseY = Y;
}

void Game::PaintBox1Click() {
  if (GameState == gsMenu) {
    if (kStartButton.contains(MouseX, MouseY)) {
      Events.add(GameEventKind::buttonPressed, MouseX, MouseY);
      // PhaseTicks is left as the last game left it.
      Level = 1;
      SetupLevel(1);
      GameState = gsLevelIntro;
      Score = 0;
      Events.add(GameEventKind::levelBegun);
    }
    if (kExitButton.contains(MouseX, MouseY)) {
      Events.add(GameEventKind::buttonPressed, MouseX, MouseY);
      Closed = true;
      return;  // the program ends
    }
  }
  if (GameState == gsGameOver) GameState = gsMenu;
}

}  // namespace vendra
