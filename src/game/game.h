// The whole game as one object: the state (the world, the screens' state and
// the random generator), the input handlers, the screens and the sprites.
// Headless: it never opens a window and never reads a clock; the host and
// the tools drive it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/background.h"
#include "game/events.h"
#include "game/input.h"
#include "game/key_codes.h"
#include "game/memo.h"
#include "game/picture_loader.h"
#include "game/rotations.h"
#include "game/state.h"
#include "gfx/bitmap.h"

namespace vendra {

// An integer point, as the hit test works with.
struct TPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// How the catalogue has a sprite drawn.
enum class Keying {
  Opaque,       // paints its whole rectangle
  Transparent,  // key colour: its own bottom-left pixel at draw time
  FlagOnly,     // only the flag is set; never drawn (the bomb's rotation source)
};

// "opaque", "transparent" or "flag-only".
std::string_view keyingName(Keying keying);

// One picture load of the game's start.
struct SpriteLoad {
  std::string sprite;  // its catalogue name: "BgTile", "CloudSprites[2]", "Plane.Sprite"
  std::string file;    // the file in the data folder: "cloud02.bmp"
  Keying keying;
};

// The sprite catalogue as LoadSprites works through it: every load in order,
// 51 loads of 50 files (planee.bmp twice, for the two rotation targets).
std::vector<SpriteLoad> spriteLoads();

// The state is the base, so the game's names read as before (game.Plane.X,
// game.Guns[3], game.Score); state() is the same object as a State value.
class Game : public State {
 public:
  Game() = default;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // ---- start and clock -------------------------------------------------
  // The program's start: seed the generator, show the menu, load every
  // picture.
  void FormCreate(std::uint32_t seed, const PictureLoader& load);
  // Loads the sprite catalogue in order: 25 rows, 51 loads of 50 files.
  void LoadSprites(const PictureLoader& load);
  // One tick: reads GameState once and runs one screen.
  void Timer1Timer();
  // The last step of every screen: hand BackBuffer to the window.
  void Present();

  // ---- input -----------------------------------------------------------
  void FormKeyDown(int Key);
  void FormKeyUp(int Key);
  void PaintBox1MouseMove(int X, int Y);
  void PaintBox1Click();
  // The handler an input stands for.
  void handle(const Input& input);

  // ---- screens and levels ----------------------------------------------
  void MenuFrame();
  void LevelIntroFrame();
  void GameOverFrame();
  void PlayFrame();
  void TileBackground();
  void DrawNumber(std::int32_t Value);
  void SetupLevel(std::int32_t n);
  void NextLevel();

  // ---- play steps, in the order of PlayFrame --------------------------
  void ApplyControls();
  void ScorePanelStep();
  void SmokeStep();
  void GrassStep();
  void PlaneStep();
  void GunsStep();
  void ProjectilesStep();
  void PalmsStep();
  void CloudsStep();
  void TargetsStep();
  void BombStep();
  void LevelCompletionStep();

  // ---- geometry --------------------------------------------------------
  static bool Between(double Bound1, double Bound2, double Value);
  static TPoint SegmentIntersection(TPoint P1, TPoint P2, TPoint P3, TPoint P4);
  bool PlaneHitTest(std::int32_t X, std::int32_t Y) const;

  // Turning the upright `Source` into `Target` by `Heading` degrees: the
  // clearing phase, then the copying phase.
  static void ClearRotationTarget(gfx::Bitmap& Target, int FillX, int FillY);
  static void CopyRotated(const gfx::Bitmap& Source, gfx::Bitmap& Target, int Width, int Height,
                          double Heading);
  // Both phases by `rotation`'s numbers, unless `memo` shows that the
  // target already holds that turn (memo.h).
  static void TurnSprite(TurnedSprite& memo, const gfx::Bitmap& Source, gfx::Bitmap& Target,
                         const Rotation& rotation, double Heading);

