// Setting and printing the state's fields by name, from the state's field table.
#include "sim/fields.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "game/state_fields.h"

namespace vendra::sim {

namespace {

// Visits the member pointer held by the table row and binds it to `record`, so the Slot points
// straight into that record and is good only while the record lives.
template <class T>
Slot slotOf(T& record, const FieldOf<T>& field) {
  return std::visit([&](auto ptr) -> Slot { return &(record.*ptr); }, field.member);
}

// Copies the fields into an ordered JSON object, so the keys come out in the order of the field
// table.
template <class T>
Json recordJson(const T& record, std::span<const FieldOf<T>> fields) {
  Json out = Json::object();
  forEachField(record, fields,
               [&](std::string_view name, const auto& value) { out[std::string(name)] = value; });
  return out;
}

// Linear search by exact, case-sensitive name. Null means no such field; resolveField turns that
// into its own error or goes on to the next kind of name.
template <class T>
const FieldOf<T>* findField(std::span<const FieldOf<T>> fields, std::string_view name) {
  for (const FieldOf<T>& field : fields)
    if (field.name == name) return &field;
  return nullptr;
}

// Goes through a JSON dump so that quotes, backslashes and control characters in the text come out
// escaped in a message.
std::string inQuotes(std::string_view text) {
  return Json(std::string(text)).dump();
}

// A field path taken apart: Head, Head[Index], Head.Field or Head[Index].Field.
struct Path {
  // Both views point into the text given to splitPath, so that text must outlive the Path.
  std::string_view head;
  bool indexed = false;
  long long index = 0;
  bool hasField = false;
  std::string_view field;
};

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Splits `text`; false when it is not of one of the four forms.
bool splitPath(std::string_view text, Path& path) {
  std::size_t i = 0;
  // Takes the longest run of name characters from `i` and leaves `i` on the first character after
  // it; an empty result means no name stood there.
  auto name = [&]() {
    const std::size_t start = i;
    while (i < text.size() && isNameChar(text[i])) ++i;
    return text.substr(start, i - start);
  };
  path.head = name();
  if (path.head.empty()) return false;
  if (i < text.size() && text[i] == '[') {
    const std::size_t close = text.find(']', i);
    if (close == std::string_view::npos) return false;
    const std::string_view digits = text.substr(i + 1, close - i - 1);
    // from_chars skips no spaces and stops at the first odd character, so "[2x]" is caught by
    // `end` and "[ 2]" by `error`. A minus sign does parse: "[-1]" passes here and is left to the
    // range check in resolveField.
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), path.index);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
      return false;
    path.indexed = true;
    i = close + 1;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    path.field = name();
    if (path.field.empty()) return false;
    path.hasField = true;
  }
  // Leftover text fails the split: "Plane.X.Y" stops at the second dot and "Guns[2]x" at the x.
  return i == text.size();
}

}  // namespace

