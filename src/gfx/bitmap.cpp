// The bitmap's drawing operations: sprite draws, border flood fill and pen lines.
#include "gfx/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace gfx {
namespace {

constexpr Colour kRgbMask = 0x00FFFFFFu;

// Division rounding towards minus infinity (the divisor is positive).
template <typename Int>
Int floorDiv(Int a, Int b) {
  const Int q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// b0 + (a - a0) * rise / run, rounded to nearest, halves upwards, worked
// out exactly in `Int`, which must hold 2 |a - a0| |rise| + |run|.
template <typename Int>
long long minorAt(long long a, long long a0, long long b0, long long run, long long rise) {
  const Int num = static_cast<Int>(a - a0) * rise * 2 + run;
  const Int den = static_cast<Int>(run) * 2;
  return b0 + static_cast<long long>(den > 0 ? floorDiv(num, den) : floorDiv(-num, -den));
}

// Paints the width x width square of the pen whose reference point is
// (cx, cy), clipped to the target. Coordinates are 64-bit so that points far
// outside cannot overflow.
void stampPen(Bitmap& target, long long cx, long long cy, int width, Colour colour) {
  const long long before = (width - 1) / 2;
  const long long left = std::max<long long>(cx - before, 0);
  const long long right = std::min<long long>(cx - before + width, target.width());
  const long long top = std::max<long long>(cy - before, 0);
  const long long bottom = std::min<long long>(cy - before + width, target.height());
  if (left >= right || top >= bottom) return;
  for (long long y = top; y < bottom; ++y) {
    Colour* row = target.row(static_cast<int>(y));
    std::fill(row + left, row + right, colour);
  }
}

// One row of a transparent draw: every pixel but those of the key colour.
// A mask rather than a branch or a select, so that the loop vectorises
// (clang's WebAssembly build leaves the select's loop scalar).
inline void drawRowWith(const Colour* src, Colour* dst, int count, Colour key) {
  for (int i = 0; i < count; ++i) {
    const Colour s = src[i];
    const Colour keep = Colour{0} - static_cast<Colour>((s & kRgbMask) == key);
    dst[i] = (s & ~keep) | (dst[i] & keep);
  }
}

void drawRowPlain(const Colour* src, Colour* dst, int count, Colour key) {
  drawRowWith(src, dst, count, key);
}

// On x86-64 the same loop once more for processors with AVX2, twice as wide
// as the baseline's vectors, taken where the processor has it (integer
// work: the same pixels either way).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) void drawRowWide(const Colour* src, Colour* dst, int count,
                                                 Colour key) {
  drawRowWith(src, dst, count, key);
}

const bool kWideVectors = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#else
constexpr auto drawRowWide = drawRowPlain;
constexpr bool kWideVectors = false;
#endif

// Copies `count` pixels from `src` to `dst`, which do not overlap: what
// memcpy does. In WebAssembly a memcpy is a memory.copy, a call out of the
// module with checks of its own, which costs about twice as much as copying
// the few dozen pixels of a sprite's run or a repaired row with vector moves
// in place (the browser build keeps clang from making these loops a memcpy
// again). Sixteen pixels at a time, then the last sixteen once more from
// where the row ends, so no loop of single pixels is needed; four at a time
// likewise for shorter rows.
#if defined(__wasm_simd128__)
inline void copyFour(Colour* dst, const Colour* src) {
  wasm_v128_store(dst, wasm_v128_load(src));
}

inline void copySixteen(Colour* dst, const Colour* src) {
  const v128_t a = wasm_v128_load(src);
  const v128_t b = wasm_v128_load(src + 4);
  const v128_t c = wasm_v128_load(src + 8);
  const v128_t d = wasm_v128_load(src + 12);
  wasm_v128_store(dst, a);
  wasm_v128_store(dst + 4, b);
  wasm_v128_store(dst + 8, c);
  wasm_v128_store(dst + 12, d);
}

inline void copyPixels(Colour* dst, const Colour* src, int count) {
  if (count >= 16) {
    int i = 0;
    for (; i + 16 <= count; i += 16) copySixteen(dst + i, src + i);
    if (i < count) copySixteen(dst + count - 16, src + count - 16);
  } else if (count >= 4) {
    int i = 0;
    for (; i + 4 <= count; i += 4) copyFour(dst + i, src + i);
    if (i < count) copyFour(dst + count - 4, src + count - 4);
  } else {
    for (int i = 0; i < count; ++i) dst[i] = src[i];
  }
}
#else
inline void copyPixels(Colour* dst, const Colour* src, int count) {
  std::memcpy(dst, src, static_cast<std::size_t>(count) * sizeof(Colour));
}
#endif

}  // namespace

