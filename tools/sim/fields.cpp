// The table of the game's state fields, and setting and printing by name.
#include "sim/fields.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <tuple>

namespace vendra::sim {

namespace {

// One field of a record type (or of the game itself, for the scalars).
template <class T>
struct Member {
  std::string_view name;
  // The pointer's type is the field's type, and it carries through slotOf into the Slot that
  // checkValue judges values by. A field of a type other than these three cannot be entered in a
  // table.
  std::variant<std::int32_t T::*, double T::*, bool T::*> ptr;
};

// A single record of the world (Plane, Bomb).
template <class T>
struct RecordGroup {
  std::string_view name;
  // The groups are told apart by whether they have a member called `record`; the `requires` tests
  // in resolveField and stateJson depend on this name.
  T Game::*record;
  // A view of one of the tables below, not a copy, so the table has to last as long as the group;
  // all of them are at namespace scope.
  std::span<const Member<T>> members;
};

// An array of records, indexed as the game counts them (from 1).
template <class T, int N, int First>
struct ArrayGroup {
  std::string_view name;
  // Size and first index are part of the pointer's type, so a group whose numbers differ from the
  // declaration in Game does not compile.
  IndexedArray<T, N, First> Game::*array;
  std::span<const Member<T>> members;
};

// The scalars, in the order they are printed.
const Member<Game> kScalars[] = {
    {"GameState", &Game::GameState},   {"Score", &Game::Score},       {"Level", &Game::Level},
    {"PhaseTicks", &Game::PhaseTicks}, {"MouseX", &Game::MouseX},     {"MouseY", &Game::MouseY},
    {"UpHeld", &Game::UpHeld},         {"DownHeld", &Game::DownHeld}, {"LeftHeld", &Game::LeftHeld},
    {"RightHeld", &Game::RightHeld},
};

// The records' fields, in the order of their declarations; the sprites of
// Plane and Bomb are pictures, not fields of the state.
const Member<TPlane> kPlaneFields[] = {
    {"X", &TPlane::X},         {"Y", &TPlane::Y},           {"Heading", &TPlane::Heading},
    {"Speed", &TPlane::Speed}, {"Damage", &TPlane::Damage}, {"SmokeTicks", &TPlane::SmokeTicks},
};
const Member<TBomb> kBombFields[] = {
    {"X", &TBomb::X},         {"Y", &TBomb::Y},         {"Heading", &TBomb::Heading},
    {"Speed", &TBomb::Speed}, {"State", &TBomb::State},
};
const Member<TGun> kGunFields[] = {
    {"X", &TGun::X},
    {"Y", &TGun::Y},
    {"State", &TGun::State},
    {"Hits", &TGun::Hits},
    {"FireTicks", &TGun::FireTicks},
};
const Member<TProjectile> kProjectileFields[] = {
    {"Active", &TProjectile::Active},   {"X", &TProjectile::X},     {"Y", &TProjectile::Y},
    {"Heading", &TProjectile::Heading}, {"Age", &TProjectile::Age},
};
const Member<TCloud> kCloudFields[] = {
    {"Image", &TCloud::Image},
    {"Speed", &TCloud::Speed},
    {"X", &TCloud::X},
    {"Y", &TCloud::Y},
};
const Member<TPalm> kPalmFields[] = {
    {"Shown", &TPalm::Shown},
    {"X", &TPalm::X},
    {"Y", &TPalm::Y},
    {"Image", &TPalm::Image},
};
const Member<TOilTank> kOilTankFields[] = {
    {"X", &TOilTank::X}, {"Y", &TOilTank::Y}, {"State", &TOilTank::State}};
const Member<TCrate> kCrateFields[] = {
    {"X", &TCrate::X}, {"Y", &TCrate::Y}, {"State", &TCrate::State}};
const Member<TSmokePuff> kSmokePuffFields[] = {
    {"X", &TSmokePuff::X}, {"Y", &TSmokePuff::Y}, {"Frame", &TSmokePuff::Frame}};

// The records and arrays, in the order they are printed after the scalars.
const auto kGroups = std::make_tuple(
    RecordGroup<TPlane>{"Plane", &Game::Plane, kPlaneFields},
    RecordGroup<TBomb>{"Bomb", &Game::Bomb, kBombFields},
    ArrayGroup<TGun, 5, 1>{"Guns", &Game::Guns, kGunFields},
    ArrayGroup<TProjectile, 40, 1>{"Projectiles", &Game::Projectiles, kProjectileFields},
    ArrayGroup<TCloud, 20, 1>{"Clouds", &Game::Clouds, kCloudFields},
    ArrayGroup<TPalm, 7, 1>{"Palms", &Game::Palms, kPalmFields},
    ArrayGroup<TOilTank, 6, 1>{"OilTanks", &Game::OilTanks, kOilTankFields},
    ArrayGroup<TCrate, 6, 1>{"Crates", &Game::Crates, kCrateFields},
    ArrayGroup<TSmokePuff, 6, 1>{"SmokePuffs", &Game::SmokePuffs, kSmokePuffFields});

// The slot points into `record` itself: writing through it changes the game, and it is good only
// as long as that record lives.
template <class T>
Slot slotOf(T& record, const Member<T>& member) {
  return std::visit([&](auto ptr) -> Slot { return &(record.*ptr); }, member.ptr);
}

template <class T>
Json recordJson(const T& record, std::span<const Member<T>> members) {
  Json out = Json::object();
  for (const Member<T>& member : members)
    std::visit([&](auto ptr) { out[std::string(member.name)] = record.*ptr; }, member.ptr);
  return out;
}

// The result points into the table. A plain array does not deduce T through the span, which is why
// the callers with kScalars name Game themselves.
template <class T>
const Member<T>* findMember(std::span<const Member<T>> members, std::string_view name) {
  for (const Member<T>& member : members)
    if (member.name == name) return &member;
  return nullptr;
}

// Dumping the text as a JSON string adds the quotes and escapes quotes and control characters
// inside it, so a message shows odd input legibly.
std::string inQuotes(std::string_view text) {
  return Json(std::string(text)).dump();
}

// A field path taken apart: Head, Head[Index], Head.Field or Head[Index].Field.
struct Path {
  // Both views look into the text given to splitPath, which must outlive the Path.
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
  // The one cursor of the whole parse; name() moves it too. For "Guns[2].State" it stands at 4
  // after the head, at 7 after the bracket and at 13, the text's end, after the field.
  std::size_t i = 0;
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
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), path.index);
    // Refuses "[]", "[x]", numbers too big for long long, and "[3x]", where the conversion stops
    // before the bracket. "[-1]" passes here and is refused by the range check in resolveField.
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
  // Anything left over makes the path invalid: "Guns[1].X.Y" stops at its second dot.
  return i == text.size();
}

}  // namespace

