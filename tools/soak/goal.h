// What an autoplayed recording plays until: a moment of the game that the
// recording is there to show, named on the command line ("level=2",
// "game-over-then-menu"). Every goal is read from the state alone, so the
// last state of a recording that stops at its goal shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/game.h"

namespace vendra::soak {

struct Goal {
  enum class Kind {
    reachLevel,        // level=N: level N has begun
    levelCleared,      // level=N-cleared: every target of level N is down
    levelClean,        // level=N-clean: the same, and the plane has no damage
    gunFiring,         // level=N-gun-firing: in play on level N, a gun has just fired
    crashWithDamage,   // crash-with-damage: a damaged plane has crashed
    gameOverThenMenu,  // game-over-then-menu: a game ended and the menu is back
  };
  Kind kind = Kind::reachLevel;
  std::int32_t level = 0;
};

// The most a level goal may name.
inline constexpr std::int32_t kMaxGoalLevel = 1000;

// Reads a goal's name; throws std::invalid_argument saying what is wrong.
Goal parseGoal(std::string_view text);
// The name parseGoal reads back to the same goal.
std::string goalName(const Goal& goal);

// Whether the game is at the goal now.
bool reached(const Game& game, const Goal& goal);
// Whether the game has left the goal behind: closed, or gone past its level.
// The player would have to start a new game to reach it, and a shorter
// recording comes from another seed.
bool missed(const Game& game, const Goal& goal);

// No gun, oil tank or crate stands.
bool noTargetStanding(const Game& game);
// A gun fired in the last tick: its clock is back at 0 and a shell that has
// moved one step (10 pixels) from its barrel's pivot is in the air.
bool gunJustFired(const Game& game);

}  // namespace vendra::soak
