// Tests of the game's start, the picture folder, the tick's dispatch by
// screen state and the presenting of the finished picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "game/game.h"
#include "pictures/bmp_file.h"
#include "pictures/picture_folder.h"
#include "support/test_support.h"

namespace vendra {
namespace {

namespace fs = std::filesystem;

TEST(FormCreate, StartsOnTheMenuWithEverythingLoadedAndNoNumberDrawn) {
  Game game;
  const testing::PictureCounter pictures(game);
  // Starting from another state shows that FormCreate itself sets the menu; a state left alone
  // would fail the check below.
  game.GameState = gsGameOver;
  std::vector<std::string> log;
  game.FormCreate(7, testing::fakePictures(&log));
  EXPECT_EQ(game.GameState, gsMenu);
  EXPECT_EQ(log.size(), 51u);
  EXPECT_EQ(game.BackBuffer.width(), 800);
  EXPECT_EQ(game.BackBuffer.height(), 600);
  // The start takes no random number, so a seed's sequence is still whole when the first tick
  // begins.
  EXPECT_EQ(game.Rng.calls(), 0u);
  EXPECT_EQ(pictures.count(), 0u);
}

TEST(FormCreate, TheFirstTickIsTheMenu) {
  auto game = testing::startedGame();
  const testing::PictureCounter pictures(*game);
  game->Timer1Timer();
  EXPECT_EQ(game->GameState, gsMenu);
  EXPECT_EQ(pictures.count(), 1u);
  EXPECT_EQ(game->Rng.calls(), 2u);  // the menu's two draws
}

TEST(FormCreate, TheSeedAloneDecidesTheLayout) {
  auto a = testing::startedGame(42);
  auto b = testing::startedGame(42);
  auto c = testing::startedGame(43);
  // Each game gets the same single SetupLevel call, so the seed is the one difference between
  // them.
  for (Game* g : {a.get(), b.get(), c.get()}) g->SetupLevel(6);
  bool sameAsC = true;
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(a->Clouds[i].X, b->Clouds[i].X);
    EXPECT_EQ(a->Clouds[i].Y, b->Clouds[i].Y);
    // One differing X among the 20 clouds is enough to clear the flag, so a chance match of a few
    // clouds between seeds 42 and 43 does no harm.
    sameAsC = sameAsC && a->Clouds[i].X == c->Clouds[i].X;
  }
  EXPECT_FALSE(sameAsC);
}

TEST(PictureFolder, LoadsTheWholeCatalogueFromAFolder) {
  testing::TempDir dir;
  testing::writeFakePictures(dir.path());
  Game game;
  game.FormCreate(1, pictureFolder(dir.path().string()));
  const PictureLoader fake = testing::fakePictures();
  // The pixels read from disk must equal what the in-memory loader gives for the same name, so
  // this relies on writeFakePictures and fakePictures making the same pictures.
  EXPECT_EQ(game.BgTile.pixels(), fake("bg.bmp").pixels());
  EXPECT_EQ(game.SmokeSprites[6].pixels(), fake("smoke05.bmp").pixels());
  EXPECT_EQ(game.BackBuffer.width(), 800);
  EXPECT_TRUE(game.BombRotated.transparent());
}

TEST(PictureFolder, TheGamesOwnPicturesLoadWithTheSizesTheScreensRelyOn) {
  auto game = testing::startedGame(1, /*realData=*/true);
  const testing::PictureCounter pictures(*game);
  EXPECT_EQ(game->BackBuffer.width(), 800);
  EXPECT_EQ(game->BackBuffer.height(), 600);
  EXPECT_EQ(game->BgTile.width(), 60);
  EXPECT_EQ(game->BgTile.height(), 44);
  // Lower bounds, unlike the exact sizes above: a plane picture 60 wide passes, one 57 wide fails.
  EXPECT_GE(game->PlaneSprite.width(), 58);
  EXPECT_GE(game->PlaneSprite.height(), 21);
  EXPECT_GE(game->BombSprite.width(), 46);
  EXPECT_GE(game->BombSprite.height(), 26);
  for (const gfx::Bitmap& digit : game->DigitSprites) EXPECT_FALSE(digit.empty());
  game->Timer1Timer();
  EXPECT_EQ(pictures.count(), 1u);
}

// Runs the start on `dir` and returns the error's text, or "" when it started.
std::string startError(const fs::path& dir) {
  Game game;
  try {
    game.FormCreate(1, pictureFolder(dir.string()));
  } catch (const gfx::PictureError& e) {
    return e.what();
  }
  return "";
}

TEST(PictureFolder, AMissingOrBrokenPictureIsAnErrorNamingTheFile) {
  struct Case {
    std::string file;
    // Besides "missing", the word "truncate" is special too: it halves the file. Other text
    // replaces the whole content, and an empty string leaves a file of zero bytes.
    std::string damage;  // "missing", or the bytes the file is cut to
  };
  const Case cases[] = {
      {"bg.bmp", "missing"},
      {"n10.bmp", "missing"},
      {"planee.bmp", "missing"},
      {"palm02.bmp", "BM"},
      {"boom01.bmp", ""},
      {"bg_game.bmp", "truncate"},
      {"smoke03.bmp", "not a bitmap at all, just words"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case keeps the damage to one file, so an earlier case cannot cause
    // the error.
    testing::TempDir dir;
    testing::writeFakePictures(dir.path());
    const fs::path file = dir.path() / c.file;
    if (c.damage == "missing") {
      fs::remove(file);
    } else if (c.damage == "truncate") {
      fs::resize_file(file, fs::file_size(file) / 2);
    } else {
      std::ofstream(file, std::ios::binary | std::ios::trunc) << c.damage;
    }
    const std::string error = startError(dir.path());
    // If the game starts despite the damage, the error is "", the name is not found in it and the
    // case fails.
    EXPECT_NE(error.find(c.file), std::string::npos) << c.file << ": \"" << error << "\"";
  }
}

TEST(PictureFolder, AFolderThatIsNotThereNamesTheFirstPicture) {
  const std::string error = startError("/nonexistent/vendra/Data");
  // Loading stops at the first failing picture, so the error names the catalogue's first file and
  // not a later one.
  EXPECT_NE(error.find("bg.bmp"), std::string::npos) << error;
}

// A game on level 1 with a marked back buffer, ready for one tick in `state`.
std::unique_ptr<Game> gameIn(std::int32_t state) {
  auto game = testing::startedGame();
  game->SetupLevel(1);
  // Set after SetupLevel, so the state asked for holds whatever the setup does to it.
  game->GameState = state;
  // The colour is a mark: a pixel that still has it after the tick was not drawn over.
  game->BackBuffer.fill(gfx::rgb(1, 2, 3));
  return game;
}

TEST(Timer1Timer, RunsExactlyTheScreenOfTheState) {
  {  // menu: two random draws, one picture, tiles and buttons
    auto game = gameIn(gsMenu);
    const testing::PictureCounter pictures(*game);
    // The difference is compared, not the total, because setting up the level may already have
    // drawn numbers.
    const auto calls = game->Rng.calls();
    game->Timer1Timer();
    EXPECT_EQ(game->Rng.calls() - calls, 2u);
    EXPECT_EQ(pictures.count(), 1u);
    EXPECT_EQ(game->BackBuffer.pixel(30, 550), game->StartButton.pixel(0, 0));
  }
  {  // intro: counts its ticks
    auto game = gameIn(gsLevelIntro);
    const testing::PictureCounter pictures(*game);
    // Far enough from the intro's end that the tick only counts, from 5 to 6, and the state stays.
    game->PhaseTicks = 5;
    game->Timer1Timer();
    EXPECT_EQ(game->PhaseTicks, 6);
    EXPECT_EQ(pictures.count(), 1u);
    EXPECT_EQ(game->GameState, gsLevelIntro);
  }
  {  // play: the held arrows act on the plane
    auto game = gameIn(gsPlaying);
    const testing::PictureCounter pictures(*game);
    game->RightHeld = true;
    game->Timer1Timer();
    // The speed after one tick with the key held. The comparison allows for rounding, since 5.1
    // has no exact binary form.
    EXPECT_DOUBLE_EQ(game->Plane.Speed, 5.1);
    EXPECT_EQ(pictures.count(), 1u);
  }
  {  // game over: draws over the old picture, moves nothing
    auto game = gameIn(gsGameOver);
    const testing::PictureCounter pictures(*game);
    game->Plane.X = 100;
    game->Plane.Y = 100;
    const auto calls = game->Rng.calls();
    game->Timer1Timer();
    EXPECT_EQ(game->Rng.calls(), calls);
    EXPECT_EQ(pictures.count(), 1u);
    // The mark survives here, so the tick did not repaint the whole buffer.
    EXPECT_EQ(game->BackBuffer.pixel(700, 500), gfx::rgb(1, 2, 3));
    EXPECT_EQ(game->Plane.X, 100);
  }
}

TEST(Timer1Timer, AnUnknownStateDoesNothing) {
  for (std::int32_t state : {-1, 4, 5, 1000}) {
    auto game = gameIn(state);
    const testing::PictureCounter pictures(*game);
    const auto calls = game->Rng.calls();
    // A value an intro tick would raise to 13, so a wrong dispatch to that screen shows.
    game->PhaseTicks = 12;
    game->Timer1Timer();
    EXPECT_EQ(pictures.count(), 0u) << state;
    EXPECT_EQ(game->Rng.calls(), calls) << state;
    EXPECT_EQ(game->PhaseTicks, 12) << state;
    EXPECT_EQ(game->GameState, state);
    const auto& pixels = game->BackBuffer.pixels();
    // The set of colours has the mark alone only if not one pixel changed.
    EXPECT_EQ(std::set<gfx::Colour>(pixels.begin(), pixels.end()),
              std::set<gfx::Colour>{gfx::rgb(1, 2, 3)})
        << state;
  }
}

TEST(Timer1Timer, ReadsTheStateOnceSoAChangeWaitsForTheNextTick) {
  auto game = gameIn(gsLevelIntro);
  const testing::PictureCounter pictures(*game);
  // At 90 this tick ends the intro. If the state were read again afterwards, a play tick would
  // follow at once, present a second picture and move the plane from -20.
  game->PhaseTicks = 90;
  game->Timer1Timer();
  EXPECT_EQ(game->GameState, gsPlaying);
  EXPECT_EQ(pictures.count(), 1u);  // no play tick in the same timer event
  EXPECT_DOUBLE_EQ(game->Plane.X, -20.0);
}

TEST(Present, HandsTheBackBufferToTheWatcherWhilePixelsAreDrawn) {
  auto game = testing::startedGame();
  game->Present();  // no watcher: nothing to hand it to
  std::vector<const gfx::Bitmap*> seen;
  // Storing addresses lets the checks below show that the watcher gets the back buffer itself, not
  // a copy.
  game->OnPresent = [&](const gfx::Bitmap& picture) { seen.push_back(&picture); };
  game->Timer1Timer();
  game->Present();
  // One call comes from the tick's own presenting and one from the direct Present.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], &game->BackBuffer);
  EXPECT_EQ(seen[1], &game->BackBuffer);
  // The watcher stays set, so the count staying at 2 is due to this flag alone.
  game->DrawsPixels = false;  // a check's replay: no picture to show
  game->Present();
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace vendra
