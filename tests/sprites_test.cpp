// Tests of the sprite catalogue: the loading order, where each picture goes,
// the transparency of each sprite, a failing picture, and lookups by name.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

using testing::catalogueFiles;

TEST(LoadSprites, LoadsTheCatalogueInOrderFiftyOneLoadsOfFiftyFiles) {
  std::vector<std::string> log;
  Game game;
  game.LoadSprites(testing::fakePictures(&log));
  EXPECT_EQ(log, catalogueFiles());
  EXPECT_EQ(log.size(), 51u);
  EXPECT_EQ(std::set<std::string>(log.begin(), log.end()).size(), 50u);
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
  // The file that the picture now in `sprite` came from.
  std::string fileOf(const gfx::Bitmap& sprite) const {
    if (sprite.empty()) return "(nothing)";
    const auto n = sprite.pixel(0, 0);
    return n >= 1 && n <= files.size() ? files[n - 1] : "(unknown)";
  }
};

TEST(LoadSprites, EachPictureGoesToItsSprite) {
  Game game;
  NumberedLoads loads;
  game.LoadSprites(loads.loader());
  struct Case {
    const gfx::Bitmap& sprite;
    std::string file;
  };
  const Case cases[] = {
      {game.BgTile, "bg.bmp"},
      {game.HelpPanel, "bg_help.bmp"},
      {game.ScorePanel, "bg_score.bmp"},
      {game.NumberStrip, "bg_nscore.bmp"},
      {game.BombSprite, "bomb.bmp"},
      {game.GrassSprite, "grass.bmp"},
      {game.GameOverPanel, "bg_gameover.bmp"},
      {game.LevelPanel, "bg_level.bmp"},
      {game.StartButton, "bg_start.bmp"},
      {game.StartButtonLit, "bg_start2.bmp"},
      {game.ExitButton, "bg_exit.bmp"},
      {game.ExitButtonLit, "bg_exit2.bmp"},
      {game.BulletSprite, "bullet.bmp"},
      {game.PlaneSprite, "plane.bmp"},
      {game.CloudSprites[1], "cloud01.bmp"},
      {game.CloudSprites[4], "cloud04.bmp"},
      {game.DigitSprites[0], "n0.bmp"},
      {game.DigitSprites[9], "n9.bmp"},
      {game.DigitSprites[10], "n10.bmp"},
      {game.OilSprites[1], "oil01.bmp"},
      {game.OilSprites[3], "oil03.bmp"},
      {game.CrateSprites[2], "crate02.bmp"},
      {game.PalmSprites[3], "palm03.bmp"},
      {game.GunSprites[1], "zenitka01.bmp"},
      {game.GunSprites[2], "zenitka02.bmp"},
      {game.SmokeSprites[1], "smoke00.bmp"},
      {game.SmokeSprites[6], "smoke05.bmp"},
      {game.BoomSprites[1], "boom01.bmp"},
      {game.BoomSprites[2], "boom02.bmp"},
      {game.BackBuffer, "bg_game.bmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(loads.fileOf(c.sprite), c.file);

  // The two rotation targets are separate bitmaps from the two loads of
  // planee.bmp: the plane's first, the bomb's second.
  EXPECT_EQ(game.Plane.Sprite.pixel(0, 0), 50u);
  EXPECT_EQ(game.Bomb.Sprite.pixel(0, 0), 51u);
  game.Plane.Sprite.setPixel(0, 0, gfx::kBlack);
  EXPECT_EQ(game.Bomb.Sprite.pixel(0, 0), 51u);
}

TEST(LoadSprites, TransparencyFollowsTheCatalogue) {
  Game game;
  game.LoadSprites(testing::fakePictures());
  const std::vector<std::string> opaque = {"BgTile",         "HelpPanel",   "StartButton",
                                           "StartButtonLit", "ExitButton",  "ExitButtonLit",
                                           "BulletSprite",   "PlaneSprite", "BackBuffer"};
  const std::vector<std::string> transparent = {
      "ScorePanel",      "NumberStrip",      "BombSprite",      "GrassSprite",
      "GameOverPanel",   "LevelPanel",       "CloudSprites[1]", "CloudSprites[4]",
      "DigitSprites[0]", "DigitSprites[10]", "OilSprites[2]",   "CrateSprites[3]",
      "PalmSprites[1]",  "GunSprites[2]",    "SmokeSprites[1]", "SmokeSprites[6]",
      "BoomSprites[1]",  "BoomSprites[2]",   "Plane.Sprite",    "Bomb.Sprite"};
  for (const auto& name : opaque) {
    ASSERT_NE(game.FindSprite(name), nullptr) << name;
    EXPECT_FALSE(game.FindSprite(name)->transparent()) << name;
  }
  for (const auto& name : transparent) {
    ASSERT_NE(game.FindSprite(name), nullptr) << name;
    EXPECT_TRUE(game.FindSprite(name)->transparent()) << name;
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
  EXPECT_TRUE(game.Bomb.Sprite.empty());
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
      {"Plane.Sprite", &game.Plane.Sprite},
      {"Bomb.Sprite", &game.Bomb.Sprite},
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