  // Draws `picture` on BackBuffer at (x, y), as the screens do, unless the
  // pictures are off (DrawsPixels).
  void draw(int x, int y, const gfx::Bitmap& picture) {
    if (!DrawsPixels) return;
    Memo.background.drawing(BackBuffer);
    gfx::draw(BackBuffer, x, y, picture);
    Memo.background.drawn(BackBuffer, x, y, picture.width(), picture.height());
  }
  // Likewise a line (gfx::drawLine), which stays within its end points' box
  // widened by its pen.
  void drawLine(int x0, int y0, int x1, int y1, int width, gfx::Colour colour) {
    if (!DrawsPixels) return;
    Memo.background.drawing(BackBuffer);
    gfx::drawLine(BackBuffer, x0, y0, x1, y1, width, colour);
    const long long pen = std::clamp(width, 1, gfx::kMaxPenWidth);
    Memo.background.drawn(BackBuffer, std::min<long long>(x0, x1) - pen,
                          std::min<long long>(y0, y1) - pen,
                          std::abs(static_cast<long long>(x1) - x0) + 2 * pen + 1,
                          std::abs(static_cast<long long>(y1) - y0) + 2 * pen + 1);
  }

  // ---- random ----------------------------------------------------------
  // A uniform integer in 0 .. n - 1 from the game's one generator.
  std::int32_t Random(std::int32_t n) { return Rng.next(n); }

  // A sprite by its catalogue name ("BgTile", "CloudSprites[2]",
  // "DigitSprites[0]", "BackBuffer", "Plane.Sprite", "Bomb.Sprite"), or
  // nullptr for an unknown name.
  gfx::Bitmap* FindSprite(std::string_view name);

  // ---- the state as a value -------------------------------------------
  State& state() { return *this; }
  const State& state() const { return *this; }

  // ---- sprites -----------------------------------------------------------
  gfx::Bitmap BgTile;
  gfx::Bitmap HelpPanel;
  gfx::Bitmap ScorePanel;
  gfx::Bitmap NumberStrip;
  gfx::Bitmap BombSprite;
  gfx::Bitmap GrassSprite;
  gfx::Bitmap GameOverPanel;
  gfx::Bitmap LevelPanel;
  gfx::Bitmap StartButton;
  gfx::Bitmap StartButtonLit;
  gfx::Bitmap ExitButton;
  gfx::Bitmap ExitButtonLit;
  gfx::Bitmap BulletSprite;
  gfx::Bitmap PlaneSprite;
  IndexedArray<gfx::Bitmap, 4> CloudSprites;
  IndexedArray<gfx::Bitmap, 11, 0> DigitSprites;
  IndexedArray<gfx::Bitmap, 3> OilSprites;
  IndexedArray<gfx::Bitmap, 3> CrateSprites;
  IndexedArray<gfx::Bitmap, 3> PalmSprites;
  IndexedArray<gfx::Bitmap, 2> GunSprites;
  IndexedArray<gfx::Bitmap, 6> SmokeSprites;
  IndexedArray<gfx::Bitmap, 2> BoomSprites;
  gfx::Bitmap BackBuffer;
  // The rotation targets that the records Plane and Bomb own by design
  // (catalogue names "Plane.Sprite" and "Bomb.Sprite"). They are pictures,
  // redrawn every play tick, so they live here and not in the state.
  gfx::Bitmap PlaneRotated;
  gfx::Bitmap BombRotated;

  // ---- what the host watches ---------------------------------------------
  // Called by Present with the finished picture; may be empty.
  std::function<void(const gfx::Bitmap&)> OnPresent;
  // Set when Exit is clicked on the menu: the program ends.
  bool Closed = false;
  // What happened since the session last cleared the list (events.h).
  EventLog Events;
  // Results the rules would otherwise compute again and again, with the
  // bits they were computed from (memo.h): not state, and no difference to
  // anything but a tick's time.
  struct Remembered {
    TurnMemo turns;
    LastResult<std::array<TPoint, 4>, 3> planeCorners;
    TurnedSprite planeTurn;
    TurnedSprite bombTurn;
    BackgroundRepair background;
  };
  mutable Remembered Memo;
  // Whether the screens draw their pictures. Off, every tick still runs
  // every rule and makes every random draw in the same order (the state
  // never depends on a pixel), but writes no pixel and presents nothing: a
  // replay is checked that way, far faster.
  bool DrawsPixels = true;
};

}  // namespace vendra
