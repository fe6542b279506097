// What happened in the game that a player would hear or a front end would
// show: a shot fired, a target destroyed, a level begun. The rules report
// each as it happens and never read them back, so the list changes nothing
// the game computes; the session hands each tick's list to the front end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vendra {

enum class GameEventKind : std::uint8_t {
  shotFired,         // Space put a shot into the pool (at the shot)
  bombDropped,       // Ctrl set the bomb falling (at the bomb)
  bombExploded,      // the bomb reached the ground (at the blast)
  gunDestroyed,      // by a shot or the blast (at the gun)
  oilTankDestroyed,  // (at the tank)
  crateDestroyed,    // (at the crate)
  shellFired,        // a gun fired a shell (at the muzzle)
  planeHit,          // a projectile or the top edge damaged the plane (at the plane)
  planeCrashed,      // the plane went below the ground line (at the plane)
  levelBegun,        // a level's intro starts: Start clicked, or the next level
  gameOver,          // play ended in a crash: the game-over screen follows
  buttonPressed,     // Start or Exit clicked on the menu (at the pointer)
};
inline constexpr std::size_t kGameEventKinds = 12;

// "shot_fired", "gun_destroyed", ...: the names the runners print.
std::string_view eventName(GameEventKind kind);

struct GameEvent {
  GameEventKind kind = GameEventKind::shotFired;
  std::int32_t x = 0;  // where, in picture pixels; 0 for the screens' events
  std::int32_t y = 0;
  friend bool operator==(const GameEvent&, const GameEvent&) = default;
};

// The events since the list was last cleared, in order. Bounded: past its
// capacity (far more than a tick makes; only a flood of key repeats between
// two ticks could fill it) further events are counted and dropped.
class EventLog {
 public:
  static constexpr std::size_t kCapacity = 256;

  void add(GameEventKind kind, std::int32_t x = 0, std::int32_t y = 0) {
    if (size_ < kCapacity)
      items_[size_++] = GameEvent{kind, x, y};
    else
      ++dropped_;
  }
  std::span<const GameEvent> events() const { return {items_.data(), size_}; }
  std::size_t dropped() const { return dropped_; }
  void clear() {
    size_ = 0;
    dropped_ = 0;
  }

 private:
  std::array<GameEvent, kCapacity> items_{};
  std::size_t size_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace vendra
