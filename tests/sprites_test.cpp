// Tests of the sprite catalogue: the loading order, where each picture goes,
// the transparency of each sprite, a failing picture, and lookups by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

// The files of the catalogue's loads, in order.
std::vector<std::string> catalogueFiles() {
  std::vector<std::string> files;
  for (const SpriteLoad& load : spriteLoads()) files.push_back(load.file);
  return files;
}

TEST(LoadSprites, FiftyOneLoadsOfFiftyFilesInTheCataloguesOrder) {
  std::vector<std::string> log;
  Game game;
  game.LoadSprites(testing::fakePictures(&log));
  // The order the Python tools read from the catalogue file is the order of
  // the loads.
  EXPECT_EQ(log, catalogueFiles());
  // Every file once, but planee.bmp, loaded last for each rotation target.
  ASSERT_EQ(log.size(), 51u);
  EXPECT_EQ(std::set<std::string>(log.begin(), log.end()).size(), 50u);
  EXPECT_EQ(log[49], "planee.bmp");
  EXPECT_EQ(log[50], "planee.bmp");
}

TEST(LoadSprites, LoadsExactlyThePicturesOfTheDataFolder) {
  if (!std::filesystem::exists(testing::dataDir())) GTEST_SKIP() << "no Data/";
  std::set<std::string> inData;  // the pictures; the sounds beside them are not the core's
  for (const auto& entry : std::filesystem::directory_iterator(testing::dataDir()))
    if (entry.path().extension() == ".bmp") inData.insert(entry.path().filename().string());
  const std::vector<std::string> files = catalogueFiles();
  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), inData);
}

// Every load gets a 1 x 1 picture whose colour is its load number, so each
// sprite tells which load it came from.
struct NumberedLoads {
  std::vector<std::string> files;
  PictureLoader loader() {
    return [this](const std::string& name) {
      files.push_back(name);
      return gfx::Bitmap(1, 1, static_cast<gfx::Colour>(files.size()));
    };
  }
};

TEST(LoadSprites, EveryLoadLandsInASpriteOfItsOwn) {
  Game game;
  NumberedLoads loads;
  game.LoadSprites(loads.loader());
  const std::vector<SpriteLoad> catalogue = spriteLoads();
  std::set<const gfx::Bitmap*> slots;
  for (std::size_t n = 0; n < catalogue.size(); ++n) {
    const gfx::Bitmap* sprite = game.FindSprite(catalogue[n].sprite);
    ASSERT_NE(sprite, nullptr) << catalogue[n].sprite;
    EXPECT_EQ(sprite->pixel(0, 0), n + 1) << catalogue[n].sprite << " holds another load";
    slots.insert(sprite);
  }
  EXPECT_EQ(slots.size(), catalogue.size()) << "two loads share one sprite";

  // The numbering rules, by the design's own examples: the smoke files
  // count from 00 into records from 1, the digits from n0 with the minus
  // as n10, the two rotation targets are the plane's load and then the
  // bomb's, and drawing into one leaves the other alone.
  const auto fileOf = [&](const gfx::Bitmap& sprite) {
    return loads.files[sprite.pixel(0, 0) - 1];
  };
  EXPECT_EQ(fileOf(game.SmokeSprites[1]), "smoke00.bmp");
  EXPECT_EQ(fileOf(game.SmokeSprites[6]), "smoke05.bmp");
  EXPECT_EQ(fileOf(game.DigitSprites[0]), "n0.bmp");
  EXPECT_EQ(fileOf(game.DigitSprites[10]), "n10.bmp");
  EXPECT_EQ(fileOf(game.CloudSprites[4]), "cloud04.bmp");
  EXPECT_EQ(fileOf(game.GunSprites[2]), "zenitka02.bmp");
  EXPECT_EQ(game.PlaneRotated.pixel(0, 0), 50u);
  EXPECT_EQ(game.BombRotated.pixel(0, 0), 51u);
  game.PlaneRotated.setPixel(0, 0, gfx::kBlack);
  EXPECT_EQ(game.BombRotated.pixel(0, 0), 51u);
}

// On the game's own pictures: a sprite is drawn with a key colour exactly
// when its picture was painted for one (its bottom-left pixel is fuchsia),
// so no opaque sprite shows a fuchsia box and no keyed one loses pixels.
// The two rotation sources are never drawn; their pixels are copied.
TEST(LoadSprites, TransparencyMatchesThePicturesOwnKeyColour) {
  if (!std::filesystem::exists(testing::dataDir() + "/bg_game.bmp")) GTEST_SKIP() << "no Data/";
  auto game = testing::startedGame(1, /*realData=*/true);
  for (const SpriteLoad& load : spriteLoads()) {
    if (load.sprite == "PlaneSprite" || load.sprite == "BombSprite") continue;
    const gfx::Bitmap* sprite = game->FindSprite(load.sprite);
    ASSERT_NE(sprite, nullptr) << load.sprite;
    EXPECT_EQ(sprite->transparent(), sprite->keyColour() == gfx::kFuchsia) << load.sprite;
  }
}

