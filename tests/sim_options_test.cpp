// vendra-sim's command line: every way of giving an option and its value,
// and every fault refused with a message naming it, --help or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/options.h"

namespace vendra::sim {
namespace {

using Arguments = std::vector<std::string>;

// Flattens the parsed options into one line, so that a row of the tests below can state its whole
// expected result as a single string. Data, seed, scenario and replay are printed even when they
// were not given; the others add a word only when set. For {"--help"} the line is "help data=
// seed=none scenario= replay=". The expected strings depend on this exact order and spacing, so a
// change here means changing every row of the first table.
std::string describe(const Options& o) {
  // The seed and the tick limit are tested for being present, not for being non-zero: --max-ticks
  // 0 still prints " max-ticks=0", and a seed of 0 would print as 0 rather than "none".
  return std::string(o.help ? "help " : "") + "data=" + o.dataDir +
         " seed=" + (o.seed ? std::to_string(*o.seed) : "none") + " scenario=" + o.scenarioFile +
         " replay=" + o.replayFile +
         (o.maxTicks ? " max-ticks=" + std::to_string(*o.maxTicks) : "") +
         (o.events ? " events" : "") + (o.pixels ? " pixels" : "") +
         (o.asScenario ? " as-scenario" : "");
}

// Labels a failing row. The brackets keep the argument boundaries visible where plain spaces would
// hide them: {"--seed", "7 ", "s.json"} becomes "[--seed][7 ][s.json]", and an empty argument
// shows as "[]".
std::string joined(const Arguments& arguments) {
  std::string text;
  for (const std::string& a : arguments) text += "[" + a + "]";
  return text;
}

// Each row compares the full description, so it also checks that options the row does not give
// keep their defaults.
TEST(SimOptions, ReadsEveryFormOfTheOptions) {
  const struct {
    // The arguments start after the program's name: in the first row the only element is already
    // the scenario file.
    Arguments arguments;
    // Written in the field order of describe(), whatever order the arguments came in.
    std::string options;
  } rows[] = {
      {{"s.json"}, "data= seed=none scenario=s.json replay="},
      {{"--data", "D", "--seed", "7", "s.json"}, "data=D seed=7 scenario=s.json replay="},
      // The form vendra itself takes; a value may hold "=" and spaces.
      {{"--data=D", "--seed=7", "s.json"}, "data=D seed=7 scenario=s.json replay="},
      {{"--data=a=b c", "s.json"}, "data=a=b c seed=none scenario=s.json replay="},
      // Options after the file; the last --data and --seed count.
      {{"s.json", "--seed", "4294967295", "--data", "D", "--data", "E"},
       "data=E seed=4294967295 scenario=s.json replay="},
      // A value that looks like an option is still the value.
      {{"--data", "--seed", "s.json"}, "data=--seed seed=none scenario=s.json replay="},
      {{"-"}, "data= seed=none scenario=- replay="},
      {{"--", "-odd.json"}, "data= seed=none scenario=-odd.json replay="},
      {{"--replay=r.replay", "--data", "D"}, "data=D seed=none scenario= replay=r.replay"},
      {{"--replay", "r", "--max-ticks", "0", "--events", "--pixels"},
       "data= seed=none scenario= replay=r max-ticks=0 events pixels"},
      {{"--max-ticks=4294967295", "--replay=r"},
       "data= seed=none scenario= replay=r max-ticks=4294967295"},
      {{"--as-scenario", "--replay", "r"}, "data= seed=none scenario= replay=r as-scenario"},
      {{"--help"}, "help data= seed=none scenario= replay="},
      {{"-h", "s.json"}, "help data= seed=none scenario=s.json replay="},
      // With --help, what a run needs is not asked for.
      {{"--replay", "r", "--seed", "1", "s.json", "--help"},
       "help data= seed=1 scenario=s.json replay=r"},
  };
  for (const auto& row : rows) {
    try {
      // A refusal is caught inside the loop, so it fails its own row with the message and the
      // remaining rows still run.
      EXPECT_EQ(describe(readOptions(row.arguments)), row.options) << joined(row.arguments);
    } catch (const OptionError& e) {
      ADD_FAILURE() << joined(row.arguments) << ": " << e.what();
    }
  }
}

// Set against the table above, this shows how far --help reaches: it excuses a missing file or a
// clashing combination, but not an unknown option, a bad value or a second scenario file.
TEST(SimOptions, RefusesEveryFaultAndNamesIt) {
  const struct {
    Arguments arguments;
    // The complete message, not a part of it, so any change of wording in the parser has to be
    // made here too.
    std::string message;
  } rows[] = {
      // --help does not hide a fault, wherever it stands.
      {{"--help", "--bogus"}, "unknown option --bogus"},
      {{"--bogus", "--help"}, "unknown option --bogus"},
      {{"--help", "--seed", "x"}, "--seed takes a whole number from 0 to 4294967295, not \"x\""},
      {{"-h", "a.json", "b.json"}, "more than one scenario file"},
      {{"--bogus=3", "s.json"}, "unknown option --bogus"},
      {{"-x", "s.json"}, "unknown option -x"},
      {{"-help", "s.json"}, "unknown option -help"},
      // Names are whole and exact: no abbreviations, no other case.
      {{"--dat", "D", "s.json"}, "unknown option --dat"},
      {{"--Data", "D", "s.json"}, "unknown option --Data"},
      {{"--=x", "s.json"}, "unknown option --"},
      {{"s.json", "--data"}, "--data needs a value"},
      {{"s.json", "--replay"}, "--replay needs a value"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--seed=", "s.json"}, "--seed takes a whole number from 0 to 4294967295, not \"\""},
      {{"--seed", "4294967296", "s.json"},
       "--seed takes a whole number from 0 to 4294967295, not \"4294967296\""},
      {{"--seed=-1", "s.json"}, "--seed takes a whole number from 0 to 4294967295, not \"-1\""},
      {{"--seed", "+1", "s.json"}, "--seed takes a whole number from 0 to 4294967295, not \"+1\""},
      {{"--seed", "7 ", "s.json"}, "--seed takes a whole number from 0 to 4294967295, not \"7 \""},
      {{"a.json", "-"}, "more than one scenario file"},
      {{}, "no scenario file"},
      {{"--data", "D"}, "no scenario file"},
      {{"--replay", "a", "--replay=b"}, "more than one --replay"},
      {{"--replay", ""}, "--replay takes a file name, not \"\""},
      {{"--replay=", "--max-ticks", "5"}, "--replay takes a file name, not \"\""},
      {{"--replay", "a", "s.json"}, "a scenario file and --replay: give one of them"},
      {{"--seed", "1", "--replay", "a"}, "--seed with --replay: the replay holds its seed"},
      {{"--replay", "a", "--max-ticks", "-5"},
       "--max-ticks takes a whole number from 0 to 4294967295, not \"-5\""},
      {{"--replay", "a", "--max-ticks"}, "--max-ticks needs a value"},
      {{"--events=1", "--replay", "a"}, "--events takes no value"},
      {{"s.json", "--max-ticks", "5"},
       "--max-ticks, --events, --pixels and --as-scenario go with --replay"},
      {{"s.json", "--events"},
       "--max-ticks, --events, --pixels and --as-scenario go with --replay"},
      {{"--replay", "a", "--as-scenario", "--events"},
       "--as-scenario replays nothing: no --max-ticks, --events or --pixels"},
  };
  for (const auto& row : rows) {
    try {
      const Options options = readOptions(row.arguments);
      // Reached only when nothing was thrown; the description shows what the faulty arguments were
      // taken to mean.
      ADD_FAILURE() << joined(row.arguments) << " was read: " << describe(options);
    } catch (const OptionError& e) {
      // One side is a std::string, so this compares the text and not the pointers.
      EXPECT_EQ(e.what(), row.message) << joined(row.arguments);
    }
  }
}

}  // namespace
}  // namespace vendra::sim
