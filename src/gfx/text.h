// Text drawn with a TrueType font found through fontconfig.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "gfx/bitmap.h"

namespace gfx {

class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A bold sans-serif face with a fixed cell height in pixels, drawing black
// text over an opaque white box, as a plain window canvas does.
class Font {
 public:
  // Finds a bold sans face through fontconfig (DejaVu Sans Bold first) and
  // opens it at the largest size whose line is at most `cellHeight` pixels
  // tall. Throws FontError when none is found. The font engine is started
  // once per process and stays up.
  explicit Font(int cellHeight);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;

  // Draws `text` with its top-left corner at (x, y): black glyphs on a white
  // box that covers the whole cell of the text. Clipped to the target.
  // Not safe to call from two threads at once (the last line is cached).
  void textOut(Bitmap& target, int x, int y, const std::string& text) const;

  // The height of a line of text in pixels.
  int cellHeight() const;

  // The opaque cell textOut paints for `text`: as wide as the text's advance,
  // cellHeight() tall, white with black glyphs. Empty for an empty text.
  Bitmap renderCell(const std::string& text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
