// Scenario files: checking every step, then running them on the game.
#include "sim/scenario.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string_view>

#include "pictures/bmp_file.h"
#include "sim/scenario_text.h"

namespace vendra::sim {

namespace {

using Action = std::function<void(Game&, Record&)>;

// Quoting through the JSON writer escapes quotes and line breaks inside the text, so a message
// stays on one line.
std::string inQuotes(std::string_view text) {
  return Json(std::string(text)).dump();
}

// An integral JSON number within [lo, hi], or a ScenarioError about `what`.
std::int64_t integer(const Json& value, const std::string& what, std::int64_t lo, std::int64_t hi) {
  // Stays empty for anything that is not a usable whole number, so that text, fractions and values
  // out of range all end in the one message below.
  std::optional<std::int64_t> n;
  // Compared as unsigned before the conversion: 18446744073709551615 would otherwise turn into -1
  // and pass as a valid int32. The cast of `hi` relies on callers giving a bound that is not
  // negative.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)) n = value.get<std::int64_t>();
  } else if (value.is_number_integer()) {
    n = value.get<std::int64_t>();
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    // 5.0 is taken as 5, while 5.5 is refused. The range is tested before the cast because
    // converting a double such as 1e300 to an integer is undefined.
    if (std::isfinite(d) && std::trunc(d) == d && d >= static_cast<double>(lo) &&
        d <= static_cast<double>(hi))
      n = static_cast<std::int64_t>(d);
  }
  // The lower bound is tested here for the two integer branches, which have not looked at it yet.
  if (!n || *n < lo || *n > hi)
    throw ScenarioError(what + " takes a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ", not " + shownValue(value));
  return *n;
}

std::int32_t int32(const Json& value, const std::string& what) {
  return static_cast<std::int32_t>(integer(value, what, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()));
}

double real(const Json& value, const std::string& what) {
  if (!value.is_number()) throw ScenarioError(what + " takes a number, not " + shownValue(value));
  return value.get<double>();
}

std::string text(const Json& value, const std::string& what) {
  if (!value.is_string() || value.get<std::string>().empty())
    throw ScenarioError(what + " takes a non-empty string, not " + shownValue(value));
  return value.get<std::string>();
}

// The key is tested first because reading a missing key of a const JSON object is undefined. The
// message leaves out the step, which `parseScenario` puts in front; the reference returned points
// into the document.
const Json& member(const Json& step, const char* key) {
  if (!step.contains(key)) throw ScenarioError(std::string("needs \"") + key + "\"");
  return step[key];
}

// ---- call ------------------------------------------------------------------

// A procedure that may be called directly, with its arguments checked.
struct Procedure {
  std::string_view name;
  int arity;
  // Checks the arguments (already counted) and makes the call.
  Action (*prepare)(const Json& args, const std::string& name);
};

// Counts from 0 in the code and from 1 in the message: index 1 gives `argument 2 of
// "PlaneHitTest"`.
std::string argument(const std::string& name, int i) {
  return "argument " + std::to_string(i + 1) + " of " + inQuotes(name);
}

TPoint point(const Json& value, const std::string& what) {
  if (!value.is_array() || value.size() != 2)
    throw ScenarioError(what + " takes a point [x, y], not " + shownValue(value));
  return {int32(value[0], what + " x"), int32(value[1], what + " y")};
}

Json pointJson(TPoint p) {
  return Json::array({p.x, p.y});
}

// A call of a procedure without arguments or result.
template <void (Game::*procedure)()>
Action plain(const Json&, const std::string&) {
  // The arguments can be ignored because these entries have arity 0 and the "call" step has
  // already refused a longer list.
  return [](Game& game, Record&) { (game.*procedure)(); };
}

// Each entry works in two stages: `prepare` checks and converts the arguments while the scenario
// is parsed, and the action it returns makes the call later. Actions capture converted values, not
// the JSON, so they do not need the document to outlive the parse.
const Procedure kProcedures[] = {
    // level setup with the level number
    {"SetupLevel", 1,
     [](const Json& args, const std::string& name) -> Action {
       const std::int32_t n = int32(args[0], argument(name, 0));
       return [n](Game& game, Record&) { game.SetupLevel(n); };
     }},
    {"NextLevel", 0, plain<&Game::NextLevel>},
    {"ApplyControls", 0, plain<&Game::ApplyControls>},
    // writes the value into NumberStrip
    {"DrawNumber", 1,
     [](const Json& args, const std::string& name) -> Action {
       const std::int32_t value = int32(args[0], argument(name, 0));
       return [value](Game& game, Record&) { game.DrawNumber(value); };
     }},
    {"TileBackground", 0, plain<&Game::TileBackground>},
    {"PlayFrame", 0, plain<&Game::PlayFrame>},
    {"MenuFrame", 0, plain<&Game::MenuFrame>},
    {"LevelIntroFrame", 0, plain<&Game::LevelIntroFrame>},
    {"GameOverFrame", 0, plain<&Game::GameOverFrame>},
    // (x, y) -> true/false
    {"PlaneHitTest", 2,
     [](const Json& args, const std::string& name) -> Action {
       const std::int32_t x = int32(args[0], argument(name, 0));
       const std::int32_t y = int32(args[1], argument(name, 1));
       return [=](Game& game, Record& record) {
         record.results.push_back(
             {{"name", name}, {"args", {x, y}}, {"result", game.PlaneHitTest(x, y)}});
       };
     }},
    // four points [x, y] -> [x, y]
    {"SegmentIntersection", 4,
     [](const Json& args, const std::string& name) -> Action {
       TPoint p[4];
       for (int i = 0; i < 4; ++i) p[i] = point(args[i], argument(name, i));
       return [=](Game&, Record& record) {
         // The JSON library makes an object of a list of pairs when each pair begins with a
         // string. These pairs begin with numbers, so the echo stays an array of four points.
         const Json echo = {pointJson(p[0]), pointJson(p[1]), pointJson(p[2]), pointJson(p[3])};
         const TPoint result = Game::SegmentIntersection(p[0], p[1], p[2], p[3]);
         record.results.push_back({{"name", name}, {"args", echo}, {"result", pointJson(result)}});
       };
     }},
    // (bound, bound, value) -> true/false
    {"Between", 3,
     [](const Json& args, const std::string& name) -> Action {
       double v[3];
       for (int i = 0; i < 3; ++i) v[i] = real(args[i], argument(name, i));
       return [=](Game&, Record& record) {
         record.results.push_back({{"name", name},
                                   {"args", {v[0], v[1], v[2]}},
                                   {"result", Game::Between(v[0], v[1], v[2])}});
       };
     }},
};

// ---- the steps ---------------------------------------------------------------

struct Checking {
  // Shared by the checks of one document. The labels carry over from step to step, which is how a
  // repeated one is noticed.
  Game& game;
  std::set<std::string> labels;  // of the state steps so far
};

// A kind of step: its name, the keys it takes besides "do", and its check.
struct StepKind {
  std::string_view name;
  std::initializer_list<std::string_view> keys;
  Action (*prepare)(const Json& step, Checking& checking);
};

// `keys` lists what a step may hold, not what it must. Whether a key is required is up to
// `prepare`: `member` insists on it, while "count" and "args" are tested with `contains` and have
// defaults.
const StepKind kStepKinds[] = {
    // {"fields": {"Plane.X": 100.5, "Guns[2].State": 1}}
    {"set",
     {"fields"},
     [](const Json& step, Checking& checking) -> Action {
       const Json& fields = member(step, "fields");
       if (!fields.is_object())
         throw ScenarioError("\"fields\" takes an object of field names and values");
       // Every path is resolved and every value checked before the action exists, so a bad field
       // is reported before anything is written. `store` is given no game, only the slot found in
       // the game of the check, so the steps have to run on that same object.
       std::vector<std::pair<Slot, FieldValue>> writes;
       for (const auto& [path, value] : fields.items()) {
         const Slot slot = resolveField(checking.game, path);
         writes.emplace_back(slot, checkValue(slot, path, value));
       }
       return [writes](Game&, Record&) {
         for (const auto& [slot, value] : writes) store(slot, value);
       };
     }},
    {"key_down",
     {"key"},
     [](const Json& step, Checking&) -> Action {
       const std::int32_t key = int32(member(step, "key"), "\"key\"");
       return [key](Game& game, Record&) { game.FormKeyDown(key); };
     }},
    {"key_up",
     {"key"},
     [](const Json& step, Checking&) -> Action {
       const std::int32_t key = int32(member(step, "key"), "\"key\"");
       return [key](Game& game, Record&) { game.FormKeyUp(key); };
     }},
    {"mouse_move",
     {"x", "y"},
     [](const Json& step, Checking&) -> Action {
       const std::int32_t x = int32(member(step, "x"), "\"x\"");
       const std::int32_t y = int32(member(step, "y"), "\"y\"");
       return [x, y](Game& game, Record&) { game.PaintBox1MouseMove(x, y); };
     }},
    {"click",
     {},
     [](const Json&, Checking&) -> Action {
       return [](Game& game, Record&) { game.PaintBox1Click(); };
     }},
    // {"count": 5}, default 1
    {"tick",
     {"count"},
     [](const Json& step, Checking&) -> Action {
       // A count of 0 is allowed and runs nothing. The loop does not look at `Closed`;
       // `runScenario` does so once the whole step is over.
       const std::int64_t count =
           step.contains("count") ? integer(step["count"], "\"count\"", 0, kMaxTicksPerStep) : 1;
       return [count](Game& game, Record&) {
         for (std::int64_t i = 0; i < count; ++i) game.Timer1Timer();
       };
     }},
    // {"name": "PlaneHitTest", "args": [128, 122]}
    {"call",
     {"name", "args"},
     [](const Json& step, Checking&) -> Action {
       const std::string name = text(member(step, "name"), "\"name\"");
       // Missing "args" count as an empty list, so "PlayFrame" needs only its name, and
       // "PlaneHitTest" without them gets the message about the number of arguments.
       const Json args = step.contains("args") ? step["args"] : Json::array();
       if (!args.is_array())
         throw ScenarioError("\"args\" takes an array, not " + shownValue(args));
       for (const Procedure& procedure : kProcedures) {
         if (procedure.name != name) continue;
         // Must come before `prepare`, which indexes the arguments without looking at the size.
         if (args.size() != static_cast<std::size_t>(procedure.arity))
           throw ScenarioError(inQuotes(name) + " takes " + std::to_string(procedure.arity) +
                               " argument" + (procedure.arity == 1 ? "" : "s") + ", not " +
                               std::to_string(args.size()));
         return procedure.prepare(args, name);
       }
       throw ScenarioError("unknown procedure " + inQuotes(name));
     }},
    // {"label": "after-shot"}
    {"state",
     {"label"},
     [](const Json& step, Checking& checking) -> Action {
       const std::string label = text(member(step, "label"), "\"label\"");
       // Tested before the insertion, so exactly `kMaxStateSteps` labels are accepted and the next
       // state step fails. The size of the set equals the number of state steps so far, since
       // duplicates are refused.
       if (checking.labels.size() == kMaxStateSteps)
         throw ScenarioError("a scenario may record at most " + std::to_string(kMaxStateSteps) +
                             " states");
       if (!checking.labels.insert(label).second)
         throw ScenarioError("label " + inQuotes(label) + " is used by an earlier state step");
       // Labels are unique (checked above), so a state is appended without
       // searching the labels before it.
       return [label](Game& game, Record& record) {
         record.states.get_ref<Json::object_t&>().emplace_back(label, stateJson(game));
       };
     }},
    // {"name": "BackBuffer", "file": "out.bmp"}
    {"save_bitmap",
     {"name", "file"},
     [](const Json& step, Checking& checking) -> Action {
       const std::string name = text(member(step, "name"), "\"name\"");
       const std::string file = text(member(step, "file"), "\"file\"");
       // Only the existence of the name is checked now. The action looks the sprite up again, so
       // no pointer is held across the steps that run in between.
       if (!checking.game.FindSprite(name)) throw ScenarioError("unknown bitmap " + inQuotes(name));
       // A bare name such as "out.bmp" has an empty parent and means the working directory, which
       // needs no check. The error code form makes a folder that cannot be examined count as
       // absent instead of throwing another kind of exception.
       const std::filesystem::path folder = std::filesystem::path(file).parent_path();
       std::error_code error;
       if (!folder.empty() && !std::filesystem::is_directory(folder, error))
         throw ScenarioError("cannot write " + inQuotes(file) + ": no folder " +
                             inQuotes(folder.string()));
       return [name, file](Game& game, Record&) {
         // Converted so that `runScenario` reports a picture that cannot be written as the
         // scenario's failure; left as it is, it would become a `GameFault`.
         try {
           gfx::saveBmp(*game.FindSprite(name), file);
         } catch (const gfx::PictureError& e) {
           throw ScenarioError(e.what());
         }
       };
     }},
};

}  // namespace

// The kind is empty while a step's "do" has not been read, and the name is then just `step 3`.
std::string stepName(int position, const std::string& kind) {
  return "step " + std::to_string(position) + (kind.empty() ? "" : " (" + inQuotes(kind) + ")");
}

// Builds the list of actions without running one, so an error in the last step is found before the
// first has touched the game.
Scenario parseScenario(const Json& document, Game& game) {
  if (!document.is_object()) throw ScenarioError("the scenario is not a JSON object");
  Scenario scenario;
  // Keys beginning with an underscore are passed over, which lets the "_replay" member made by
  // `replayAsScenario` through. Without a "seed" the optional stays empty, and the caller can tell
  // that from a seed of 0.
  for (const auto& [key, value] : document.items()) {
    if (key == "seed")
      scenario.seed = static_cast<std::uint32_t>(
          integer(value, "\"seed\"", 0, std::numeric_limits<std::uint32_t>::max()));
    else if (key != "steps" && !key.starts_with("_"))
      throw ScenarioError("unknown key " + inQuotes(key) + " in the scenario");
  }
  if (!document.contains("steps") || !document["steps"].is_array())
    throw ScenarioError("the scenario has no \"steps\" array");

  Checking checking{game, {}};
  int position = 0;
  for (const Json& step : document["steps"]) {
    ++position;
    // Declared outside the `try` so that the handler can name the step, as far as it was read.
    std::string kind;
    try {
      if (!step.is_object()) throw ScenarioError("not an object: " + shownValue(step));
      if (!step.contains("do") || !step["do"].is_string())
        throw ScenarioError("needs \"do\" with the step's name");
      kind = step["do"].get<std::string>();
      const StepKind* found = nullptr;
      for (const StepKind& k : kStepKinds)
        if (k.name == kind) found = &k;
      if (!found) throw ScenarioError("unknown step " + inQuotes(kind));
      // Unknown keys are refused because a misspelt optional one would otherwise go unnoticed: a
      // tick step with "cuont": 5 would run a single tick.
      for (const auto& [key, value] : step.items()) {
        bool known = key == "do" || key.starts_with("_");
        for (std::string_view k : found->keys) known = known || key == k;
        if (!known) throw ScenarioError("unknown key " + inQuotes(key));
      }
      // The position and kind are kept with the action so that a failure at run time is named in
      // the same way as one found here.
      scenario.steps.push_back({position, kind, found->prepare(step, checking)});
    } catch (const ScenarioError& e) {
      throw ScenarioError(stepName(position, kind) + ": " + e.what());
    }
  }
  return scenario;
}

// The inner `try` names the step that failed, and the outer one clears what was recorded before
// the exception leaves.
Record runScenario(const Scenario& scenario, Game& game) {
  Record record;
  try {
    for (const Step& step : scenario.steps) {
      try {
        // The `ScenarioError` handler stands first so that such an error keeps its type; the
        // general one below turns other standard exceptions, `std::bad_alloc` included, into a
        // `GameFault`.
        step.run(game, record);
      } catch (const ScenarioError& e) {
        throw ScenarioError(stepName(step.position, step.kind) + ": " + e.what());
      } catch (const std::exception& e) {
        throw GameFault(stepName(step.position, step.kind) + ": the game failed: " + e.what());
      }
      // Looked at after each step, the last one included, so `closed` is also set when no steps
      // were left to skip.
      if (game.Closed) {
        record.closed = true;
        break;
      }
    }
  } catch (...) {
    // Emptied without allocating, in case the step failed for want of memory.
    dismantle(record.results);
    dismantle(record.states);
    // Passes on the same exception with its type unchanged, so callers can still tell a
    // `ScenarioError` from a `GameFault`.
    throw;
  }
  return record;
}

// "final" is read from the game at the moment of this call, so it belongs after the run and before
// anything else changes the game.
Json outputJson(const Record& record, const Game& game) {
  return {{"results", record.results},
          {"states", record.states},
          {"final", stateJson(game)},
          {"closed", record.closed}};
}

}  // namespace vendra::sim
