// A player for sessions made in tests and benchmarks: it starts games from
// the menu, flies at a height of its own with the arrows (the held ones
// repeating as a keyboard's do), fires and drops the bomb now and then,
// moves the pointer, and goes back to the menu after a game over. Its input
// goes to any object with the game's handlers and tick, so that the same
// session can be played on the game itself or through a recorder.
#pragma once

#include <cstdint>
#include <random>

#include "game/game.h"

namespace vendra::testing {

class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(std::uint32_t seed) : rng_(seed) {}

  // This tick's input, read off `game` and given to `hands`, then the tick.
  template <class Hands>
  void play(const Game& game, Hands& hands) {
    if (chance(0.05)) hands.PaintBox1MouseMove(between(0, 799), between(0, 599));
    switch (game.GameState) {
      case gsMenu:
      case gsGameOver:
        releaseAll(hands);
        if (++waited_ > 40) {
          waited_ = 0;
          hands.PaintBox1MouseMove(between(31, 127), between(550, 576));  // Start
          hands.PaintBox1Click();
        }
        break;
      case gsPlaying:
        fly(game, hands);
        break;
      default:
        break;
    }
    if (space_ && chance(0.5)) {
      hands.FormKeyUp(kKeySpace);
      space_ = false;
    }
    hands.Timer1Timer();
  }

 private:
  template <class Hands>
  void fly(const Game& game, Hands& hands) {
    if (chance(0.01)) cruiseY_ = between(80, 420);
    const double wanted = game.Plane.Y > cruiseY_ + 20   ? -12
                          : game.Plane.Y < cruiseY_ - 20 ? 12
                                                         : 0;
    double heading = game.Plane.Heading;
    if (heading > 180) heading -= 360;
    hold(hands, up_, kKeyUp, heading > wanted + 3);
    hold(hands, down_, kKeyDown, heading < wanted - 3);
    hold(hands, right_, kKeyRight, game.Plane.Speed < 5 && chance(0.3));
    if (!space_ && chance(0.08)) {
      hands.FormKeyDown(kKeySpace);
      space_ = true;
    }
    if (game.Bomb.State == bsCarried && chance(0.01)) {
      hands.FormKeyDown(kKeyCtrl);
      hands.FormKeyUp(kKeyCtrl);
    }
  }

  // A held key: pressed, repeated every other tick after half a second as a
  // keyboard does, and released.
  struct Held {
    bool down = false;
    int ticks = 0;
  };
  template <class Hands>
  void hold(Hands& hands, Held& key, int code, bool wanted) {
    if (wanted && !key.down) {
      hands.FormKeyDown(code);
      key = Held{true, 0};
    } else if (wanted) {
      if (++key.ticks > 33 && key.ticks % 2 == 0) hands.FormKeyDown(code);
    } else if (key.down) {
      hands.FormKeyUp(code);
      key.down = false;
    }
  }
  template <class Hands>
  void releaseAll(Hands& hands) {
    hold(hands, up_, kKeyUp, false);
    hold(hands, down_, kKeyDown, false);
    hold(hands, right_, kKeyRight, false);
  }

  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::mt19937 rng_;
  double cruiseY_ = 200;
  int waited_ = 0;
  bool space_ = false;
  Held up_, down_, right_;
};

}  // namespace vendra::testing
