// Reading scenario files: the parser builds what the JSON library builds,
// holds the nesting limit exactly, the file reader and the state steps stay
// within their bounds, and "-" reads standard input unless it is a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/scenario_text.h"

namespace vendra::sim {
namespace {

std::string nested(int levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

std::string errorOf(const std::string& text) {
  try {
    parseScenarioText(text, "s.json");
  } catch (const ScenarioError& e) {
    return e.what();
  }
  return "";
}

TEST(ScenarioText, BuildsTheSameDocumentAsTheJsonLibrary) {
  // Many keys, some twice: past the size at which an object's keys are
  // indexed, a repeated key must still keep its first place and last value.
  std::string manyKeys = "{";
  for (int i = 0; i < 40; ++i)
    manyKeys += "\"k" + std::to_string(i % 25) + "\": " + std::to_string(i) + ",";
  manyKeys += "\"last\": {\"k3\": [1, {\"k3\": 2, \"k3\": 3}]}}";

  const std::vector<std::string> texts = {
      R"({"seed": 42, "steps": [{"do": "tick", "count": 5}, {"do": "click"}]})",
      R"({"a": 1, "b": 2, "a": 3})",
      R"({"steps": [], "steps": [{"do": "tick"}]})",
      R"([[], {}, [[{}]], "x\u00e9\ud83d\ude00", -0.0, 1.5e300, 18446744073709551615, -9223372036854775808, true, false, null])",
      " \n\t{ \"x\" : [ 1 , 2 ] }\r\n",
      "7",
      R"("just a string")",
      manyKeys,
  };
  for (const std::string& text : texts) {
    const Json ours = parseScenarioText(text, "s.json");
    const Json library = Json::parse(text);
    EXPECT_EQ(ours, library) << text;
    EXPECT_EQ(ours.dump(), library.dump()) << text;  // the order of keys too
  }
}

TEST(ScenarioText, NestingIsLimitedToItsDepthExactly) {
  EXPECT_NO_THROW(parseScenarioText(nested(kMaxNesting), "s.json"));
  EXPECT_EQ(errorOf(nested(kMaxNesting + 1)), "s.json: nested deeper than 64 levels");
  // Far deeper input is refused at the limit, without reading it all.
  EXPECT_EQ(errorOf(nested(1'000'000)), "s.json: nested deeper than 64 levels");
  EXPECT_EQ(errorOf(R"({"steps": [{"do": "tick"}, {"do": "set", "fields": )" + nested(70) + "}]}"),
            "s.json: step 2 (\"set\"): nested deeper than 64 levels");
}

TEST(ScenarioText, FaultsNameTheStepTheyLieIn) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"{\"steps\": [{\"do\": \"tick\"},\n  {\"do\": \"set\", \"fields\": {\"Plane.X\": 2e308}}]}",
       "s.json: step 2 (\"set\"): the number 2e308 at line 2, column 39 does not fit in a double"},
      // "do" need not come first; before it is seen the step has no name.
      {R"({"steps": [{"fields": {"Plane.X": 1e400}, "do": "set"}]})",
       "s.json: step 1: the number 1e400 at line 1, column 35 does not fit in a double"},
      // A second "steps" array counts its steps afresh.
      {R"({"steps": [{"do": "tick"}], "steps": [{"do": "click", "x": 1e999}]})",
       "s.json: step 1 (\"click\"): the number 1e999 at line 1, column 60 does not fit in a "
       "double"},
      // Outside the steps, and in an array named "steps" deeper down, no step is named.
      {R"({"_notes": {"steps": [{"do": "tick", "n": 1e999}]}, "steps": []})",
       "s.json: the number 1e999 at line 1, column 43 does not fit in a double"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.message) << c.text;
  EXPECT_EQ(
      errorOf(R"({"steps": [{"do": "tick"}, {"do": "click",}]})")
          .rfind("s.json is not JSON: step 2 (\"click\"): [json.exception.parse_error.101]", 0),
      0u);
}

TEST(ScenarioText, DismantledDocumentsAreEmpty) {
  Json document = parseScenarioText(R"({"a": [1, [2, {"b": [3]}]], "c": {"d": {}}})", "s.json");
  dismantle(document);
  EXPECT_EQ(document, Json::object());
}

TEST(ScenarioFile, ReadsAtMostItsLimitAndNamesTheFile) {
  const auto errorReading = [](const std::string& name) -> std::string {
    try {
      readScenarioFile(name);
    } catch (const ScenarioError& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(errorReading("/dev/zero"), "cannot read /dev/zero: larger than 64 MiB");
  EXPECT_EQ(errorReading("/"), "cannot read /: Is a directory");
  EXPECT_EQ(errorReading("/no/such/scenario.json"),
            "cannot read /no/such/scenario.json: No such file or directory");
  EXPECT_EQ(readScenarioFile("/dev/null"), "");
}

// Puts `fd` on standard input while it lives.
class StandardInputFrom {
 public:
  explicit StandardInputFrom(int fd) : saved_(::dup(STDIN_FILENO)) { ::dup2(fd, STDIN_FILENO); }
  ~StandardInputFrom() {
    std::clearerr(stdin);
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }
  StandardInputFrom(const StandardInputFrom&) = delete;
  StandardInputFrom& operator=(const StandardInputFrom&) = delete;

 private:
  int saved_;
};

TEST(ScenarioFile, DashReadsStandardInputButNeverATerminal) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const std::string scenario = R"({"steps": [{"do": "tick"}]})";
  ASSERT_EQ(::write(pipeEnds[1], scenario.data(), scenario.size()),
            static_cast<ssize_t>(scenario.size()));
  ::close(pipeEnds[1]);
  {
    const StandardInputFrom input(pipeEnds[0]);
    EXPECT_EQ(readScenarioFile("-"), scenario);
  }
  ::close(pipeEnds[0]);

  // A terminal nobody types into: the read would wait for ever.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const int side = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(side, 0);
  {
    const StandardInputFrom input(side);
    try {
      readScenarioFile("-");
      ADD_FAILURE() << "a terminal was read";
    } catch (const ScenarioError& e) {
      EXPECT_STREQ(e.what(),
                   "cannot read -: standard input is a terminal; pipe the scenario into it, or "
                   "name its file");
    }
  }
  ::close(side);
  ::close(terminal);
}

TEST(ScenarioSteps, StateStepsAreLimitedInNumber) {
  Json steps = Json::array();
  for (std::size_t i = 1; i <= kMaxStateSteps; ++i)
    steps.push_back({{"do", "state"}, {"label", "s" + std::to_string(i)}});
  Game game;
  EXPECT_EQ(parseScenario({{"steps", steps}}, game).steps.size(), kMaxStateSteps);
  steps.push_back({{"do", "state"}, {"label", "one too many"}});
  try {
    parseScenario({{"steps", steps}}, game);
    FAIL() << "no error";
  } catch (const ScenarioError& e) {
    EXPECT_STREQ(e.what(), "step 1001 (\"state\"): a scenario may record at most 1000 states");
  }
}

}  // namespace
}  // namespace vendra::sim
