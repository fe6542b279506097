// Bold sans-serif text found through fontconfig and drawn with SDL2_ttf.
#include "gfx/text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace gfx {
namespace {

constexpr const char* kNoFont = "no bold sans-serif font found; install fonts-dejavu-core";

// SDL2_ttf is started once for the whole process and never stopped: fonts
// may be opened and closed at any time after, from any owner.
void startFontEngine() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] { started = TTF_Init() == 0; });
  if (!started) throw FontError(std::string("cannot start the font engine: ") + TTF_GetError());
}

struct FoundFace {
  std::string file;
  bool bold = false;
};

// Asks fontconfig for the best scalable face of the pattern; DejaVu Sans
// Bold is asked for first, any bold sans-serif face after it.
FoundFace findFace() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) throw FontError(kNoFont);
  FoundFace found;
  for (const char* query : {"DejaVu Sans:bold", "sans-serif:bold"}) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query));
    if (!pattern) continue;
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) continue;
    FcChar8* file = nullptr;
    FcBool scalable = FcFalse;
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
      // fontconfig always answers with something: a face that is not bold is
      // kept only as a last resort, drawn with a synthetic bold.
      const bool bold = weight >= FC_WEIGHT_BOLD;
      if (found.file.empty() || (bold && !found.bold)) {
        found.file = reinterpret_cast<const char*>(file);
        found.bold = bold;
      }
    }
    FcPatternDestroy(match);
    if (found.bold) break;
  }
  FcConfigDestroy(config);
  if (found.file.empty()) throw FontError(kNoFont);
  return found;
}

}  // namespace

struct Font::Impl {
  TTF_Font* font = nullptr;
  int cellHeight = 0;
  // The last text drawn, already rendered as its opaque cell; the menu draws
  // the same line every tick.
  std::string cachedText;
  Bitmap cachedCell;

  ~Impl() {
    if (font) TTF_CloseFont(font);
  }
};

Font::Font(int cellHeight) : impl_(std::make_unique<Impl>()) {
  if (cellHeight < 1) throw FontError("bad text cell height " + std::to_string(cellHeight));
  startFontEngine();
  // Asking fontconfig costs several milliseconds; the answer does not change
  // while the process runs, so it is asked once (again after a failure).
  static const FoundFace face = findFace();
  impl_->cellHeight = cellHeight;
  TTF_Font* font = TTF_OpenFont(face.file.c_str(), cellHeight);
  if (!font) throw FontError(face.file + ": cannot open the font: " + TTF_GetError());
  impl_->font = font;
  if (!face.bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  // The largest point size whose line still fits the cell. The line height
  // grows with the size, so walk down from an upper bound.
  int size = cellHeight;
  while (TTF_FontHeight(font) < cellHeight && size < 4 * cellHeight) {
    if (TTF_SetFontSize(font, size + 1) != 0) break;
    ++size;
  }
  while (TTF_FontHeight(font) > cellHeight && size > 1) {
    --size;
    if (TTF_SetFontSize(font, size) != 0) break;
  }
  if (TTF_FontHeight(font) > cellHeight) {
    throw FontError(face.file + ": no size fits a text cell of " + std::to_string(cellHeight) +
                    " pixels");
  }
}

Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

int Font::cellHeight() const {
  return impl_ ? impl_->cellHeight : 0;
}

Bitmap Font::renderCell(const std::string& text) const {
  if (!impl_ || text.empty()) return Bitmap();
  int advance = 0;
  if (TTF_SizeUTF8(impl_->font, text.c_str(), &advance, nullptr) != 0 || advance <= 0) {
    return Bitmap();
  }
  Bitmap cell(advance, impl_->cellHeight, kWhite);
  SDL_Surface* glyphs = TTF_RenderUTF8_Shaded(impl_->font, text.c_str(), SDL_Color{0, 0, 0, 255},
                                              SDL_Color{255, 255, 255, 255});
  if (!glyphs) return cell;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(glyphs);
  if (!rgb) return cell;
  const int rows = std::min(rgb->h, cell.height());
  const int columns = std::min(rgb->w, cell.width());
  for (int y = 0; y < rows; ++y) {
    const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) +
                                                      static_cast<std::size_t>(y) * rgb->pitch);
    Colour* dst = cell.row(y);
    for (int x = 0; x < columns; ++x) dst[x] = src[x] & 0x00FFFFFFu;
  }
  SDL_FreeSurface(rgb);
  return cell;
}

void Font::textOut(Bitmap& target, int x, int y, const std::string& text) const {
  if (!impl_) return;
  if (text != impl_->cachedText || (impl_->cachedCell.empty() && !text.empty())) {
    impl_->cachedCell = renderCell(text);
    impl_->cachedText = text;
  }
  draw(target, x, y, impl_->cachedCell);
}

}  // namespace gfx
