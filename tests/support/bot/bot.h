// The bot: a player for the soak, the recorded games, the tests and the
// benchmarks. Random, but biased so that it plays well enough to reach the
// later levels, and using only legal input: the calls a window
// makes (the key codes it gives, pointer positions over it, clicks).
//
// It looks at the screen as a player does (the plane, the bomb, the targets
// standing) and:
// - in play, cruises at a height of its own, dives at a target ahead,
//   fires when a shot fired now would land on a target and drops the bomb
//   when it would land on one (both found by following the shot's and the
//   bomb's own rules of motion), and climbs away from the ground;
// - everywhere, now and then presses a random key, moves the pointer,
//   clicks, or holds an arrow too long: this noise, heavier in some games
//   than in others, covers what a careful player never does, and makes the
//   plane crash now and then;
// - on the menu waits a while, moving the pointer over the buttons, then
//   clicks Start, or now and then Exit (after which the soak starts a fresh
//   game); on the game-over screen waits, then leaves by a click or a key.
// A purely random player hardly ever clears a level, so play beyond level 1
// would go untested.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

#include "game/game.h"
#include "game/input.h"
#include "game/menu_buttons.h"

namespace vendra::bot {

// Where the bot's inputs go: a session, or something watching them on their
// way there.
using Give = std::function<void(const Input&)>;

class Bot {
 public:
  // A bot that may not exit never clicks Exit on the menu: for sessions that
  // must run a given number of ticks.
  explicit Bot(std::uint32_t seed, bool mayExit = true);

  // Starts a game's worth of habits: the noise and the cruising height.
  void newGame();
  // Makes this tick's inputs, before the tick.
  void act(const Game& game, const Give& give);

 private:
  enum class Mode { Cruise, Attack, Climb };

  bool chance(double p);
  int between(int lo, int hi);
  void noise(const Game& game, const Give& give);
  void fly(const Game& game, const Give& give);
  void hold(const Game& game, const Give& give, int key, bool down);
  void click(const Game& game, const Give& give);
  // The pointer somewhere on the button's region.
  void pointAt(const MenuButton& button, const Give& give);

  std::mt19937 rng_;
  bool mayExit_ = true;
  double noise_ = 0;
  double cruiseY_ = 200;
  Mode mode_ = Mode::Cruise;
  std::int32_t lastState_ = -1;
  int wait_ = 0;
  int mistakeKey_ = 0;
  int mistakeTicks_ = 0;
};

}  // namespace vendra::bot
