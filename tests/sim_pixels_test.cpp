// The game's state never depends on a pixel: the long scenarios give the
// same output, labelled states and final state alike, whether their ticks
// draw the pictures or not. (The recorded games are checked the same way by
// tests/replays/check.py, through vendra-sim --replay --pixels.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/json_text.h"
#include "sim/scenario.h"
#include "sim/scenario_text.h"
#include "support/test_support.h"

namespace vendra::sim {
namespace {

std::string outputOf(const std::string& file, bool pixels) {
  Json document = parseScenarioText(readScenarioFile(file), file);
  auto game = testing::startedGame();
  const Scenario scenario = parseScenario(document, *game);
  game->FormCreate(scenario.seed.value_or(1), testing::fakePictures());
  game->DrawsPixels = pixels;
  const Record record = runScenario(scenario, *game);
  return jsonText(outputJson(record, *game));
}

TEST(SimPixels, TheLongScenariosPlayTheSameWithoutPixels) {
  const std::filesystem::path root = VENDRA_SOURCE_DIR;
  std::vector<std::filesystem::path> files = {root / "bench/scenarios/level6_10000.json"};
  for (const auto& entry : std::filesystem::directory_iterator(root / "tests/scenarios/long"))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  ASSERT_GE(files.size(), 7u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string drawn = outputOf(file.string(), true);
    EXPECT_NE(drawn.find("\"final\""), std::string::npos);
    EXPECT_EQ(outputOf(file.string(), false), drawn);
  }
}

}  // namespace
}  // namespace vendra::sim
