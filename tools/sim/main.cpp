// vendra-sim: starts the game without a window, runs a scenario file's
// steps or replays a recorded game, and prints the outcome as one JSON
// document.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "common/last_resort.h"
#include "replay/replay.h"
#include "sim/json_text.h"
#include "sim/pictures.h"
#include "sim/replay_run.h"
#include "sim/scenario.h"
#include "sim/scenario_text.h"

namespace {

using vendra::sim::Json;

// Exit codes.
constexpr int kOk = 0;
constexpr int kStartFailed = 1;  // a picture could not be loaded
constexpr int kBadScenario = 2;  // malformed scenario or command line; a file it cannot write
constexpr int kGameFailed = 3;   // the game raised an error while a step ran
constexpr int kPartedWays = 4;   // a replay's checksum differed, or the game closed before its end
constexpr int kInternal = 5;     // anything else: out of memory, a fault of the runner itself

constexpr const char* kUsage =
    "usage: vendra-sim [--data DIR] [--seed N] SCENARIO.json | vendra-sim [--data DIR] --replay "
    "FILE";

int fail(int code, const std::string& message) {
  std::cerr << "vendra-sim: " << message << '\n';
  return code;
}

struct Options {
  std::string dataDir;
  std::optional<std::uint32_t> seed;
  std::string scenarioFile;
  std::string replayFile;
};

// Reads the command line; the message of a bad one is thrown.
Options readOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--data") {
      options.dataDir = value();
    } else if (arg == "--seed") {
      const std::string text = value();
      std::uint32_t seed = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
      if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        throw std::invalid_argument("--seed takes a whole number from 0 to 4294967295, not \"" +
                                    text + "\"");
      options.seed = seed;
    } else if (arg == "--replay") {
      if (!options.replayFile.empty()) throw std::invalid_argument("more than one --replay");
      options.replayFile = value();
    } else if (arg.starts_with("-") && arg != "-") {
      throw std::invalid_argument("unknown option " + arg);
    } else if (options.scenarioFile.empty()) {
      options.scenarioFile = arg;
    } else {
      throw std::invalid_argument("more than one scenario file");
    }
  }
  if (!options.replayFile.empty()) {
    if (!options.scenarioFile.empty())
      throw std::invalid_argument("a scenario file and --replay: give one of them");
    if (options.seed)
      throw std::invalid_argument("--seed with --replay: the replay holds its seed");
  } else if (options.scenarioFile.empty()) {
    throw std::invalid_argument("no scenario file");
  }
  if (options.dataDir.empty()) options.dataDir = vendra::sim::defaultPictureFolder();
  return options;
}

// Prints the output document; false when it cannot be written.
bool print(const Json& output) {
  std::cout << vendra::sim::jsonText(output);
  std::cout.flush();
  return static_cast<bool>(std::cout);
}

// Replays a recorded game to its end, as fast as it goes.
int runReplay(const Options& options) {
  namespace replay = vendra::replay;
  replay::Replay recording;
  try {
    recording = replay::readReplayFile(options.replayFile);
  } catch (const replay::ReplayError& e) {
    return fail(kBadScenario, e.what());
  }

  auto game = std::make_unique<vendra::Game>();
  try {
    game->FormCreate(recording.seed, vendra::sim::pictures(options.dataDir));
  } catch (const std::exception& e) {
    return fail(kStartFailed, std::string("the game cannot start: ") + e.what());
  }

  // The game's errors are told and play goes on, as in the window.
  const replay::Player* playing = nullptr;
  replay::Player player(*game, recording, [&](const std::string& message) {
    std::cerr << "vendra-sim: " << options.replayFile << ": tick " << playing->ticks()
              << ": the game raised an error: " << message << '\n';
  });
  playing = &player;
  while (player.step()) {
  }

  vendra::sim::Record record;
  record.closed = game->Closed;
  Json output = vendra::sim::outputJson(record, *game);
  const vendra::sim::DismantleOnExit outputTeardown(output);
  output["replay"] = vendra::sim::replayJson(player, recording);
  if (!print(output)) return fail(kGameFailed, "cannot write the output");
  using Outcome = replay::Player::Outcome;
  if (player.outcome() == Outcome::finished || player.outcome() == Outcome::cutShort) return kOk;
  return fail(kPartedWays, options.replayFile + ": " + replay::describeOutcome(player));
}

// Runs the program; every fault it foresees ends here with its exit code.
int run(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage << '\n';
    return kOk;
  }
  Options options;
  try {
    options = readOptions(argc, argv);
  } catch (const std::invalid_argument& e) {
    return fail(kBadScenario, std::string(e.what()) + " (" + kUsage + ")");
  }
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
  return vendra::tools::runToTheEnd("vendra-sim", kInternal, [&] { return run(argc, argv); });
}
