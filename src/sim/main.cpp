// vendra-sim: starts the game without a window, runs a scenario file's
// steps or replays a recorded game, and prints the outcome as one JSON
// document.
#include <iostream>
#include <memory>
#include <string>

#include "session/last_resort.h"
#include "replay/replay.h"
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
  const vendra::Session* playing = nullptr;
  vendra::Session session(std::move(game), [&](const std::string& message) {
    std::cerr << "vendra-sim: " << options.replayFile << ": tick " << playing->player().ticks()
              << ": the game raised an error: " << message << '\n';
  });
  playing = &session;
  // The state never depends on a pixel: a replay is checked without them.
  session.drawPixels(options.pixels);
  session.replay(std::move(reader));
  vendra::sim::EventTally events;
  const std::uint32_t budget = options.maxTicks.value_or(UINT32_MAX);
  while (session.player().ticks() < budget && session.tick())
    if (options.events) events.add(session.player().ticks() - 1, session.events());
  // A budget of the replay's whole length reads its end line too.
  session.settleReplay();
  // The inputs after the last tick made events no tick handed over (the
  // click on Exit that ends a game): they count as the next tick's.
  if (options.events) events.add(session.player().ticks(), session.game().Events.events());
  const bool stopped = !session.replayOver();
  session.readRestOfReplay();
  if (session.replayFailure()) return fail(kBadScenario, *session.replayFailure());

  vendra::sim::Record record;
  record.closed = session.closed();
  Json output = vendra::sim::outputJson(record, session.game());
  const vendra::sim::DismantleOnExit outputTeardown(output);
  output["replay"] = vendra::sim::replayJson(session);
  if (stopped) output["replay"]["outcome"] = "stopped";
  if (options.events) output["replay"]["events"] = events.json();
  if (!print(output)) return fail(kGameFailed, "cannot write the output");
  if (stopped)
    return fail(kStopped,
                options.replayFile + ": stopped by --max-ticks: " + session.replayDescription());
  using Outcome = replay::Player::Outcome;
  const Outcome outcome = session.player().outcome();
  if (outcome == Outcome::finished || outcome == Outcome::cutShort) return kOk;
  return fail(kPartedWays, options.replayFile + ": " + session.replayDescription());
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