// A transparent bitmap's pixels as the runs a draw copies: the runs of row y
// are runs[rowStart[y]] up to runs[rowStart[y + 1]], each [begin, end) in
// pixels.
struct KeyRuns {
  struct Run {
    int begin;
    int end;
  };
  std::uint64_t writes = 0;
  Colour key = 0;
  std::vector<std::size_t> rowStart;
  std::vector<Run> runs;
};

namespace {

// Runs shorter than this on average are drawn faster as a mask.
constexpr std::size_t kShortestRunsWorthCopying = 8;

std::shared_ptr<const KeyRuns> findKeyRuns(const Bitmap& bitmap, Colour key) {
  auto found = std::make_shared<KeyRuns>();
  found->writes = bitmap.writes();
  found->key = key;
  found->rowStart.reserve(static_cast<std::size_t>(bitmap.height()) + 1);
  std::size_t copied = 0;
  for (int y = 0; y < bitmap.height(); ++y) {
    found->rowStart.push_back(found->runs.size());
    const Colour* row = bitmap.row(y);
    int x = 0;
    while (x < bitmap.width()) {
      while (x < bitmap.width() && (row[x] & kRgbMask) == key) ++x;
      const int begin = x;
      while (x < bitmap.width() && (row[x] & kRgbMask) != key) ++x;
      if (x > begin) {
        found->runs.push_back({begin, x});
        copied += static_cast<std::size_t>(x - begin);
      }
    }
  }
  found->rowStart.push_back(found->runs.size());
  if (found->runs.size() * kShortestRunsWorthCopying > copied) found->runs.clear();
  return found;
}

}  // namespace

const KeyRuns* Bitmap::keyRuns() const {
  const Colour key = keyColour() & kRgbMask;
  if (keyRuns_ && keyRuns_->writes == writes_ && keyRuns_->key == key)
    return keyRuns_->runs.empty() ? nullptr : keyRuns_.get();
  if (keyedDrawAt_ != writes_) {
    keyedDrawAt_ = writes_;
    return nullptr;
  }
  keyRuns_ = findKeyRuns(*this, key);
  return keyRuns_->runs.empty() ? nullptr : keyRuns_.get();
}

Bitmap::Bitmap(int width, int height, Colour fill) {
  if (width > 0 && height > 0) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  }
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  const std::uint64_t writes = writes_ + 1;
  width_ = other.width_;
  height_ = other.height_;
  transparent_ = other.transparent_;
  pixels_ = other.pixels_;
  writes_ = writes;
  keyRuns_.reset();
  return *this;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  const std::uint64_t writes = writes_ + 1;
  width_ = other.width_;
  height_ = other.height_;
  transparent_ = other.transparent_;
  pixels_ = std::move(other.pixels_);
  writes_ = writes;
  keyRuns_.reset();
  return *this;
}

void Bitmap::fill(Colour c) {
  ++writes_;
  std::fill(pixels_.begin(), pixels_.end(), c);
}

