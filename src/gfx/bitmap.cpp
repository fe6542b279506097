// The bitmap's drawing operations: sprite draws, border flood fill and pen lines.
#include "gfx/bitmap.h"

#include <algorithm>
#include <cstring>

namespace gfx {

Bitmap::Bitmap(int width, int height, Colour fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {
  if (width_ == 0 || height_ == 0) {
    width_ = 0;
    height_ = 0;
    pixels_.clear();
  }
}

void Bitmap::fill(Colour c) {
  std::fill(pixels_.begin(), pixels_.end(), c);
}

void draw(Bitmap& target, int x, int y, const Bitmap& sprite) {
  if (sprite.empty() || target.empty()) return;
  // Clip in 64 bits so that coordinates near the int limits cannot overflow.
  const long long left = std::max<long long>(x, 0);
  const long long top = std::max<long long>(y, 0);
  const long long right =
      std::min<long long>(static_cast<long long>(x) + sprite.width(), target.width());
  const long long bottom =
      std::min<long long>(static_cast<long long>(y) + sprite.height(), target.height());
  if (left >= right || top >= bottom) return;
  const int sx = static_cast<int>(left - x);
  const int count = static_cast<int>(right - left);
  if (!sprite.transparent()) {
    for (long long ty = top; ty < bottom; ++ty) {
      const Colour* src = sprite.row(static_cast<int>(ty - y)) + sx;
      Colour* dst = target.row(static_cast<int>(ty)) + left;
      std::memcpy(dst, src, static_cast<std::size_t>(count) * sizeof(Colour));
    }
    return;
  }
  const Colour key = sprite.keyColour() & 0x00FFFFFFu;
  for (long long ty = top; ty < bottom; ++ty) {
    const Colour* src = sprite.row(static_cast<int>(ty - y)) + sx;
    Colour* dst = target.row(static_cast<int>(ty)) + left;
    for (int i = 0; i < count; ++i) {
      const Colour c = src[i];
      if ((c & 0x00FFFFFFu) != key) dst[i] = c;
    }
  }
}

void floodFillBorder(Bitmap& target, int x, int y, Colour border, Colour fill) {
  if (!target.contains(x, y) || target.pixel(x, y) == border) return;
  const int w = target.width();
  const int h = target.height();
  std::vector<unsigned char> seen(static_cast<std::size_t>(w) * h, 0);
  struct Span {
    int y, x;
  };
  std::vector<Span> stack;
  stack.push_back({y, x});
  while (!stack.empty()) {
    const Span s = stack.back();
    stack.pop_back();
    Colour* row = target.row(s.y);
    unsigned char* seenRow = seen.data() + static_cast<std::size_t>(s.y) * w;
    if (seenRow[s.x] || row[s.x] == border) continue;
    int l = s.x;
    while (l > 0 && !seenRow[l - 1] && row[l - 1] != border) --l;
    int r = s.x;
    while (r + 1 < w && !seenRow[r + 1] && row[r + 1] != border) ++r;
    for (int i = l; i <= r; ++i) {
      row[i] = fill;
      seenRow[i] = 1;
    }
    for (int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const Colour* nrow = target.row(ny);
      const unsigned char* nseen = seen.data() + static_cast<std::size_t>(ny) * w;
      bool inRun = false;
      for (int i = l; i <= r; ++i) {
        const bool open = !nseen[i] && nrow[i] != border;
        if (open && !inRun) stack.push_back({ny, i});
        inRun = open;
      }
    }
  }
}

void drawLine(Bitmap& target, int x0, int y0, int x1, int y1, int width, Colour colour) {
  const int pen = std::max(width, 1);
  const int offset = (pen - 1) / 2;
  auto stamp = [&](int px, int py) {
    const int left = std::max(px - offset, 0);
    const int right = std::min(px - offset + pen, target.width());
    const int top = std::max(py - offset, 0);
    const int bottom = std::min(py - offset + pen, target.height());
    for (int yy = top; yy < bottom; ++yy) {
      Colour* row = target.row(yy);
      for (int xx = left; xx < right; ++xx) row[xx] = colour;
    }
  };
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int stepX = x0 < x1 ? 1 : -1;
  const int stepY = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int px = x0;
  int py = y0;
  while (true) {
    stamp(px, py);
    if (px == x1 && py == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      px += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      py += stepY;
    }
  }
}

}  // namespace gfx
