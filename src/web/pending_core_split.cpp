// TEMPORARY, for the browser build only, until the core is platform-free:
// the core still names the desktop's BMP decoder (pictureFolder) and its
// SDL_ttf font (the menu's credit line), neither of which exists here.
// The browser build reads pictures from the pack, so loadBmp is never
// called; the credit line is not drawn until the game draws its own glyphs.
// Delete this file, and its entries in src/gfx/CMakeLists.txt and
// src/web/CMakeLists.txt, once the core no longer holds those two.
#include "gfx/bmp_file.h"
#include "gfx/text.h"

namespace gfx {

Bitmap loadBmp(const std::filesystem::path& file) {
  throw PictureError(file.string() + ": this build reads pictures from its picture pack only");
}

struct Font::Impl {
  int cellHeight = 0;
};

Font::Font(int cellHeight) : impl_(std::make_unique<Impl>(Impl{cellHeight})) {}
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

void Font::textOut(Bitmap&, int, int, const std::string&) const {}

int Font::cellHeight() const {
  return impl_->cellHeight;
}

Bitmap Font::renderCell(const std::string&) const {
  return {};
}

}  // namespace gfx