// The cut counts bytes of the dumped text, quotes included, so the result has at most 63: 60 and
// the three dots.
std::string shownValue(const Json& value) {
  constexpr std::size_t kLongest = 60;
  std::string text = value.dump();
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

// Tries the plain fields first, then RandomCalls, then the record groups. The Slot returned points
// into `game`, so `game` must outlive it.
Slot resolveField(State& game, std::string_view text) {
  const std::string unknown = "unknown field " + inQuotes(text);
  Path path;
  if (!splitPath(text, path)) throw ScenarioError(unknown);

  if (const FieldOf<State>* scalar = findField<State>(kScalarFields, path.head)) {
    if (path.indexed || path.hasField) throw ScenarioError(unknown);
    return slotOf(game, *scalar);
  }
  if (path.head == "RandomCalls" && !path.indexed && !path.hasField)
    throw ScenarioError("field \"RandomCalls\" cannot be set: it counts the generator's draws");

  // Stays empty until a group matches. Each group visitor returns at once when it is set, so the
  // first group with the name wins.
  std::optional<Slot> found;
  // The last step shared by single records and arrays: looks up the part after the dot in the
  // record's own table. "Guns[2]" alone gets as far as this and is refused as a record.
  auto field = [&](const auto& members, auto& record) {
    if (!path.hasField) throw ScenarioError(inQuotes(text) + " names a record, not a field");
    if (path.field == "Sprite")
      throw ScenarioError(inQuotes(text) + " is a picture and cannot be set");
    const auto* member = findField(members, path.field);
    if (!member) throw ScenarioError(unknown);
    found = slotOf(record, *member);
  };
  auto tryRecord = [&]<class T>(const RecordFields<T>& group) {
    if (found || group.name != path.head) return;
    if (path.indexed)
      throw ScenarioError(inQuotes(text) + ": " + inQuotes(group.name) +
                          " is one record and takes no index");
    field(group.fields, game.*group.record);
  };
  auto tryArray = [&]<class Array, class T>(const ArrayFields<Array, T>& group) {
    if (found || group.name != path.head) return;
    constexpr int First = Array::kFirst;
    constexpr int Last = Array::kLast;
    const std::string range = std::to_string(First) + ".." + std::to_string(Last);
    if (!path.indexed)
      throw ScenarioError(inQuotes(text) + " needs a record index " + std::string(group.name) +
                          "[" + range + "]");
    // The index is still a long long here, so a number too big for an int is reported as typed;
    // the cast to int below is sound only after this check.
    if (path.index < First || path.index > Last)
      throw ScenarioError("index " + std::to_string(path.index) + " out of range in " +
                          inQuotes(text) + ": " + std::string(group.name) + " has records " +
                          range);
    field(group.fields, (game.*group.array)[static_cast<int>(path.index)]);
  };
  forEachFieldGroup([&](const auto& group) {
    // kIndexed is known at compile time, and only the call that fits the group's type is compiled.
    if constexpr (std::remove_cvref_t<decltype(group)>::kIndexed)
      tryArray(group);
    else
      tryRecord(group);
  });
  if (!found) throw ScenarioError(unknown);
  return *found;
}

FieldValue checkValue(const Slot& slot, std::string_view path, const Json& value) {
  const std::string where = "field " + inQuotes(path);
  if (std::holds_alternative<std::int32_t*>(slot)) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    bool fits = false;
    // Unsigned numbers are tested first because is_number_integer is true for them too. Read as
    // int64, 18446744073709551615 would become -1 and seem to fit.
    if (value.is_number_unsigned())
      fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi);
    else if (value.is_number_integer())
      fits = value.get<std::int64_t>() >= lo && value.get<std::int64_t>() <= hi;
    else if (value.is_number_float()) {
      const double d = value.get<double>();
      // A real passes when it has no fraction: 3.0 is taken as 3, while 3.5 is refused. A double
      // holds both 32-bit limits exactly, so the comparisons lose nothing.
      fits = std::isfinite(d) && std::trunc(d) == d && d >= lo && d <= hi;
    }
    if (!fits) throw ScenarioError(where + " takes a 32-bit integer, not " + shownValue(value));
    // The two branches meet as a double, which is exact for a value already known to fit 32 bits.
    return static_cast<std::int32_t>(value.is_number_float() ? value.get<double>()
                                                             : value.get<std::int64_t>());
  }
  if (std::holds_alternative<double*>(slot)) {
    if (!value.is_number())
      throw ScenarioError(where + " takes a number, not " + shownValue(value));
    return value.get<double>();
  }
  if (value.is_boolean()) return value.get<bool>();
  // Only integers 0 and 1 stand for a flag; the real 1.0 is refused, unlike in an int32 field.
  if (value.is_number_integer() &&
      (value.get<std::int64_t>() == 0 || value.get<std::int64_t>() == 1))
    return value.get<std::int64_t>() == 1;
  throw ScenarioError(where + " takes true or false, not " + shownValue(value));
}

// The slot's pointer type picks the alternative to read. A value of another type makes std::get
// throw before anything is written.
void store(const Slot& slot, const FieldValue& value) {
  std::visit(
      [&](auto* target) {
        using T = std::remove_pointer_t<decltype(target)>;
        *target = std::get<T>(value);
      },
      slot);
}

Json stateJson(const State& game) {
  Json state = recordJson<State>(game, kScalarFields);
  forEachFieldGroup([&](const auto& group) {
    Json records = Json::array();
    for (const auto& record : group.records(game))
      records.push_back(recordJson(record, group.fields));
    // A single record also arrives as a list, of which the first element is taken, so it prints as
    // an object and not as an array of one.
    state[std::string(group.name)] = group.kIndexed ? std::move(records) : std::move(records[0]);
  });
  state["RandomCalls"] = game.Rng.calls();
  return state;
}

}  // namespace vendra::sim
