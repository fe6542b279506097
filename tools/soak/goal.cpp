// Goals of an autoplayed recording: their names and how the state shows them.
#include "soak/goal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vendra::soak {

namespace {

// The level goals as "level=N" followed by a suffix.
struct LevelGoalName {
  std::string_view suffix;
  Goal::Kind kind;
};
// parseGoal compares everything after the number with each suffix, so the order of the entries
// does not matter and "" matches only a bare "level=N". goalName walks the same table, which keeps
// reading and writing in step.
constexpr std::array kLevelGoals = {
    LevelGoalName{"", Goal::Kind::reachLevel},
    LevelGoalName{"-cleared", Goal::Kind::levelCleared},
    LevelGoalName{"-clean", Goal::Kind::levelClean},
    LevelGoalName{"-gun-firing", Goal::Kind::gunFiring},
};
constexpr std::string_view kLevelPrefix = "level=";
constexpr std::string_view kCrash = "crash-with-damage";
constexpr std::string_view kGameOver = "game-over-then-menu";

// The two goals without a level carry level 0. missed has to leave them out, or its test
// game.Level > goal.level would give them up as soon as level 1 began.
bool isLevelGoal(Goal::Kind kind) {
  return kind != Goal::Kind::crashWithDamage && kind != Goal::Kind::gameOverThenMenu;
}

// A shell leaves the pivot 16 pixels right of the gun's corner and 5 below it.
constexpr int kPivotX = 16, kPivotY = 5;
constexpr double kShellStep = 10;

}  // namespace

Goal parseGoal(std::string_view text) {
  if (text == kCrash) return {Goal::Kind::crashWithDamage, 0};
  if (text == kGameOver) return {Goal::Kind::gameOverThenMenu, 0};
  const auto unknown = [&] {
    return std::invalid_argument(
        "unknown goal \"" + std::string(text) +
        "\" (level=N, level=N-cleared, level=N-clean, level=N-gun-firing, crash-with-damage, "
        "game-over-then-menu)");
  };
  if (!text.starts_with(kLevelPrefix)) throw unknown();
  const char* first = text.data() + kLevelPrefix.size();
  const char* last = text.data() + text.size();
  std::int32_t level = 0;
  const auto [end, error] = std::from_chars(first, last, level);
  // No digits, or a leading zero: "level=02" is refused so that a level has one spelling and
  // goalName gives back the text that was read. The end test comes first, so *first is not read
  // when nothing follows "level=".
  if (end == first || *first == '0') throw unknown();
  // A number too big for 32 bits leaves level at 0 but sets error, and "level=-5" parses as -5;
  // both get the range message.
  if (error != std::errc{} || level < 1 || level > kMaxGoalLevel)
    throw std::invalid_argument("the goal's level is not 1 to " + std::to_string(kMaxGoalLevel) +
                                ": \"" + std::string(text) + "\"");
  // For "level=12-clean", end points at the dash, so level is 12 and the suffix "-clean".
  const std::string_view suffix(end, static_cast<std::size_t>(last - end));
  for (const LevelGoalName& name : kLevelGoals)
    if (suffix == name.suffix) return {name.kind, level};
  throw unknown();
}

std::string goalName(const Goal& goal) {
  if (goal.kind == Goal::Kind::crashWithDamage) return std::string(kCrash);
  if (goal.kind == Goal::Kind::gameOverThenMenu) return std::string(kGameOver);
  std::string name = std::string(kLevelPrefix) + std::to_string(goal.level);
  for (const LevelGoalName& level : kLevelGoals)
    if (level.kind == goal.kind) name += level.suffix;
  return name;
}

// Also true when no target was ever placed, so reached asks it only in play on the goal's level.
bool noTargetStanding(const Game& game) {
  for (const TGun& gun : game.Guns)
    if (gun.State == 1) return false;
  for (const TOilTank& tank : game.OilTanks)
    if (tank.State == 1) return false;
  for (const TCrate& crate : game.Crates)
    if (crate.State == 1) return false;
  return true;
}

bool gunJustFired(const Game& game) {
  for (const TGun& gun : game.Guns) {
    if (gun.State != 1 || gun.FireTicks != 0) continue;
    for (const TProjectile& shell : game.Projectiles) {
      if (shell.Active != 1 || shell.Age != 1) continue;
      const double dx = shell.X - (gun.X + kPivotX);
      const double dy = shell.Y - (gun.Y + kPivotY);
      // The distance ties the shell to this gun: with the gun at (400, 550) the pivot is (416,
      // 555), and a shell at (422, 547) is hypot(6, -8) = 10 away. The tolerance absorbs
      // floating-point rounding.
      if (std::abs(std::hypot(dx, dy) - kShellStep) < 1e-6) return true;
    }
  }
  return false;
}

bool reached(const Game& game, const Goal& goal) {
  if (game.Closed) return false;
  const bool inPlayOnLevel = game.GameState == gsPlaying && game.Level == goal.level;
  switch (goal.kind) {
    case Goal::Kind::reachLevel:
      // The intro and the game-over screen count too; the menu does not, since it can still hold
      // the last game's level.
      return game.Level == goal.level && game.GameState != gsMenu;
    case Goal::Kind::levelCleared:
      return inPlayOnLevel && noTargetStanding(game);
    case Goal::Kind::levelClean:
      return inPlayOnLevel && noTargetStanding(game) && game.Plane.Damage == 0;
    case Goal::Kind::gunFiring:
      return inPlayOnLevel && gunJustFired(game);
    case Goal::Kind::crashWithDamage:
      return game.GameState == gsGameOver && game.Plane.Damage > 0;
    case Goal::Kind::gameOverThenMenu:
      // The menu comes back with a level only after a game was played.
      return game.GameState == gsMenu && game.Level > 0;
  }
  return false;
}

// Never true together with reached for the same state: a closed game, a later level or a damaged
// plane on a clean goal each make reached false.
bool missed(const Game& game, const Goal& goal) {
  if (game.Closed) return true;
  if (!isLevelGoal(goal.kind)) return false;
  if (game.Level > goal.level) return true;
  // Damage is mended only by the next level.
  return goal.kind == Goal::Kind::levelClean && game.Level == goal.level && game.Plane.Damage > 0;
}

}  // namespace vendra::soak
