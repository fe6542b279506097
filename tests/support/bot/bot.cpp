// The bot: a biased random player (see bot.h).
#include "bot/bot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/menu_buttons.h"

namespace vendra::bot {

namespace {

// Key codes the window gives for keys without a game meaning: Enter,
// Escape, Shift, Alt, Home, Delete, letters, F1, F12 and an unlisted key.
constexpr std::array kOtherKeys = {13, 27, 16, 18, 36, 46, 65, 77, 90, 112, 123, 1024 + 100};

// Whether a target stands within `reach` of the point x, the way a shot or
// the bomb finds its targets: |target X - x + offset| <= reach, one offset
// per kind of target.
struct Reach {
  int gunOffset, crateOffset, oilOffset;
  double gun, crate, oil;
};
constexpr Reach kShotReach{15, 10, 8, 22, 14, 12};
constexpr Reach kBombReach{-1, -6, -8, 40, 40, 40};

bool targetWithin(const Game& g, double x, const Reach& r) {
  for (const TGun& gun : g.Guns)
    if (gun.State == 1 && std::abs(gun.X - x + r.gunOffset) <= r.gun) return true;
  for (int i = 1; i <= 6; ++i) {
    if (g.Crates[i].State == 1 && std::abs(g.Crates[i].X - x + r.crateOffset) <= r.crate)
      return true;
    if (g.OilTanks[i].State == 1 && std::abs(g.OilTanks[i].X - x + r.oilOffset) <= r.oil)
      return true;
  }
  return false;
}

// Follows a shot fired now from the plane's nose until it reaches the ground.
bool shotWouldHit(const Game& g) {
  const double a = g.Plane.Heading / 57.29;
  double x = std::nearbyint(29 * std::cos(a) - std::sin(a)) + (g.Plane.X + 29);
  double y = std::nearbyint(29 * std::sin(a) + std::cos(a)) + (g.Plane.Y + 28);
  const double heading = g.Plane.Heading + 90;
  for (int age = 1; age <= 81; ++age) {
    x = x + 10 * std::sin(heading / 57.29);
    y = y - 10 * std::cos(heading / 57.29);
    if (y < 0 || x < 0 || x > 800) return false;
    if (y > 575) return targetWithin(g, x, kShotReach);
  }
  return false;
}

// Follows the bomb dropped now until it explodes.
bool bombWouldHit(const Game& g) {
  double x = g.Bomb.X;
  double y = g.Bomb.Y;
  double heading = g.Bomb.Heading;
  const double speed = g.Plane.Speed;
  for (int t = 0; t < 1000; ++t) {
    heading += (heading > 270 || heading < 90) ? 1 : -1;
    if (heading >= 360) heading -= 360;
    if (heading < 0) heading += 360;
    x = x + std::cos(heading / 57.29) * speed;
    y = y + std::sin(heading / 57.29) * speed;
    if (x > 800) x = -10;
    if (x < -10) x = 800;
    if (y > 545) return targetWithin(g, x, kBombReach);
  }
  return false;
}

// The standing target nearest ahead of the plane's nose (flying right),
// as a distance along x; a negative result when none is there.
double nearestAhead(const Game& g) {
  const double nose = g.Plane.X + 58;
  double best = -1;
  auto consider = [&](std::int32_t x) {
    const double ahead = x - nose;
    if (ahead > 0 && (best < 0 || ahead < best)) best = ahead;
  };
  for (const TGun& gun : g.Guns)
    if (gun.State == 1) consider(gun.X);
  for (int i = 1; i <= 6; ++i) {
    if (g.Crates[i].State == 1) consider(g.Crates[i].X);
    if (g.OilTanks[i].State == 1) consider(g.OilTanks[i].X);
  }
  return best;
}

// An angle in degrees brought into (-180, 180].
double signedAngle(double degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees <= -180) degrees += 360;
  return degrees;
}

}  // namespace

Bot::Bot(std::uint32_t seed, bool mayExit) : rng_(seed), mayExit_(mayExit) {
  newGame();
}

bool Bot::chance(double p) {
  return std::uniform_real_distribution<double>(0, 1)(rng_) < p;
}

int Bot::between(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng_);
}

void Bot::newGame() {
  // Most games are played with care, some carelessly.
  noise_ = chance(0.2) ? 0.05 : 0.004;
  cruiseY_ = between(120, 300);
  mode_ = Mode::Cruise;
}

void Bot::hold(const Game& game, const Give& give, int key, bool down) {
  const bool held = key == kKeyUp     ? game.UpHeld
                    : key == kKeyDown ? game.DownHeld
                    : key == kKeyLeft ? game.LeftHeld
                                      : game.RightHeld;
  if (down && (!held || chance(0.05)))  // a held key repeats now and then
    give(Input::keyDown(key));
  else if (!down && held)
    give(Input::keyUp(key));
}

