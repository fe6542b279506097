// vendra-sim: starts the game without a window, runs a scenario file's
// steps or replays a recorded game, and prints the outcome as one JSON
// document.
#include <iostream>
#include <memory>
#include <string>

#include "replay/replay.h"
#include "session/last_resort.h"
#include "sim/json_text.h"
#include "sim/options.h"
#include "sim/pictures.h"
#include "sim/replay_run.h"
#include "sim/scenario.h"
#include "sim/scenario_text.h"

namespace {

using vendra::sim::Json;
using vendra::sim::Options;

// Exit codes.
constexpr int kOk = 0;
constexpr int kStartFailed = 1;  // a picture could not be loaded
constexpr int kBadScenario = 2;  // malformed scenario or command line; a file it cannot write
constexpr int kGameFailed = 3;   // the game raised an error while a step ran
constexpr int kPartedWays = 4;   // a replay's checksum differed, or the game closed before its end
constexpr int kInternal = 5;     // anything else: out of memory, a fault of the runner itself
constexpr int kStopped = 6;      // a replay stopped by --max-ticks before its end

int fail(int code, const std::string& message) {
  std::cerr << "vendra-sim: " << message << '\n';
  return code;
}

// Prints the output document; false when it cannot be written.
bool print(const Json& output) {
  std::cout << vendra::sim::jsonText(output);
  std::cout.flush();
  return static_cast<bool>(std::cout);
}

// Replays a recorded game to its end, as fast as it goes, reading the file
// line by line as it plays.
int runReplay(const Options& options) {
  namespace replay = vendra::replay;
  std::unique_ptr<replay::Reader> reader;
  try {
    reader = std::make_unique<replay::Reader>(options.replayFile);
    if (options.asScenario) {
      const Json scenario = vendra::sim::replayAsScenario(*reader);
      if (!print(scenario)) return fail(kGameFailed, "cannot write the output");
      return kOk;
    }
  } catch (const replay::ReplayError& e) {
    return fail(kBadScenario, e.what());
  }

  auto game = std::make_unique<vendra::Game>();
  try {
    game->FormCreate(reader->header().seed, vendra::sim::pictures(options.dataDir));
  } catch (const std::exception& e) {
    return fail(kStartFailed, std::string("the game cannot start: ") + e.what());
  }

  // The game's errors are told and play goes on, as in the window.
  vendra::sim::ReplayRun run = vendra::sim::playReplay(
      std::move(reader), std::move(game),
      {options.pixels, options.events, options.maxTicks.value_or(UINT32_MAX)},
      [&](const vendra::Session& session, const std::string& message) {
        std::cerr << "vendra-sim: " << options.replayFile << ": tick " << session.player().ticks()
                  << ": the game raised an error: " << message << '\n';
      });
  if (run.failure) return fail(kBadScenario, *run.failure);
  const vendra::sim::DismantleOnExit outputTeardown(run.output);
  if (!print(run.output)) return fail(kGameFailed, "cannot write the output");
  if (run.stopped)
    return fail(kStopped, options.replayFile + ": stopped by --max-ticks: " + run.description);
  using Outcome = replay::Player::Outcome;
  if (run.outcome == Outcome::finished || run.outcome == Outcome::cutShort) return kOk;
  return fail(kPartedWays, options.replayFile + ": " + run.description);
}

// Runs the program; every fault it foresees ends here with its exit code.
int run(int argc, char** argv) {
  Options options;
  try {
    options = vendra::sim::readOptions({argv + 1, argv + argc});
  } catch (const vendra::sim::OptionError& e) {
    return fail(kBadScenario, std::string(e.what()) + " (" + vendra::sim::kUsage + ")");
  }
  if (options.help) {
    std::cout << vendra::sim::helpText();
    return kOk;
  }
  if (options.dataDir.empty()) options.dataDir = vendra::sim::defaultPictureFolder();
  if (!options.replayFile.empty()) return runReplay(options);

  Json document;
  const vendra::sim::DismantleOnExit documentTeardown(document);
  try {
    document = vendra::sim::parseScenarioText(vendra::sim::readScenarioFile(options.scenarioFile),
                                              options.scenarioFile);
  } catch (const vendra::sim::ScenarioError& e) {
    return fail(kBadScenario, e.what());
  }

  auto game = std::make_unique<vendra::Game>();
  vendra::sim::Scenario scenario;
  try {
    scenario = vendra::sim::parseScenario(document, *game);
  } catch (const vendra::sim::ScenarioError& e) {
    return fail(kBadScenario, e.what());
  }

  try {
    game->FormCreate(options.seed.value_or(scenario.seed.value_or(1)),
                     vendra::sim::pictures(options.dataDir));
  } catch (const std::exception& e) {
    return fail(kStartFailed, std::string("the game cannot start: ") + e.what());
  }

  vendra::sim::Record record;
  const vendra::sim::DismantleOnExit resultsTeardown(record.results);
  const vendra::sim::DismantleOnExit statesTeardown(record.states);
  try {
    record = vendra::sim::runScenario(scenario, *game);
  } catch (const vendra::sim::ScenarioError& e) {
    return fail(kBadScenario, e.what());
  } catch (const std::exception& e) {
    return fail(kGameFailed, e.what());
  }

  Json output = vendra::sim::outputJson(record, *game);
  const vendra::sim::DismantleOnExit outputTeardown(output);
  if (!print(output)) return fail(kGameFailed, "cannot write the output");
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  return vendra::runToTheEnd("vendra-sim", kInternal, [&] { return run(argc, argv); });
}
