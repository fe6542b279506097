// The sprite catalogue: every picture the game draws, the file it comes from
// and whether it is drawn with a key colour, loaded once at start.
#include <charconv>
#include <string>
#include <vector>

#include "game/game.h"

namespace vendra {

namespace {

using Slot = gfx::Bitmap& (*)(Game&, int);

struct CatalogueRow {
  std::string_view name;  // the sprite's name; arrays without their index
  std::string_view file;  // whole file name, or the prefix of numbered files
  bool numbered;          // an array: file = prefix + (index + fileOffset) + ".bmp"
  int first, last;        // index range of an array
  int fileOffset;         // the file's number less the index
  Keying keying;
  Slot slot;  // where the picture goes
};

template <gfx::Bitmap Game::*Member>
gfx::Bitmap& member(Game& game, int) {
  return game.*Member;
}

template <auto Member>
gfx::Bitmap& element(Game& game, int i) {
  return (game.*Member)[i];
}

constexpr CatalogueRow one(std::string_view name, std::string_view file, Keying keying, Slot slot) {
  return {name, file, false, 0, 0, 0, keying, slot};
}

constexpr CatalogueRow many(std::string_view name, std::string_view prefix, int first, int last,
                            Keying keying, Slot slot, int fileOffset = 0) {
  return {name, prefix, true, first, last, fileOffset, keying, slot};
}

using enum Keying;

// clang-format off
constexpr CatalogueRow kCatalogue[] = {
  one("BgTile",         "bg.bmp",          Opaque,      member<&Game::BgTile>),          //  1 menu, intro and play background tile
  one("HelpPanel",      "bg_help.bmp",     Opaque,      member<&Game::HelpPanel>),       //  2 menu help panel
  one("ScorePanel",     "bg_score.bmp",    Transparent, member<&Game::ScorePanel>),      //  3 play score panel
  one("NumberStrip",    "bg_nscore.bmp",   Transparent, member<&Game::NumberStrip>),     //  4 the strip numbers are drawn into
  one("BombSprite",     "bomb.bmp",        FlagOnly,    member<&Game::BombSprite>),      //  5 bomb rotation source, never drawn
  one("GrassSprite",    "grass.bmp",       Transparent, member<&Game::GrassSprite>),     //  6 grass strip
  one("GameOverPanel",  "bg_gameover.bmp", Transparent, member<&Game::GameOverPanel>),   //  7 game-over panel
  one("LevelPanel",     "bg_level.bmp",    Transparent, member<&Game::LevelPanel>),      //  8 level intro and level complete panel
  one("StartButton",    "bg_start.bmp",    Opaque,      member<&Game::StartButton>),     //  9 menu Start button
  one("StartButtonLit", "bg_start2.bmp",   Opaque,      member<&Game::StartButtonLit>),  // 10 menu Start button under the pointer
  one("ExitButton",     "bg_exit.bmp",     Opaque,      member<&Game::ExitButton>),      // 11 menu Exit button
  one("ExitButtonLit",  "bg_exit2.bmp",    Opaque,      member<&Game::ExitButtonLit>),   // 12 menu Exit button under the pointer
  one("BulletSprite",   "bullet.bmp",      Opaque,      member<&Game::BulletSprite>),    // 13 every projectile
  one("PlaneSprite",    "plane.bmp",       Opaque,      member<&Game::PlaneSprite>),     // 14 plane rotation source, never drawn
  many("CloudSprites",  "cloud0",   1, 4,  Transparent, element<&Game::CloudSprites>),   // 15 cloud01..cloud04: clouds by Image
  many("DigitSprites",  "n",        0, 10, Transparent, element<&Game::DigitSprites>),   // 16 n0..n10: digits 0..9, minus at 10
  many("OilSprites",    "oil0",     1, 3,  Transparent, element<&Game::OilSprites>),     // 17 oil01..oil03: oil tanks by State
  many("CrateSprites",  "crate0",   1, 3,  Transparent, element<&Game::CrateSprites>),   // 18 crate01..crate03: crates by State
  many("PalmSprites",   "palm0",    1, 3,  Transparent, element<&Game::PalmSprites>),    // 19 palm01..palm03: palms by Image
  many("GunSprites",    "zenitka0", 1, 2,  Transparent, element<&Game::GunSprites>),     // 20 zenitka01, 02: gun alive, destroyed
  many("SmokeSprites",  "smoke0",   1, 6,  Transparent, element<&Game::SmokeSprites>, -1), // 21 smoke00..smoke05 into 1..6
  many("BoomSprites",   "boom0",    1, 2,  Transparent, element<&Game::BoomSprites>),    // 22 boom01, 02: bomb blast and crash
  one("BackBuffer",     "bg_game.bmp",     Opaque,      member<&Game::BackBuffer>),      // 23 the 800 x 600 picture of every screen
  one("Plane.Sprite",   "planee.bmp",      Transparent, member<&Game::PlaneRotated>),    // 24 plane rotation target, drawn in play
  one("Bomb.Sprite",    "planee.bmp",      Transparent, member<&Game::BombRotated>),     // 25 bomb rotation target, drawn in play
};
// clang-format on

std::string fileName(const CatalogueRow& row, int index) {
  if (!row.numbered) return std::string(row.file);
  return std::string(row.file) + std::to_string(index + row.fileOffset) + ".bmp";
}

}  // namespace

std::vector<SpriteLoad> spriteLoads() {
  std::vector<SpriteLoad> loads;
  for (const CatalogueRow& row : kCatalogue) {
    for (int i = row.first; i <= row.last; ++i) {
      std::string sprite(row.name);
      if (row.numbered) sprite += "[" + std::to_string(i) + "]";
      loads.push_back({std::move(sprite), fileName(row, i), row.keying});
    }
  }
  return loads;
}

std::string_view keyingName(Keying keying) {
  switch (keying) {
    case Keying::Opaque:
      return "opaque";
    case Keying::Transparent:
      return "transparent";
    case Keying::FlagOnly:
      return "flag-only";
  }
  return "?";
}

void Game::LoadSprites(const PictureLoader& load) {
  for (const CatalogueRow& row : kCatalogue) {
    for (int i = row.first; i <= row.last; ++i) {
      // A picture that cannot be loaded ends the loading here: the error
      // names the file and goes to whoever started the game.
      gfx::Bitmap picture = load(fileName(row, i));
      picture.setTransparent(row.keying != Opaque);
      row.slot(*this, i) = std::move(picture);
    }
  }
}

gfx::Bitmap* Game::FindSprite(std::string_view name) {
  std::string_view base = name;
  int index = 0;
  bool indexed = false;
  if (const auto open = name.find('['); open != std::string_view::npos) {
    if (name.back() != ']') return nullptr;
    base = name.substr(0, open);
    const char* first = name.data() + open + 1;
    const char* last = name.data() + name.size() - 1;
    const auto [end, error] = std::from_chars(first, last, index);
    if (error != std::errc() || end != last || first == last) return nullptr;
    indexed = true;
  }
  for (const CatalogueRow& row : kCatalogue) {
    if (row.name != base) continue;
    if (indexed != row.numbered) return nullptr;
    if (indexed && (index < row.first || index > row.last)) return nullptr;
    return &row.slot(*this, index);
  }
  return nullptr;
}

}  // namespace vendra
