// Setting and printing the game's state fields by their names ("Score",
// "Plane.X", "Guns[2].State"), both from the state's field table.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "game/game.h"

namespace vendra::sim {

using Json = nlohmann::ordered_json;

// A scenario that cannot be run as written: the message says what is wrong.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value as a message shows it: its JSON text, cut short when long.
std::string shownValue(const Json& value);

// The storage of one field inside a state.
using Slot = std::variant<std::int32_t*, double*, bool*>;

// Finds the field named `path` in `game`. Throws ScenarioError for an
// unknown name, a missing or out-of-range record index, or a field that
// cannot be set (RandomCalls, the sprites).
Slot resolveField(State& game, std::string_view path);

// A value checked against the type of a field, ready to be stored.
using FieldValue = std::variant<std::int32_t, double, bool>;

// Checks that `value` fits the field: an int32 field takes an integral
// number within 32 bits, a real field any number, a flag true/false or 0/1.
// Throws ScenarioError naming `path` otherwise.
FieldValue checkValue(const Slot& slot, std::string_view path, const Json& value);

// Stores a value made by checkValue for the same slot.
void store(const Slot& slot, const FieldValue& value);

// The whole state: every field under its name, the record arrays with
// record 1 first, and RandomCalls.
Json stateJson(const State& game);

}  // namespace vendra::sim