TEST(LoadSprites, OpaqueSpriteIsOpaqueEvenWhenTheLoaderSaysOtherwise) {
  Game game;
  game.LoadSprites([](const std::string&) {
    gfx::Bitmap b(2, 2, gfx::kFuchsia);
    b.setTransparent(true);
    return b;
  });
  EXPECT_FALSE(game.BgTile.transparent());
  EXPECT_FALSE(game.BackBuffer.transparent());
  EXPECT_TRUE(game.GrassSprite.transparent());
}

TEST(LoadSprites, AFailingPictureStopsTheLoadingThereAndTheErrorReachesTheCaller) {
  Game game;
  std::vector<std::string> log;
  const PictureLoader good = testing::fakePictures();
  const PictureLoader failing = [&](const std::string& name) {
    log.push_back(name);
    if (name == "oil02.bmp") throw std::runtime_error("oil02.bmp: cannot open");
    return good(name);
  };
  try {
    game.LoadSprites(failing);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("oil02.bmp"), std::string::npos);
  }
  // Nothing is asked for after the failing file.
  const auto all = catalogueFiles();
  const std::vector<std::string> upToFailure(all.begin(), all.begin() + log.size());
  EXPECT_EQ(log, upToFailure);
  EXPECT_EQ(log.back(), "oil02.bmp");
  EXPECT_FALSE(game.OilSprites[1].empty());
  EXPECT_TRUE(game.OilSprites[2].empty());
  EXPECT_TRUE(game.CrateSprites[1].empty());
  EXPECT_TRUE(game.BackBuffer.empty());
  EXPECT_TRUE(game.BombRotated.empty());
}

TEST(FindSprite, FindsEverySpriteByItsCatalogueName) {
  Game game;
  struct Case {
    std::string name;
    gfx::Bitmap* sprite;
  };
  const Case cases[] = {
      {"BgTile", &game.BgTile},
      {"HelpPanel", &game.HelpPanel},
      {"ScorePanel", &game.ScorePanel},
      {"NumberStrip", &game.NumberStrip},
      {"BombSprite", &game.BombSprite},
      {"GrassSprite", &game.GrassSprite},
      {"GameOverPanel", &game.GameOverPanel},
      {"LevelPanel", &game.LevelPanel},
      {"StartButton", &game.StartButton},
      {"StartButtonLit", &game.StartButtonLit},
      {"ExitButton", &game.ExitButton},
      {"ExitButtonLit", &game.ExitButtonLit},
      {"BulletSprite", &game.BulletSprite},
      {"PlaneSprite", &game.PlaneSprite},
      {"CloudSprites[1]", &game.CloudSprites[1]},
      {"CloudSprites[4]", &game.CloudSprites[4]},
      {"DigitSprites[0]", &game.DigitSprites[0]},
      {"DigitSprites[10]", &game.DigitSprites[10]},
      {"OilSprites[3]", &game.OilSprites[3]},
      {"CrateSprites[1]", &game.CrateSprites[1]},
      {"PalmSprites[2]", &game.PalmSprites[2]},
      {"GunSprites[2]", &game.GunSprites[2]},
      {"SmokeSprites[1]", &game.SmokeSprites[1]},
      {"SmokeSprites[6]", &game.SmokeSprites[6]},
      {"BoomSprites[2]", &game.BoomSprites[2]},
      {"BackBuffer", &game.BackBuffer},
      {"Plane.Sprite", &game.PlaneRotated},
      {"Bomb.Sprite", &game.BombRotated},
  };
  for (const Case& c : cases) EXPECT_EQ(game.FindSprite(c.name), c.sprite) << c.name;
}

TEST(FindSprite, UnknownNamesAndIndicesOutsideTheArraysGiveNothing) {
  Game game;
  for (const char* name :
       {"", "Nothing", "bgtile", "CloudSprites", "CloudSprites[0]", "CloudSprites[5]",
        "DigitSprites[11]", "DigitSprites[-1]", "SmokeSprites[]", "SmokeSprites[1", "BgTile[1]",
        "SmokeSprites[1]x", "SmokeSprites[ 1]", "Plane", "PalmSprites[99999999999]"})
    EXPECT_EQ(game.FindSprite(name), nullptr) << name;
}

}  // namespace
}  // namespace vendra
