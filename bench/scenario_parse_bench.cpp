// Reading a long scenario: the JSON text of N click steps parsed into a
// document, then every step checked, at 10,000, 80,000 and 200,000 steps.
// Both must grow in proportion to N.
#include <benchmark/benchmark.h>

#include <string>

#include "sim/scenario.h"
#include "sim/scenario_text.h"

namespace {

std::string clickSteps(std::int64_t n) {
  std::string text = R"({"seed": 1, "steps": [)";
  for (std::int64_t i = 0; i < n; ++i) text += i ? R"(, {"do": "click"})" : R"({"do": "click"})";
  return text + "]}\n";
}

void parseText(benchmark::State& state) {
  const std::string text = clickSteps(state.range(0));
  for (auto _ : state) {
    vendra::sim::Json document = vendra::sim::parseScenarioText(text, "clicks.json");
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["steps"] = static_cast<double>(state.range(0));
}
BENCHMARK(parseText)->Arg(10'000)->Arg(80'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void parseAndCheckSteps(benchmark::State& state) {
  const std::string text = clickSteps(state.range(0));
  vendra::Game game;
  for (auto _ : state) {
    const vendra::sim::Json document = vendra::sim::parseScenarioText(text, "clicks.json");
    vendra::sim::Scenario scenario = vendra::sim::parseScenario(document, game);
    benchmark::DoNotOptimize(scenario);
  }
  state.counters["steps"] = static_cast<double>(state.range(0));
}
BENCHMARK(parseAndCheckSteps)
    ->Arg(10'000)
    ->Arg(80'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