void draw(Bitmap& target, int x, int y, const Bitmap& sprite) {
  if (sprite.empty() || target.empty()) return;
  // The visible rectangle in target coordinates, in 64 bits so that a
  // sprite placed near the limits of int cannot overflow.
  const long long left = std::max<long long>(x, 0);
  const long long top = std::max<long long>(y, 0);
  const long long right =
      std::min<long long>(static_cast<long long>(x) + sprite.width(), target.width());
  const long long bottom =
      std::min<long long>(static_cast<long long>(y) + sprite.height(), target.height());
  if (left >= right || top >= bottom) return;

  const int count = static_cast<int>(right - left);
  const int spriteLeft = static_cast<int>(left - x);
  const int spriteTop = static_cast<int>(top - y);
  const int rows = static_cast<int>(bottom - top);
  if (!sprite.transparent()) {
    for (int r = 0; r < rows; ++r) {
      std::memcpy(target.row(static_cast<int>(top) + r) + left,
                  sprite.row(spriteTop + r) + spriteLeft, static_cast<std::size_t>(count) * 4);
    }
    return;
  }
  // The key is read now, so a repainted bottom-left pixel changes it.
  const Colour key = sprite.keyColour() & kRgbMask;
  if (const KeyRuns* runs = sprite.keyRuns()) {
    const int spriteRight = spriteLeft + count;
    for (int r = 0; r < rows; ++r) {
      const int sr = spriteTop + r;
      const Colour* src = sprite.row(sr);
      Colour* dst = target.row(static_cast<int>(top) + r) + left;
      for (std::size_t i = runs->rowStart[sr]; i < runs->rowStart[sr + 1]; ++i) {
        const int begin = std::max(runs->runs[i].begin, spriteLeft);
        const int end = std::min(runs->runs[i].end, spriteRight);
        if (begin < end) copyPixels(dst + (begin - spriteLeft), src + begin, end - begin);
      }
    }
    return;
  }
  const auto drawRow = kWideVectors ? drawRowWide : drawRowPlain;
  for (int r = 0; r < rows; ++r)
    drawRow(sprite.row(spriteTop + r) + spriteLeft, target.row(static_cast<int>(top) + r) + left,
            count, key);
}

// One branch-free pass, which vectorises.
bool holdsColour(const Bitmap& bitmap, Colour c) {
  bool any = false;
  for (const Colour p : bitmap.pixels()) any |= (p == c);
  return any;
}

// Along each row of the first band of tiles every copy doubles what is
// done from the row's start, which repeats the tile with its own period;
// then the band, one tile high, is copied down the picture band by band
// (measured: faster than one copy per row or ever longer copies, as the
// band stays in the cache).
void fillWithTile(Bitmap& target, const Bitmap& tile) {
  if (target.empty() || tile.empty()) return;
  const std::size_t width = static_cast<std::size_t>(target.width());
  const int band = std::min(tile.height(), target.height());
  const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(tile.width()), width);
  for (int y = 0; y < band; ++y) {
    Colour* row = target.row(y);
    std::memcpy(row, tile.row(y), first * sizeof(Colour));
    for (std::size_t done = first; done < width; done += std::min(done, width - done))
      std::memcpy(row + done, row, std::min(done, width - done) * sizeof(Colour));
  }
  const int rows = target.height();
  for (int y = band; y < rows; y += band)
    std::memcpy(target.row(y), target.row(0),
                static_cast<std::size_t>(std::min(band, rows - y)) * width * sizeof(Colour));
}

void copyArea(Bitmap& target, const Bitmap& source, int x, int y, int width, int height) {
  // Whole rows are one copy: the rows follow each other.
  if (x == 0 && width == target.width()) {
    std::memcpy(
        target.row(y), source.row(y),
        static_cast<std::size_t>(height) * static_cast<std::size_t>(width) * sizeof(Colour));
    return;
  }
  for (int r = y; r < y + height; ++r) copyPixels(target.row(r) + x, source.row(r) + x, width);
}

