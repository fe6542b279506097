// Bold sans-serif text found through fontconfig and drawn with SDL2_ttf.
#include "gfx/text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <mutex>

namespace gfx {
namespace {

// SDL2_ttf is initialised once for the whole process; the library counts
// its own users, so a font opened later always finds it ready.
void ensureTtf() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = TTF_Init() == 0; });
  if (!ok) throw FontError(std::string("cannot start the font engine: ") + TTF_GetError());
}

std::string findBoldSans() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) throw FontError("no bold sans-serif font found; install fonts-dejavu-core");
  std::string result;
  for (const char* query : {"DejaVu Sans:bold", "sans-serif:bold"}) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query));
    if (!pattern) continue;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &res);
    FcPatternDestroy(pattern);
    if (!match) continue;
    FcChar8* fileName = nullptr;
    int weight = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &fileName) == FcResultMatch &&
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
        weight >= FC_WEIGHT_BOLD) {
      result = reinterpret_cast<const char*>(fileName);
    }
    FcPatternDestroy(match);
    if (!result.empty()) break;
  }
  FcConfigDestroy(config);
  if (result.empty()) throw FontError("no bold sans-serif font found; install fonts-dejavu-core");
  return result;
}

}  // namespace

struct Font::Impl {
  TTF_Font* font = nullptr;
  int cellHeight = 0;
  ~Impl() {
    if (font) TTF_CloseFont(font);
  }
};

Font::Font(int cellHeight) : impl_(std::make_unique<Impl>()) {
  ensureTtf();
  const std::string file = findBoldSans();
  impl_->cellHeight = cellHeight;
  // The largest point size whose line height still fits the cell.
  TTF_Font* best = nullptr;
  for (int size = 1; size <= 4 * cellHeight + 4; ++size) {
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (!f) throw FontError(file + ": cannot open font: " + TTF_GetError());
    if (TTF_FontHeight(f) > cellHeight) {
      TTF_CloseFont(f);
      break;
    }
    if (best) TTF_CloseFont(best);
    best = f;
  }
  if (!best) throw FontError(file + ": no size fits a cell of " + std::to_string(cellHeight));
  impl_->font = best;
}

Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

void Font::textOut(Bitmap& target, int x, int y, const std::string& text) const {
  const int h = impl_->cellHeight;
  int w = 0;
  if (!text.empty() && TTF_SizeUTF8(impl_->font, text.c_str(), &w, nullptr) != 0) w = 0;
  // The white box of the cell.
  for (int yy = std::max(y, 0); yy < std::min(y + h, target.height()); ++yy)
    for (int xx = std::max(x, 0); xx < std::min(x + w, target.width()); ++xx)
      target.setPixel(xx, yy, kWhite);
  if (text.empty() || w == 0) return;
  SDL_Surface* s = TTF_RenderUTF8_Shaded(impl_->font, text.c_str(), SDL_Color{0, 0, 0, 255},
                                         SDL_Color{255, 255, 255, 255});
  if (!s) return;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(s);
  if (!conv) return;
  for (int yy = 0; yy < std::min(conv->h, h); ++yy) {
    const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) +
                                                      static_cast<std::size_t>(yy) * conv->pitch);
    for (int xx = 0; xx < std::min(conv->w, w); ++xx)
      target.setPixel(x + xx, y + yy, src[xx] & 0x00FFFFFFu);
  }
  SDL_FreeSurface(conv);
}

}  // namespace gfx
