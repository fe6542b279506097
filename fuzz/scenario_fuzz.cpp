// Fuzzing the scenario runner: any bytes as a scenario file, read, checked
// and run as vendra-sim does, on a game started on pictures made in memory.
//
// Invariant, checked for every input:
// - reading and checking end either in a scenario ready to run or in a
//   ScenarioError with a one-line message (vendra-sim's exit code 2);
// - a run ends in a record, in a ScenarioError (a file that cannot be
//   written) or in a GameFault (the game raised an error, exit code 3), the
//   latter two with a one-line message that names the step;
// - the output document of a run is JSON text that reads back as an object
//   with the final state;
// - nothing else escapes (libFuzzer reports an escaped exception as a
//   crash), and AddressSanitizer and UndefinedBehaviorSanitizer see no fault.
//
// What the harness does differently from vendra-sim, to keep each input
// fast and the machine clean:
// - a scenario whose ticks and frame-drawing calls add up to more than
//   kTickBudget (and a state or saved picture counts as one) is read and
//   checked but not run;
// - save_bitmap never writes where the scenario says: the file goes into a
//   private temporary folder, under the last part of the given name cut to
//   plain characters (".", ".." and an empty name give the folder itself,
//   which is refused as a folder). The folder is emptied after each input.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "sim/json_text.h"
#include "sim/scenario.h"
#include "sim/scenario_text.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using vendra::sim::Json;

constexpr std::int64_t kTickBudget = 200;
constexpr const char* kName = "fuzz.json";

// The calls that draw a whole frame, and so cost about a tick.
const std::set<std::string> kFrameCalls = {"PlayFrame",     "MenuFrame",      "LevelIntroFrame",
                                           "GameOverFrame", "TileBackground", "SetupLevel",
                                           "NextLevel",     "DrawNumber"};

fs::path outputFolder;

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "scenario_fuzz: invariant broken: %s\n", what.c_str());
  std::abort();
}

void expectOneLine(const char* what, std::string_view message, bool namesStep) {
  if (message.empty() || message.find('\n') != std::string_view::npos ||
      (namesStep && !message.starts_with("step ")))
    broken(std::string(what) + " with a message that is not one line" +
           (namesStep ? " naming the step: " : ": ") + std::string(message));
}

// The private folder's version of a file name (see the top of the file).
std::string privateFile(const std::string& file) {
  std::string name;
  for (const char c : fs::path(file).filename().string())
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') name += c;
  if (name == "." || name == "..") name.clear();
  return (outputFolder / name).string();
}

// Calls `visit` with each step object that has a "do" string, and its kind.
template <class Json, class Visit>
void forEachStep(Json& document, Visit visit) {
  if (!document.is_object() || !document.contains("steps") || !document["steps"].is_array()) return;
  for (auto& step : document["steps"])
    if (step.is_object() && step.contains("do") && step["do"].is_string())
      visit(step, step["do"].template get<std::string>());
}

// Sends every save_bitmap step's file into the private folder.
void redirectFiles(Json& document) {
  forEachStep(document, [](Json& step, const std::string& kind) {
    if (kind == "save_bitmap" && step.contains("file") && step["file"].is_string())
      step["file"] = privateFile(step["file"].get<std::string>());
  });
}

// What a checked scenario costs to run, in ticks.
std::int64_t cost(const Json& document) {
  std::int64_t total = 0;
  forEachStep(document, [&total](const Json& step, const std::string& kind) {
    if (kind == "tick")
      total += step.contains("count") ? step["count"].get<std::int64_t>() : 1;
    else if (kind == "state" || kind == "save_bitmap")
      ++total;
    else if (kind == "call" && kFrameCalls.count(step["name"].get<std::string>()))
      ++total;
  });
  return total;
}

void emptyOutputFolder() {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(outputFolder, ignored))
    fs::remove_all(entry.path(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (fs::temp_directory_path() / "vendra-scenario-fuzz.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) broken("no temporary folder");
  outputFolder = pattern;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(outputFolder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Json document;
  try {
    document = vendra::sim::parseScenarioText(text, kName);
  } catch (const vendra::sim::ScenarioError& e) {
    expectOneLine("a refused text", e.what(), false);
    if (!std::string_view(e.what()).starts_with(kName)) broken("a refusal without the file name");
    return 0;
  }
  redirectFiles(document);

  auto game = std::make_unique<vendra::Game>();
  vendra::sim::Scenario scenario;
  try {
    scenario = vendra::sim::parseScenario(document, *game);
  } catch (const vendra::sim::ScenarioError& e) {
    expectOneLine("a refused scenario", e.what(), false);
    return 0;
  }
  if (cost(document) > kTickBudget) return 0;

  game->FormCreate(scenario.seed.value_or(1), vendra::testing::fakePictures());
  vendra::sim::Record record;
  try {
    record = vendra::sim::runScenario(scenario, *game);
  } catch (const vendra::sim::GameFault& e) {
    expectOneLine("a game fault", e.what(), true);
    emptyOutputFolder();
    return 0;
  } catch (const vendra::sim::ScenarioError& e) {
    expectOneLine("a failed step", e.what(), true);
    emptyOutputFolder();
    return 0;
  }
  emptyOutputFolder();

  const std::string output = vendra::sim::jsonText(vendra::sim::outputJson(record, *game));
  const Json readBack = Json::parse(output, nullptr, false);
  if (readBack.is_discarded() || !readBack.is_object() || !readBack.contains("final") ||
      readBack["closed"] != record.closed)
    broken("output that does not read back: " + output.substr(0, 200));
  return 0;
}
