// The world's records: the plane, the bomb, the ground targets, the
// projectile pool, the smoke trail and the scenery.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "gfx/bitmap.h"

namespace vendra {

// A fixed array indexed First .. First + N - 1, as the game counts its
// records (from 1; the digit pictures from 0).
template <class T, int N, int First = 1>
class IndexedArray {
 public:
  static constexpr int kFirst = First;
  static constexpr int kLast = First + N - 1;
  static constexpr int kSize = N;

  T& operator[](int i) { return items_[offset(i)]; }
  const T& operator[](int i) const { return items_[offset(i)]; }

  T* begin() { return items_; }
  T* end() { return items_ + N; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + N; }

 private:
  static int offset(int i) {
    if (i < First || i > kLast) throw std::out_of_range("record index out of range");
    return i - First;
  }
  T items_[N] = {};
};

// Screen states.
enum : std::int32_t { gsMenu = 0, gsPlaying = 1, gsGameOver = 2, gsLevelIntro = 3 };

// Bomb states.
enum : std::int32_t { bsCarried = 0, bsFalling = 1, bsExploded = 2 };

struct TPlane {
  double X = 0;        // left edge of the picture
  double Y = 0;        // top edge of the picture
  double Heading = 0;  // degrees, 0 = right, 90 = down
  double Speed = 0;    // pixels per tick
  std::int32_t Damage = 0;
  gfx::Bitmap Sprite;  // rotation target, drawn in play
  std::int32_t SmokeTicks = 0;
};

struct TBomb {
  double X = 0;
  double Y = 0;  // also the explosion's clock while exploded
  double Heading = 0;
  double Speed = 0;
  std::int32_t State = 0;  // bsCarried, bsFalling or bsExploded
  gfx::Bitmap Sprite;      // rotation target
};

struct TGun {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t State = 0;  // 0 absent, 1 alive, 2 destroyed
  std::int32_t Hits = 0;
  std::int32_t FireTicks = 0;
};

struct TPalm {
  std::int32_t Shown = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Image = 0;  // index into PalmSprites
};

struct TOilTank {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t State = 0;  // 1 intact, 2 or 3 wreck
};

struct TCrate {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t State = 0;  // 1 intact, 2 or 3 wreck
};

struct TSmokePuff {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  double Frame = 0;  // picture position; free above 6
};

struct TProjectile {
  std::int32_t Active = 0;
  double X = 0;
  double Y = 0;
  double Heading = 0;  // 0 moves up, 90 right
  std::int32_t Age = 0;
};

struct TCloud {
  std::int32_t Image = 0;  // index into CloudSprites
  std::int32_t Speed = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

// Key codes of the keys with a game meaning.
enum : int { kKeyCtrl = 17, kKeySpace = 32, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40 };

}  // namespace vendra
