// The world's records: the plane, the bomb, the ground targets, the
// projectile pool, the smoke trail and the scenery.
#pragma once

#include <cstdint>
#include <stdexcept>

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

  friend bool operator==(const IndexedArray&, const IndexedArray&) = default;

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
  std::int32_t SmokeTicks = 0;
  // The plane's rotation target, Plane.Sprite, is a picture and lives with
  // the game's pictures (Game::PlaneRotated).
  friend bool operator==(const TPlane&, const TPlane&) = default;
};

struct TBomb {
  double X = 0;
  double Y = 0;  // also the explosion's clock while exploded
  double Heading = 0;
  double Speed = 0;
  std::int32_t State = 0;  // bsCarried, bsFalling or bsExploded
  // Bomb.Sprite lives with the game's pictures (Game::BombRotated).
  friend bool operator==(const TBomb&, const TBomb&) = default;
};

struct TGun {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t State = 0;  // 0 absent, 1 alive, 2 destroyed
  std::int32_t Hits = 0;
  std::int32_t FireTicks = 0;
  friend bool operator==(const TGun&, const TGun&) = default;
};

struct TPalm {
  std::int32_t Shown = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Image = 0;  // index into PalmSprites
  friend bool operator==(const TPalm&, const TPalm&) = default;
};

struct TOilTank {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t State = 0;  // 1 intact, 2 or 3 wreck
  friend bool operator==(const TOilTank&, const TOilTank&) = default;
};

struct TCrate {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t State = 0;  // 1 intact, 2 or 3 wreck
  friend bool operator==(const TCrate&, const TCrate&) = default;
};

struct TSmokePuff {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  double Frame = 0;  // picture position; free above 6
  friend bool operator==(const TSmokePuff&, const TSmokePuff&) = default;
};

struct TProjectile {
  std::int32_t Active = 0;
  double X = 0;
  double Y = 0;
  double Heading = 0;  // 0 moves up, 90 right
  std::int32_t Age = 0;
  friend bool operator==(const TProjectile&, const TProjectile&) = default;
};

struct TCloud {
  std::int32_t Image = 0;  // index into CloudSprites
  std::int32_t Speed = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TCloud&, const TCloud&) = default;
};

}  // namespace vendra
