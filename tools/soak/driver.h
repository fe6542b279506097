// The soak's hands on the game: every input and tick goes through here on
// its way to the session, is counted, and is checked against what that call
// may do to the state.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "game/game.h"
#include "game/input.h"
#include "session/session.h"

namespace vendra::soak {

// A state that breaks one of the game's rules; the message says which.
class Unsound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the soak exercised, for its report.
struct Tally {
  std::uint64_t ticks = 0;
  std::array<std::uint64_t, 4> ticksPerScreen{};  // by GameState
  std::uint64_t keyDowns = 0, keyUps = 0, moves = 0, clicks = 0;
  std::uint64_t shots = 0, bombs = 0, targetsDestroyed = 0, hitsTaken = 0;
  std::uint64_t games = 0, gameOvers = 0, exits = 0, levelsCompleted = 0;
  std::int32_t highestLevel = 0;
  std::map<std::int32_t, std::uint64_t> gamesByHighestLevel;  // finished games
  std::int32_t levelThisGame = 0;
};

// Drives one game through its session; each input and tick checks the
// state before and after it and throws Unsound when the change is not one
// that call may make.
class Driver {
 public:
  Driver(Session& session, Tally& tally) : session_(session), tally_(tally) {}

  void input(const Input& input);
  void tick();

  // The whole state's bounds, which hold between any two calls.
  void checkBounds() const;

 private:
  void keyDown(int key);
  void keyUp(int key);
  void mouseMove(int x, int y);
  void click();

  Session& session_;
  Tally& tally_;
};

}  // namespace vendra::soak
