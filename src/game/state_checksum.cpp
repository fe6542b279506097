// The state's checksum: the fields in the table's order, in a fixed byte form.
#include "game/state_checksum.h"

#include <cstdint>

#include "game/bits.h"
#include "game/state_fields.h"

namespace vendra {

std::uint64_t stateChecksum(const State& state) {
  Fnv1a64 hash;
  forEachRecord(state, [&](const auto& record, auto fields) {
    forEachField(record, fields, [&](std::string_view, const auto& value) {
      using V = std::remove_cvref_t<decltype(value)>;
      if constexpr (std::is_same_v<V, bool>)
        hash.byte(value ? 1 : 0);
      else if constexpr (std::is_same_v<V, double>)
        hash.u64(bitsOf(value));
      else
        hash.u32(static_cast<std::uint32_t>(value));
    });
  });
  hash.u64(state.Rng.calls());
  hash.u32(state.Rng.seedNumber());
  return hash.value();
}

}  // namespace vendra
