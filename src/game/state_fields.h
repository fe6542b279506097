// The state's fields by their names, in one fixed order: the scalars, then
// Plane, Bomb and the record arrays (record 1 first), each record's fields
// in the order of their declarations. The scenario runner prints and sets
// fields by this table and the checksum reads them in this order.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "game/state.h"

namespace vendra {

// One field of a record type (or of the state itself, for the scalars).
template <class T>
struct FieldOf {
  std::string_view name;
  std::variant<std::int32_t T::*, double T::*, bool T::*> member;
};

// A single record of the world (Plane, Bomb).
template <class T>
struct RecordFields {
  static constexpr bool kIndexed = false;
  std::string_view name;
  T State::*record;
  std::span<const FieldOf<T>> fields;

  // The record in `state` (a State or a const State), as a span of one.
  template <class S>
  auto records(S& state) const {
    return std::span(&(state.*record), 1);
  }
};

// An array of records, indexed as the game counts them (from 1).
template <class Array, class T = std::remove_cvref_t<decltype(*std::declval<Array>().begin())>>
struct ArrayFields {
  static constexpr bool kIndexed = true;
  std::string_view name;
  Array State::*array;
  std::span<const FieldOf<T>> fields;

  // Every record of the array in `state`, record 1 first.
  template <class S>
  auto records(S& state) const {
    return std::span((state.*array).begin(), Array::kSize);
  }
};

inline constexpr FieldOf<State> kScalarFields[] = {
    {"GameState", &State::GameState}, {"Score", &State::Score},
    {"Level", &State::Level},         {"PhaseTicks", &State::PhaseTicks},
    {"MouseX", &State::MouseX},       {"MouseY", &State::MouseY},
    {"UpHeld", &State::UpHeld},       {"DownHeld", &State::DownHeld},
    {"LeftHeld", &State::LeftHeld},   {"RightHeld", &State::RightHeld},
};

inline constexpr FieldOf<TPlane> kPlaneFields[] = {
    {"X", &TPlane::X},         {"Y", &TPlane::Y},           {"Heading", &TPlane::Heading},
    {"Speed", &TPlane::Speed}, {"Damage", &TPlane::Damage}, {"SmokeTicks", &TPlane::SmokeTicks},
};
inline constexpr FieldOf<TBomb> kBombFields[] = {
    {"X", &TBomb::X},         {"Y", &TBomb::Y},         {"Heading", &TBomb::Heading},
    {"Speed", &TBomb::Speed}, {"State", &TBomb::State},
};
inline constexpr FieldOf<TGun> kGunFields[] = {
    {"X", &TGun::X},
    {"Y", &TGun::Y},
    {"State", &TGun::State},
    {"Hits", &TGun::Hits},
    {"FireTicks", &TGun::FireTicks},
};
inline constexpr FieldOf<TProjectile> kProjectileFields[] = {
    {"Active", &TProjectile::Active},   {"X", &TProjectile::X},     {"Y", &TProjectile::Y},
    {"Heading", &TProjectile::Heading}, {"Age", &TProjectile::Age},
};
inline constexpr FieldOf<TCloud> kCloudFields[] = {
    {"Image", &TCloud::Image}, {"Speed", &TCloud::Speed}, {"X", &TCloud::X}, {"Y", &TCloud::Y}};
inline constexpr FieldOf<TPalm> kPalmFields[] = {
    {"Shown", &TPalm::Shown}, {"X", &TPalm::X}, {"Y", &TPalm::Y}, {"Image", &TPalm::Image}};
inline constexpr FieldOf<TOilTank> kOilTankFields[] = {
    {"X", &TOilTank::X}, {"Y", &TOilTank::Y}, {"State", &TOilTank::State}};
inline constexpr FieldOf<TCrate> kCrateFields[] = {
    {"X", &TCrate::X}, {"Y", &TCrate::Y}, {"State", &TCrate::State}};
inline constexpr FieldOf<TSmokePuff> kSmokePuffFields[] = {
    {"X", &TSmokePuff::X}, {"Y", &TSmokePuff::Y}, {"Frame", &TSmokePuff::Frame}};

// The records and arrays, in order after the scalars. The generator's
// count of draws (RandomCalls) comes last of all.
inline constexpr auto kRecordFields = std::make_tuple(
    RecordFields<TPlane>{"Plane", &State::Plane, kPlaneFields},
    RecordFields<TBomb>{"Bomb", &State::Bomb, kBombFields},
    ArrayFields<decltype(State::Guns)>{"Guns", &State::Guns, kGunFields},
    ArrayFields<decltype(State::Projectiles)>{"Projectiles", &State::Projectiles,
                                              kProjectileFields},
    ArrayFields<decltype(State::Clouds)>{"Clouds", &State::Clouds, kCloudFields},
    ArrayFields<decltype(State::Palms)>{"Palms", &State::Palms, kPalmFields},
    ArrayFields<decltype(State::OilTanks)>{"OilTanks", &State::OilTanks, kOilTankFields},
    ArrayFields<decltype(State::Crates)>{"Crates", &State::Crates, kCrateFields},
    ArrayFields<decltype(State::SmokePuffs)>{"SmokePuffs", &State::SmokePuffs, kSmokePuffFields});

// Calls visit(group) for each group of kRecordFields in order: a
// RecordFields (Plane, Bomb) or an ArrayFields (Guns .. SmokePuffs), told
// apart by their kIndexed.
template <class Visit>
constexpr void forEachFieldGroup(Visit&& visit) {
  std::apply([&](const auto&... group) { (visit(group), ...); }, kRecordFields);
}

// Calls visit(record, fields) for every record of `state` (a State or a
// const State) with its fields, in the table's order: the state itself with
// the scalars, then Plane, Bomb and each array's records from 1. Every field
// of the table is met once, in the order the checksum and the runner's
// output have them.
template <class S, class Visit>
void forEachRecord(S& state, Visit&& visit) {
  visit(state, std::span<const FieldOf<State>>(kScalarFields));
  forEachFieldGroup([&](const auto& group) {
    for (auto& record : group.records(state)) visit(record, group.fields);
  });
}

// Calls visit(name, value) for each of `fields` in `record`, the value as a
// reference to the member (const when the record is).
template <class R, class T, class Visit>
void forEachField(R& record, std::span<const FieldOf<T>> fields, Visit&& visit) {
  for (const FieldOf<T>& field : fields)
    std::visit([&](auto member) { visit(field.name, record.*member); }, field.member);
}

}  // namespace vendra
