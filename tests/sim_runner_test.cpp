// The scenario runner's parts: the field table (every printed field can be
// set under the same name, the names are the game's, values are checked by
// type), reals in shortest round-trip form, and how a run stops.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "sim/fields.h"
#include "sim/json_text.h"
#include "sim/scenario.h"

namespace vendra::sim {
namespace {

// Every settable path of the printed state, with the place in the JSON
// where its value is printed.
struct PrintedField {
  // For the first gun's X the path is "Guns[1].X" while the pointer is /Guns/0/X: paths count
  // records from 1, JSON arrays from 0.
  std::string path;
  Json::json_pointer where;
};

// Builds the list from the printed state itself, so a field added to the output is covered by the
// test below without being named here.
std::vector<PrintedField> printedFields(const Json& state) {
  std::vector<PrintedField> fields;
  for (const auto& [name, value] : state.items()) {
    const Json::json_pointer top = Json::json_pointer() / name;
    // Printed but not settable; resolveField refuses this name, as the bad paths below check.
    if (name == "RandomCalls") continue;
    if (value.is_object()) {
      for (const auto& [field, v] : value.items())
        fields.push_back({name + "." + field, top / field});
    } else if (value.is_array()) {
      for (std::size_t i = 0; i < value.size(); ++i)
        for (const auto& [field, v] : value[i].items())
          fields.push_back({name + "[" + std::to_string(i + 1) + "]." + field, top / i / field});
    } else {
      fields.push_back({name, top});
    }
  }
  return fields;
}

TEST(SimFields, EveryPrintedFieldIsSetUnderItsOwnNameAndNoOther) {
  Game game;
  // Starts as the printed state of the fresh game and then receives each stored value, so it is at
  // every step what the game should print.
  Json expected = stateJson(game);
  const std::vector<PrintedField> fields = printedFields(expected);
  ASSERT_FALSE(fields.empty());

  // A distinct value for each field, the whole state compared after each:
  // if two names shared one storage, or a name were printed from another
  // member than it sets, the states would differ.
  int n = 0;
  for (const PrintedField& field : fields) {
    ++n;
    Json value;
    // The printed kind picks the test value: true for a boolean, n + 0.25 for a real, n for an
    // integer. A quarter is exact in binary, so no rounding can blur the comparison.
    const Json& printed = expected[field.where];
    if (printed.is_boolean())
      value = true;
    else if (printed.is_number_float())
      value = n + 0.25;
    else
      value = n;
    const Slot slot = resolveField(game, field.path);
    // The value goes through checkValue before store, so this also shows that the type printed for
    // a field is one its slot accepts.
    store(slot, checkValue(slot, field.path, value));
    // Values are kept and not reset, so a later store that disturbs an earlier field shows up as
    // well.
    expected[field.where] = value;
    // The diff covers the whole state. Two names sharing one storage differ at the first store,
    // because the other name then prints a value nobody set for it.
    const Json difference = Json::diff(expected, stateJson(game));
    ASSERT_TRUE(difference.empty()) << field.path << ": " << difference.dump();
  }
}

TEST(SimFields, RecordOneIsPrintedFirstAndRandomCallsCounts) {
  Game game;
  // Record 1 is printed as element 0, record 5 as element 4 and projectile 40 as element 39; the
  // unused record 0 of the game's arrays is left out.
  game.Guns[1].X = 11;
  game.Guns[5].X = 55;
  game.Projectiles[40].Age = 4;
  game.Rng.seed(9);
  game.Random(10);
  game.Random(10);
  const Json state = stateJson(game);
  EXPECT_EQ(state["Guns"][0]["X"], 11);
  EXPECT_EQ(state["Guns"][4]["X"], 55);
  EXPECT_EQ(state["Projectiles"][39]["Age"], 4);
  EXPECT_EQ(state["RandomCalls"], 2);
}

// Paths must match to the letter: case counts, blanks and signs are refused, an array needs an
// index and a plain field must not have one. Guns run from 1 to 5 and Projectiles from 1 to 40.
// The last index is too big for 64 bits and must be refused, not wrapped into range.
TEST(SimFields, BadPathsAreRefused) {
  Game game;
  for (const char* path : {"",
                           "Plane.Z",
                           "Plane",
                           "Plane.X.Y",
                           "Plane. X",
                           "Plane[1].X",
                           "Guns[6].State",
                           "Guns[0].State",
                           "Projectiles[0].X",
                           "Projectiles[41].X",
                           "Guns.State",
                           "Guns[1]",
                           "Guns[1].",
                           "Guns[1]].X",
                           "Guns[+1].X",
                           "Guns[1.5].X",
                           "Guns[ 1].X",
                           "Guns[1].state",
                           "score",
                           "Score.X",
                           "Score[1]",
                           "RandomCalls",
                           "Plane.Sprite",
                           "Bomb.Sprite",
                           "vx",
                           "Guns[99999999999999999999].X"}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(resolveField(game, path), ScenarioError);
  }
}

// Integers take whole values in the 32-bit range, even written as 3.0. Reals take any number.
// Booleans take true, 0 or 1, but neither 2 nor 1.0. Text, null and arrays are not converted in
// the cases listed.
TEST(SimFields, ValuesAreCheckedByTheFieldsType) {
  Game game;
  struct Case {
    const char* path;
    const char* value;  // JSON text
    bool accepted;
  };
  const Case cases[] = {
      {"Score", "-2147483648", true}, {"Score", "2147483647", true},
      {"Score", "2147483648", false}, {"Score", "-2147483649", false},
      {"Score", "1.5", false},        {"Score", "3.0", true},
      {"Score", "true", false},       {"Score", "\"3\"", false},
      {"Score", "null", false},       {"Guns[2].X", "[1]", false},
      {"Plane.X", "100", true},       {"Plane.X", "-0.5", true},
      {"Plane.X", "1e300", true},     {"Plane.X", "false", false},
      {"Plane.X", "\"1\"", false},    {"UpHeld", "true", true},
      {"UpHeld", "0", true},          {"UpHeld", "1", true},
      {"UpHeld", "2", false},         {"UpHeld", "1.0", false},
      {"UpHeld", "\"true\"", false},  {"SmokePuffs[6].Frame", "4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " = " + c.value);
    // Resolving stays outside the expectations: the paths are good, so a refusal has to come from
    // checkValue.
    const Slot slot = resolveField(game, c.path);
    if (c.accepted)
      EXPECT_NO_THROW(checkValue(slot, c.path, Json::parse(c.value)));
    else
      EXPECT_THROW(checkValue(slot, c.path, Json::parse(c.value)), ScenarioError);
  }
}

TEST(SimFields, CheckedValuesAreStoredExactly) {
  Game game;
  // Takes the value as JSON text so that it passes through the parser as a scenario's value would,
  // instead of arriving as a C++ literal.
  auto set = [&](const char* path, const char* text) {
    const Slot slot = resolveField(game, path);
    store(slot, checkValue(slot, path, Json::parse(text)));
  };
  set("Score", "-2147483648");
  set("Plane.Speed", "6.499999999999995");
  set("Projectiles[40].Heading", "0.1");
  set("DownHeld", "1");
  set("Level", "3.0");
  EXPECT_EQ(game.Score, std::numeric_limits<std::int32_t>::min());
  // Compared with EXPECT_EQ and not with a tolerance: a detour through float or a shortened
  // decimal text would change the last digits.
  EXPECT_EQ(game.Plane.Speed, 6.499999999999995);
  EXPECT_EQ(game.Projectiles[40].Heading, 0.1);
  EXPECT_TRUE(game.DownHeld);
  EXPECT_EQ(game.Level, 3);
}

// Whole numbers keep ".0" so they read back as reals, and minus zero keeps its sign. JSON has no
// NaN or infinity, so both become null.
TEST(SimJsonText, RealsInShortestRoundTripForm) {
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},
      {6.499999999999995, "6.499999999999995"},
      {5.0, "5.0"},
      {-20.0, "-20.0"},
      {-0.0, "-0.0"},
      {158.5, "158.5"},
      {1e-7, "1e-07"},
      {1e20, "1e+20"},
      {0.1 + 0.2, "0.30000000000000004"},
      {4.331216019728802e+160, "4.331216019728802e+160"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(realText(value), text) << text;
}

TEST(SimJsonText, EveryFiniteRealReadsBackToItself) {
  // The fixed seed repeats the same patterns on each run, so a failure can be reproduced.
  std::mt19937_64 bits(2024);
  for (int i = 0; i < 200000; ++i) {
    // Random bit patterns, not random numbers in a range, reach tiny, huge and subnormal values
    // alike.
    std::uint64_t pattern = bits();
    double value;
    std::memcpy(&value, &pattern, sizeof value);
    // NaN and the infinities are printed as null, which strtod could not read back.
    if (!std::isfinite(value)) continue;
    const std::string text = realText(value);
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    char longest[64];
    // Seventeen significant digits are enough to restore any double, so the shortest form must not
    // be longer than this text, apart from an added ".0".
    std::snprintf(longest, sizeof longest, "%.17g", value);
    ASSERT_LE(text.size(), std::strlen(longest) + 2) << text;  // ".0" may be added
  }
}

// The text comes from {fmt}'s digits laid out by hand (the browser build's
// C++ library has no to_chars for reals): it must be exactly what
// std::to_chars gives, everywhere the layout changes and at random.
TEST(SimJsonText, TheSameTextAsToChars) {
  const auto toChars = [](double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // std::to_chars writes 5.0 as "5", which needs the suffix; 1e20 becomes "1e+20" and is left
    // alone. The input must be finite, or "inf" would get the suffix too.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
  };
  // Signed zeros, sizes around the change between plain and exponent layout, and the ends of the
  // range: the smallest subnormal, the smallest normal and the largest double.
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                9.5,
                                1e-5,
                                1.5e-5,
                                1e-4,
                                0.001,
                                1e15,
                                1e16,
                                1.5e16,
                                1e17,
                                123456789012345680.0,
                                1e21,
                                1e22,
                                5e-324,
                                2.2250738585072014e-308,
                                1.7976931348623157e308};
  // Mantissas of one, three and sixteen digits at 61 powers of ten, because the layout depends on
  // the digit count as well as on the exponent. 100000.0 is already "1e+05", being shorter than
  // "100000".
  for (int exponent = -30; exponent <= 30; ++exponent)
    for (double mantissa : {1.0, 1.25, 3.0, 9.999999999999998})
      values.push_back(mantissa * std::pow(10.0, exponent));
  std::mt19937_64 bits(77);
  std::uniform_real_distribution<double> play(-2000.0, 2000.0);
  for (int i = 0; i < 30000; ++i) {
    std::uint64_t pattern = bits();
    double value;
    std::memcpy(&value, &pattern, sizeof value);
    // realText gives null for the rest, where toChars would not, so the two can be compared for
    // finite values only.
    if (std::isfinite(value)) values.push_back(value);
    values.push_back(play(bits));                  // positions and headings
    values.push_back(std::nearbyint(play(bits)));  // whole numbers
  }
  for (double value : values) {
    ASSERT_EQ(realText(value), toChars(value)) << toChars(value);
    // The minus sign must not take part in choosing the layout, so each value is checked with both
    // signs.
    ASSERT_EQ(realText(-value), toChars(-value)) << toChars(-value);
  }
}

// The top level and the members of "final" get a line each, and so does each element of "results";
// what lies deeper stays on that line.
TEST(SimJsonText, RecordsStayOnOneLine) {
  const Json document = {
      {"results",
       Json::array({{{"name", "Between"}, {"args", {1.0, 5.0, 5.0}}, {"result", true}}})},
      {"final", {{"Plane", {{"X", -20.0}, {"Damage", 0}}}}},
      {"closed", false}};
  EXPECT_EQ(jsonText(document),
            "{\n"
            "  \"results\": [\n"
            "    {\"name\": \"Between\", \"args\": [1.0, 5.0, 5.0], \"result\": true}\n"
            "  ],\n"
            "  \"final\": {\n"
            "    \"Plane\": {\"X\": -20.0, \"Damage\": 0}\n"
            "  },\n"
            "  \"closed\": false\n"
            "}\n");
}

// A scenario of hand-made steps that record which of them ran.
struct Trace {
  Scenario scenario;
  std::vector<int> ran;
  // The stored step keeps a pointer to this Trace, so the Trace must outlive the run and must not
  // be copied or moved after a call to add.
  void add(int position, std::function<void(Game&)> action = nullptr) {
    scenario.steps.push_back({position, "tick", [this, position, action](Game& game, Record&) {
                                // Recorded before the action runs, so a step that throws still
                                // counts as run.
                                ran.push_back(position);
                                if (action) action(game);
                              }});
  }
};

TEST(SimRun, AnErrorOfTheGameNamesTheStepAndStopsTheRun) {
  Game game;
  Trace trace;
  trace.add(1);
  trace.add(2, [](Game&) { throw std::out_of_range("record index out of range"); });
  trace.add(3);
  // Caught by hand instead of with EXPECT_THROW, because the text of the error is checked too.
  try {
    runScenario(trace.scenario, game);
    FAIL() << "no GameFault";
  } catch (const GameFault& e) {
    // The step's position and its name come first, then the message of the original exception,
    // unchanged.
    EXPECT_STREQ(e.what(), "step 2 (\"tick\"): the game failed: record index out of range");
  }
  // Step 2 is listed although it failed; step 3 is missing because the fault ended the run.
  EXPECT_EQ(trace.ran, (std::vector<int>{1, 2}));
}

TEST(SimRun, StepsAfterTheGameClosesAreNotRun) {
  Game game;
  Trace trace;
  trace.add(1);
  // Closed is looked at between steps: this step finishes, and the next one is not started.
  trace.add(2, [](Game& g) { g.Closed = true; });
  trace.add(3, [](Game& g) { g.Score = 99; });
  // Closing is a normal end, so the run returns its record where a fault would throw.
  const Record record = runScenario(trace.scenario, game);
  EXPECT_TRUE(record.closed);
  EXPECT_EQ(trace.ran, (std::vector<int>{1, 2}));
  // A second sign that step 3 did not run, taken from the game and not from the trace.
  EXPECT_EQ(game.Score, 0);
  EXPECT_EQ(outputJson(record, game)["closed"], true);
}

}  // namespace
}  // namespace vendra::sim
