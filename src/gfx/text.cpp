// Text drawn from the glyph coverage in text_face.h, made by the art generator.
#include "gfx/text.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "gfx/text_face.h"

namespace gfx {
namespace {

static_assert(face::kCellHeight == kTextCellHeight);
static_assert(kTextReplacement >= face::kFirstCharacter &&
              kTextReplacement <= face::kLastCharacter);

// How many bytes from `at` make one character: a UTF-8 lead byte with all the
// continuation bytes it announces, or else a single byte.
std::size_t characterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t continuation = lead >= 0xC2 && lead <= 0xDF   ? 1
                                   : lead >= 0xE0 && lead <= 0xEF ? 2
                                   : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                                  : 0;
  if (continuation >= text.size() - at) return 1;
  for (std::size_t k = 1; k <= continuation; ++k) {
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
  }
  return 1 + continuation;
}

// Calls `visit` with the glyph of each character of `text` in order.
template <class Visit>
void forEachGlyph(std::string_view text, Visit visit) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = characterLength(text, at);
    const auto c = static_cast<unsigned char>(text[at]);
    const bool printable = length == 1 && c >= face::kFirstCharacter && c <= face::kLastCharacter;
    visit(face::kGlyphs[(printable ? c : kTextReplacement) - face::kFirstCharacter]);
    at += length;
  }
}

// The columns a text's box spans, counted from its first pen position:
// [left, right), with left <= 0.
struct Span {
  std::int64_t left = 0;
  std::int64_t right = 0;
};

Span spanOf(std::string_view text) {
  Span span;
  std::int64_t pen = 0;
  forEachGlyph(text, [&](const face::Glyph& glyph) {
    if (glyph.width > 0) {
      span.left = std::min(span.left, pen + glyph.left);
      span.right = std::max(span.right, pen + glyph.left + glyph.width);
    }
    pen += glyph.advance;
  });
  span.right = std::max(span.right, pen);
  return span;
}

constexpr Colour grey(int level) {
  const auto v = static_cast<std::uint8_t>(level);
  return rgb(v, v, v);
}

// `below` with `ink` laid over it at `coverage` (0 to 255), channel by
// channel, rounded to nearest.
Colour mixed(Colour below, Colour ink, int coverage) {
  Colour out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int b = static_cast<int>((below >> shift) & 0xFF);
    const int i = static_cast<int>((ink >> shift) & 0xFF);
    out |= static_cast<Colour>((b * (255 - coverage) + i * coverage + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

int textWidth(std::string_view text) {
  const Span span = spanOf(text);
  return static_cast<int>(std::min<std::int64_t>(span.right - span.left, INT_MAX));
}

void textOut(Bitmap& target, int x, int y, std::string_view text) {
  if (text.empty() || target.empty()) return;
  const Span span = spanOf(text);
  const std::int64_t boxLeft = std::max<std::int64_t>(x, 0);
  const std::int64_t boxRight =
      std::min<std::int64_t>(std::int64_t{x} + (span.right - span.left), target.width());
  const std::int64_t boxTop = std::max<std::int64_t>(y, 0);
  const std::int64_t boxBottom =
      std::min<std::int64_t>(std::int64_t{y} + kTextCellHeight, target.height());
  if (boxLeft >= boxRight || boxTop >= boxBottom) return;
  for (std::int64_t row = boxTop; row < boxBottom; ++row) {
    Colour* line = target.row(static_cast<int>(row));
    std::fill(line + boxLeft, line + boxRight, kWhite);
  }

  // The box is white under every glyph, so a pixel's ink so far is read back
  // from its grey. Overlapping ink merges by a bitwise or: never lighter than
  // the darker of the two, never darker than their sum.
  std::int64_t pen = std::int64_t{x} - span.left;
  forEachGlyph(text, [&](const face::Glyph& glyph) {
    const std::int64_t left = pen + glyph.left;
    const std::int64_t top = std::int64_t{y} + glyph.top;
    pen += glyph.advance;
    const std::int64_t firstColumn = std::max(left, boxLeft);
    const std::int64_t endColumn = std::min(left + glyph.width, boxRight);
    const std::int64_t firstRow = std::max(top, boxTop);
    const std::int64_t endRow = std::min(top + glyph.height, boxBottom);
    for (std::int64_t row = firstRow; row < endRow; ++row) {
      const std::int64_t rowStart = glyph.offset + (row - top) * glyph.width;
      Colour* line = target.row(static_cast<int>(row));
      for (std::int64_t column = firstColumn; column < endColumn; ++column) {
        const int ink = face::kCoverage[static_cast<std::size_t>(rowStart + column - left)];
        if (ink == 0) continue;
        const int inkSoFar = 255 - static_cast<int>(line[column] & 0xFF);
        line[column] = grey(255 - (inkSoFar | ink));
      }
    }
  });
}

void textInk(Bitmap& target, int x, int y, std::string_view text, Colour ink) {
  if (text.empty() || target.empty()) return;
  const Span span = spanOf(text);
  std::int64_t pen = std::int64_t{x} - span.left;
  forEachGlyph(text, [&](const face::Glyph& glyph) {
    const std::int64_t left = pen + glyph.left;
    const std::int64_t top = std::int64_t{y} + glyph.top;
    pen += glyph.advance;
    const std::int64_t firstColumn = std::max<std::int64_t>(left, 0);
    const std::int64_t endColumn = std::min<std::int64_t>(left + glyph.width, target.width());
    const std::int64_t firstRow = std::max<std::int64_t>(top, 0);
    const std::int64_t endRow = std::min<std::int64_t>(top + glyph.height, target.height());
    for (std::int64_t row = firstRow; row < endRow; ++row) {
      const std::int64_t rowStart = glyph.offset + (row - top) * glyph.width;
      Colour* line = target.row(static_cast<int>(row));
      for (std::int64_t column = firstColumn; column < endColumn; ++column) {
        const int coverage = face::kCoverage[static_cast<std::size_t>(rowStart + column - left)];
        if (coverage != 0) line[column] = mixed(line[column], ink, coverage);
      }
    }
  });
}

}  // namespace gfx