// A scanline seed fill. Because the area may already hold pixels of the fill
// colour, which must be crossed, "done" is kept in a mask of its own rather
// than read from the colours. Each span is painted once; the stack holds at
// most one entry per pixel, so memory is bounded by the bitmap's size.
void floodFillBorder(Bitmap& target, int x, int y, Colour border, Colour fill) {
  if (!target.contains(x, y) || target.pixel(x, y) == border) return;
  // With no border pixel anywhere every pixel is reachable: the common case
  // of the rotation targets and the number strip, whose pictures avoid the
  // border colour.
  if (!holdsColour(target, border)) {
    target.fill(fill);
    return;
  }
  const int w = target.width();
  const int h = target.height();
  std::vector<unsigned char> done(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  struct Seed {
    int x, y;
  };
  std::vector<Seed> seeds;
  seeds.push_back({x, y});
  while (!seeds.empty()) {
    const Seed seed = seeds.back();
    seeds.pop_back();
    Colour* row = target.row(seed.y);
    unsigned char* doneRow = done.data() + static_cast<std::size_t>(seed.y) * w;
    if (doneRow[seed.x]) continue;
    int left = seed.x;
    while (left > 0 && !doneRow[left - 1] && row[left - 1] != border) --left;
    int right = seed.x;
    while (right + 1 < w && !doneRow[right + 1] && row[right + 1] != border) ++right;
    std::fill(row + left, row + right + 1, fill);
    std::fill(doneRow + left, doneRow + right + 1, 1);
    // One seed for each open run directly above and below the span.
    for (const int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const Colour* nrow = target.row(ny);
      const unsigned char* ndone = done.data() + static_cast<std::size_t>(ny) * w;
      bool inRun = false;
      for (int i = left; i <= right; ++i) {
        const bool open = !ndone[i] && nrow[i] != border;
        if (open && !inRun) seeds.push_back({i, ny});
        inRun = open;
      }
    }
  }
}

// The centre line visits every column (or row, for a steep line) from one
// end to the other, both ends included; at each it takes the pixel nearest
// the exact line, halves rounded towards larger coordinates, so the line
// from A to B has the same pixels as the line from B to A. Each centre pixel
// is covered with the pen's square. Only the steps whose square can reach
// the target are visited, so far-away end points cost nothing.
void drawLine(Bitmap& target, int x0, int y0, int x1, int y1, int width, Colour colour) {
  if (target.empty()) return;
  const int pen = std::clamp(width, 1, kMaxPenWidth);
  const bool steep =
      std::abs(static_cast<long long>(y1) - y0) > std::abs(static_cast<long long>(x1) - x0);
  // Work along the major axis a, with the minor axis b.
  const long long a0 = steep ? y0 : x0;
  const long long a1 = steep ? y1 : x1;
  const long long b0 = steep ? x0 : y0;
  const long long b1 = steep ? x1 : y1;
  const long long majorSize = steep ? target.height() : target.width();
  const long long minorSize = steep ? target.width() : target.height();
  const long long lo = std::max(std::min(a0, a1), -static_cast<long long>(pen));
  const long long hi = std::min(std::max(a0, a1), majorSize + pen);
  const long long run = a1 - a0;
  const long long rise = b1 - b0;
  // |a - a0| never exceeds |run|. Lines shorter than 2^30 both ways, all the
  // game draws, fit 64 bits; longer ones take 128 (a 128-bit division is a
  // slow library call, in WebAssembly most of all).
  constexpr long long kNarrow = 1LL << 30;
  const bool narrow = std::abs(run) < kNarrow && std::abs(rise) < kNarrow;
  for (long long a = lo; a <= hi; ++a) {
    long long b = b0;
    if (run != 0)
      b = narrow ? minorAt<long long>(a, a0, b0, run, rise)
                 : minorAt<__int128>(a, a0, b0, run, rise);
    if (b < -pen || b > minorSize + pen) continue;
    if (steep) {
      stampPen(target, b, a, pen, colour);
    } else {
      stampPen(target, a, b, pen, colour);
    }
  }
}

}  // namespace gfx