std::string shownValue(const Json& value) {
  constexpr std::size_t kLongest = 60;
  std::string text = value.dump();
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

// Scalars are looked up first, then the records and arrays. Each way of failing throws, so a
// returned slot points at a real field of `game`.
Slot resolveField(Game& game, std::string_view text) {
  const std::string unknown = "unknown field " + inQuotes(text);
  Path path;
  if (!splitPath(text, path)) throw ScenarioError(unknown);

  if (const Member<Game>* scalar = findMember<Game>(kScalars, path.head)) {
    if (path.indexed || path.hasField) throw ScenarioError(unknown);
    return slotOf(game, *scalar);
  }
  // stateJson prints this name, but it is in no table; without this case it would be reported as
  // an unknown field.
  if (path.head == "RandomCalls" && !path.indexed && !path.hasField)
    throw ScenarioError("field \"RandomCalls\" cannot be set: it counts the generator's draws");

  // The fold below visits every group even after a match; once this is set, the remaining ones
  // return at once.
  std::optional<Slot> found;
  auto field = [&](const auto& members, auto& record) {
    if (!path.hasField) throw ScenarioError(inQuotes(text) + " names a record, not a field");
    if (path.field == "Sprite")
      throw ScenarioError(inQuotes(text) + " is a picture and cannot be set");
    const auto* member = findMember(members, path.field);
    if (!member) throw ScenarioError(unknown);
    found = slotOf(record, *member);
  };
  auto tryRecord = [&]<class T>(const RecordGroup<T>& group) {
    if (found || group.name != path.head) return;
    if (path.indexed)
      throw ScenarioError(inQuotes(text) + ": " + inQuotes(group.name) +
                          " is one record and takes no index");
    field(group.members, game.*group.record);
  };
  auto tryArray = [&]<class T, int N, int First>(const ArrayGroup<T, N, First>& group) {
    if (found || group.name != path.head) return;
    // For Guns, with First 1 and N 5, this reads "1..5".
    const std::string range = std::to_string(First) + ".." + std::to_string(First + N - 1);
    if (!path.indexed)
      throw ScenarioError(inQuotes(text) + " needs a record index " + std::string(group.name) +
                          "[" + range + "]");
    // Compared as long long, before the cast to int: 4294967297 is refused here, where a cast
    // first could turn it into 1.
    if (path.index < First || path.index > First + N - 1)
      throw ScenarioError("index " + std::to_string(path.index) + " out of range in " +
                          inQuotes(text) + ": " + std::string(group.name) + " has records " +
                          range);
    field(group.members, (game.*group.array)[static_cast<int>(path.index)]);
  };
  std::apply(
      [&](const auto&... group) {
        (
            [&](const auto& g) {
              // The lambda is generic, so the branch not taken is not instantiated for that group;
              // a plain `if` would not compile, as neither helper accepts the other kind.
              if constexpr (requires { g.record; })
                tryRecord(g);
              else
                tryArray(g);
            }(group),
            ...);
      },
      kGroups);
  if (!found) throw ScenarioError(unknown);
  return *found;
}

// Writes nothing: it returns a value of exactly the type the slot points to, ready for store, or
// throws. The path serves only the messages.
FieldValue checkValue(const Slot& slot, std::string_view path, const Json& value) {
  const std::string where = "field " + inQuotes(path);
  if (std::holds_alternative<std::int32_t*>(slot)) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // Unsigned numbers are tested first because they count as integers too, and one above the
    // signed 64-bit range would change its value when read as int64_t. 3000000000 fails against
    // 2147483647.
    bool fits = false;
    if (value.is_number_unsigned())
      fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi);
    else if (value.is_number_integer())
      fits = value.get<std::int64_t>() >= lo && value.get<std::int64_t>() <= hi;
    else if (value.is_number_float()) {
      const double d = value.get<double>();
      // A whole number written as a float is accepted: 3.0 fits, 3.5 does not.
      fits = std::isfinite(d) && std::trunc(d) == d && d >= lo && d <= hi;
    }
    if (!fits) throw ScenarioError(where + " takes a 32-bit integer, not " + shownValue(value));
    // Both arms of the conditional become double, which holds every 32-bit integer exactly, so
    // nothing is lost after the check above.
    return static_cast<std::int32_t>(value.is_number_float() ? value.get<double>()
                                                             : value.get<std::int64_t>());
  }
  if (std::holds_alternative<double*>(slot)) {
    if (!value.is_number())
      throw ScenarioError(where + " takes a number, not " + shownValue(value));
    return value.get<double>();
  }
  if (value.is_boolean()) return value.get<bool>();
  // 0 and 1 stand for false and true; 2 is refused, and so is 1.0, being a float.
  if (value.is_number_integer() &&
      (value.get<std::int64_t>() == 0 || value.get<std::int64_t>() == 1))
    return value.get<std::int64_t>() == 1;
  throw ScenarioError(where + " takes true or false, not " + shownValue(value));
}

// The value must hold the type the slot points to, as checkValue's result for the same slot does;
// otherwise std::get throws and the target is unchanged.
void store(const Slot& slot, const FieldValue& value) {
  std::visit(
      [&](auto* target) {
        using T = std::remove_pointer_t<decltype(target)>;
        *target = std::get<T>(value);
      },
      slot);
}

Json stateJson(const Game& game) {
  Json state = recordJson<Game>(game, kScalars);
  std::apply(
      [&](const auto&... group) {
        (
            [&](const auto& g) {
              if constexpr (requires { g.record; }) {
                state[std::string(g.name)] = recordJson(game.*g.record, g.members);
              } else {
                // The records carry no index of their own, so their place in the array is all that
                // identifies them.
                Json records = Json::array();
                for (const auto& record : game.*g.array)
                  records.push_back(recordJson(record, g.members));
                state[std::string(g.name)] = std::move(records);
              }
            }(group),
            ...);
      },
      kGroups);
  // Read from the generator, not from a field, which is why resolveField refuses to set it.
  state["RandomCalls"] = game.Rng.calls();
  return state;
}

}  // namespace vendra::sim
