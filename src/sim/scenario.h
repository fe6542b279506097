// Scenario files: their steps checked in full before the first one runs,
// then run in order against a started game.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"
#include "sim/fields.h"

namespace vendra::sim {

// What the steps record while they run, and the output document.
struct Record {
  Json results = Json::array();
  Json states = Json::object();
  bool closed = false;
};

// An exception from the game itself while a step ran, with the step named.
class GameFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One checked step, ready to run.
struct Step {
  int position = 0;  // 1-based, as messages name it
  std::string kind;  // the step's "do"
  std::function<void(Game&, Record&)> run;
};

struct Scenario {
  std::optional<std::uint32_t> seed;
  std::vector<Step> steps;
};

// The most ticks one tick step may ask for.
constexpr std::int64_t kMaxTicksPerStep = 1'000'000;

// The most state steps a scenario may have: each records the whole state,
// some 80 KB in memory and 60 KB of output.
constexpr std::size_t kMaxStateSteps = 1'000;

// Checks a whole scenario document. Field paths and sprite names are
// resolved against `game`, which the steps will later run on. Throws
// ScenarioError with a one-line message naming the faulty step's position.
Scenario parseScenario(const Json& document, Game& game);

// Where a step's failure is reported: `step 3 ("set")`.
std::string stepName(int position, const std::string& kind);

// Runs the steps in order and stops after a step that closed the game.
// A step's ScenarioError (an unwritable picture file) is passed on with
// the step named; any other exception from the game becomes a GameFault.
Record runScenario(const Scenario& scenario, Game& game);

// The output document: results, states, the final state and "closed".
Json outputJson(const Record& record, const Game& game);

}  // namespace vendra::sim
