// The scenery: the grass strip, the palms, the drifting clouds, and the
// crates and oil tanks drawn by their State.
#include "game/game.h"
#include "game/wrapping.h"

namespace vendra {

namespace {

// The picture of index `i`, or nullptr when `i` names none (a value set
// from outside the game, for instance by a scenario).
template <class Pictures>
const gfx::Bitmap* pictureOrNone(const Pictures& pictures, int i) {
  if (i < Pictures::kFirst || i > Pictures::kLast) return nullptr;
  return &pictures[i];
}

void drawIfAny(Game& game, int x, int y, const gfx::Bitmap* picture) {
  if (picture) game.draw(x, y, *picture);
}

}  // namespace

void Game::GrassStep() {
  for (int x = 0; x < 800; x += 141) draw(x, 570, GrassSprite);
}

void Game::PalmsStep() {
  for (const TPalm& palm : Palms)
    if (palm.Shown == 1) drawIfAny(*this, palm.X, palm.Y, pictureOrNone(PalmSprites, palm.Image));
}

void Game::CloudsStep() {
  for (TCloud& cloud : Clouds) {
    cloud.X = wrappingSub(cloud.X, cloud.Speed);
    if (cloud.X < -75) cloud.X = 800;
    drawIfAny(*this, cloud.X, cloud.Y, pictureOrNone(CloudSprites, cloud.Image));
  }
}

void Game::TargetsStep() {
  // Drawn whatever their State, wrecks and removed ones (at x -100) alike.
  static_assert(decltype(Crates)::kSize == decltype(OilTanks)::kSize,
                "crate j and oil tank j are drawn together");
  for (int j = Crates.kFirst; j <= Crates.kLast; ++j) {
    drawIfAny(*this, Crates[j].X, Crates[j].Y, pictureOrNone(CrateSprites, Crates[j].State));
    drawIfAny(*this, OilTanks[j].X, OilTanks[j].Y, pictureOrNone(OilSprites, OilTanks[j].State));
  }
}

}  // namespace vendra