void Bot::noise(const Game& game, const Give& give) {
  switch (between(0, 7)) {
    case 0:
      give(Input::keyDown(kOtherKeys[static_cast<std::size_t>(between(0, kOtherKeys.size() - 1))]));
      break;
    case 1:
      give(Input::keyDown(kKeySpace));
      break;
    case 2:
      if (game.GameState != gsPlaying || chance(0.2)) give(Input::keyDown(kKeyCtrl));
      break;
    case 3:
      mistakeKey_ = between(kKeyLeft, kKeyDown);
      mistakeTicks_ = between(3, 30);
      break;
    case 4:
      give(Input::keyUp(between(0, 1) ? between(kKeyLeft, kKeyDown) : kOtherKeys[0]));
      break;
    case 5:
    case 6:
      give(Input::mouseMove(between(-20, 819), between(-20, 619)));
      break;
    default:
      click(game, give);
      break;
  }
}

void Bot::pointAt(const MenuButton& button, const Give& give) {
  give(Input::mouseMove(between(button.left, button.right), between(button.top, button.bottom)));
}

void Bot::click(const Game& game, const Give& give) {
  if (!mayExit_ && game.GameState == gsMenu && kExitButton.contains(game.MouseX, game.MouseY))
    return;
  give(Input::click());
}

void Bot::fly(const Game& game, const Give& give) {
  const Game& g = game;
  if (g.Bomb.State == bsCarried && bombWouldHit(g)) give(Input::keyDown(kKeyCtrl));
  if (shotWouldHit(g) && chance(0.8)) give(Input::keyDown(kKeySpace));

  const double ahead = nearestAhead(g);
  switch (mode_) {
    case Mode::Cruise:
      if (ahead > 120 && ahead < 450 && g.Plane.Y < 330 && g.Plane.Damage < 6) mode_ = Mode::Attack;
      break;
    case Mode::Attack:
      if (g.Plane.Y > 380 || ahead < 0) mode_ = Mode::Climb;
      break;
    case Mode::Climb:
      if (g.Plane.Y < cruiseY_) mode_ = Mode::Cruise;
      break;
  }
  double wanted = 0;
  if (mode_ == Mode::Cruise)
    wanted = std::clamp((cruiseY_ - g.Plane.Y) * 0.3, -25.0, 25.0);
  else if (mode_ == Mode::Attack)
    wanted = std::clamp(std::atan2(575 - (g.Plane.Y + 28), ahead) * 57.29, 10.0, 65.0);
  else
    wanted = -35;
  const double turn = signedAngle(wanted - g.Plane.Heading);

  if (mistakeTicks_ > 0) {
    --mistakeTicks_;
    hold(game, give, mistakeKey_, mistakeTicks_ > 0);
    if (mistakeKey_ == kKeyUp || mistakeKey_ == kKeyDown) return;
  }
  hold(game, give, kKeyDown, turn > 1.5);
  hold(game, give, kKeyUp, turn < -1.5);
  // The speed: now and then faster or slower for a while.
  if (chance(0.01)) hold(game, give, between(0, 1) ? kKeyLeft : kKeyRight, true);
  if (chance(0.02)) hold(game, give, between(0, 1) ? kKeyLeft : kKeyRight, false);
}

void Bot::act(const Game& game, const Give& give) {
  if (game.GameState != lastState_) {
    lastState_ = game.GameState;
    wait_ = game.GameState == gsMenu ? between(0, 120) : between(5, 200);
    mode_ = Mode::Cruise;
  }
  if (chance(noise_)) noise(game, give);
  if (game.GameState != lastState_) return;  // the noise changed the screen

  switch (game.GameState) {
    case gsMenu:
      if (wait_ > 0) {
        --wait_;
        if (chance(0.1)) give(Input::mouseMove(between(0, 799), between(500, 599)));
      } else if (chance(0.1) && mayExit_) {
        pointAt(kExitButton, give);
        give(Input::click());
      } else {
        pointAt(kStartButton, give);
        give(Input::click());
      }
      break;
    case gsPlaying:
      fly(game, give);
      break;
    case gsGameOver:
      if (wait_ > 0) {
        --wait_;
      } else if (chance(0.5)) {
        give(Input::click());
      } else {
        give(Input::keyDown(
            kOtherKeys[static_cast<std::size_t>(between(0, kOtherKeys.size() - 1))]));
      }
      break;
    default:  // the level intro: nothing to do but wait
      break;
  }
}

}  // namespace vendra::bot
