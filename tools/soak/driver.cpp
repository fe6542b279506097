// The soak's hands on the game, and the rules every call is checked against.
#include "soak/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "game/menu_buttons.h"

namespace vendra::soak {

namespace {

// The part of the state the rules speak of, taken before and after a call.
struct Snapshot {
  std::int32_t GameState, Score, Level, PhaseTicks, MouseX, MouseY;
  bool UpHeld, DownHeld, LeftHeld, RightHeld;
  double PlaneX, PlaneY, PlaneHeading, PlaneSpeed;
  std::int32_t PlaneDamage;
  std::int32_t BombState;
  double BombY, BombSpeed;
  // Only the State of each target is kept, and slot 0 here is the game's number 1.
  std::array<std::int32_t, 5> guns;
  std::array<std::int32_t, 6> oilTanks, crates;
  int activeProjectiles;
  bool Closed;
};

Snapshot take(const Game& g) {
  // The braces zero every field, which the projectile count below relies on, as it only adds.
  Snapshot s{};
  s.GameState = g.GameState;
  s.Score = g.Score;
  s.Level = g.Level;
  s.PhaseTicks = g.PhaseTicks;
  s.MouseX = g.MouseX;
  s.MouseY = g.MouseY;
  s.UpHeld = g.UpHeld;
  s.DownHeld = g.DownHeld;
  s.LeftHeld = g.LeftHeld;
  s.RightHeld = g.RightHeld;
  s.PlaneX = g.Plane.X;
  s.PlaneY = g.Plane.Y;
  s.PlaneHeading = g.Plane.Heading;
  s.PlaneSpeed = g.Plane.Speed;
  s.PlaneDamage = g.Plane.Damage;
  s.BombState = g.Bomb.State;
  s.BombY = g.Bomb.Y;
  s.BombSpeed = g.Bomb.Speed;
  for (int i = 1; i <= 5; ++i) s.guns[i - 1] = g.Guns[i].State;
  for (int i = 1; i <= 6; ++i) {
    s.oilTanks[i - 1] = g.OilTanks[i].State;
    s.crates[i - 1] = g.Crates[i].State;
  }
  for (const TProjectile& p : g.Projectiles) s.activeProjectiles += p.Active == 1;
  s.Closed = g.Closed;
  return s;
}

// The state before and after one call, and the pictures it showed.
struct Around {
  // The handlers unpack this by position as a, b and pictures, so the order of the members
  // matters.
  Snapshot before, after;
  std::uint64_t pictures;
};

// Counts the pictures through the game's picture hook for the length of the
// call, handing each on to the hook already set (the one a test may set
// just before the call included), and puts that hook back after it.
template <class Call>
Around around(Game& g, Call call) {
  Around result{take(g), {}, 0};
  struct Counting {
    Game& g;
    std::function<void(const gfx::Bitmap&)> before;
    // Being a destructor, this puts the old hook back even when the call throws.
    ~Counting() { g.OnPresent = std::move(before); }
  } counting{g, std::move(g.OnPresent)};
  g.OnPresent = [&result, &counting](const gfx::Bitmap& picture) {
    ++result.pictures;
    if (counting.before) counting.before(picture);
  };
  call();
  // Reached only when the call returns; an exception from the game passes through with no rule
  // checked.
  result.after = take(g);
  return result;
}

// The checks run after every call, a few million times a run: their
// messages are made only when a check fails.
void require(bool holds, std::string_view rule) {
  if (!holds) throw Unsound(std::string(rule));
}

template <class Describe>
void requireLazy(bool holds, Describe describe) {
  if (!holds) throw Unsound(describe());
}

template <class T>
void requireIn(T value, T lo, T hi, std::string_view what) {
  // Written as a negated "inside" test so that NaN, which fails both comparisons, counts as
  // outside.
  if (!(value >= lo && value <= hi))
    throw Unsound(std::string(what) + " is " + std::to_string(value) + ", outside " +
                  std::to_string(lo) + " .. " + std::to_string(hi));
}

// Targets standing on a fresh level: guns, oil tanks and crates by level.
int targetsOnLevel(std::int32_t level) {
  // Level 1 has no guns and 2 each of oil tanks and crates, 4 in all; level 3 has 2 + 2 * 4 = 10.
  // From level 6 on the number stays at 5 + 2 * 6 = 17.
  const int guns = std::clamp(level - 1, 0, 5);
  const int each = std::clamp(level + 1, 0, 6);
  return guns + 2 * each;
}

constexpr const char* kOilTank = "an oil tank";
constexpr const char* kCrate = "a crate";

// Counts the targets in state 1; any other state counts as not standing.
int standing(const Snapshot& s) {
  int n = 0;
  for (const std::int32_t state : s.guns) n += state == 1;
  for (int i = 0; i < 6; ++i) n += (s.oilTanks[i] == 1) + (s.crates[i] == 1);
  return n;
}

// Nothing but the named parts may change in an input handler, and no
// handler shows a picture.
void requireQuietHandler(const Snapshot& a, const Snapshot& b, std::uint64_t pictures,
                         const char* what) {
  // Score, screen and held flags are left to the callers, since some inputs are meant to change
  // them. A click does not come through here, because Start sets the level.
  requireLazy(pictures == 0, [what] { return std::string(what) + " showed a picture"; });
  requireLazy(b.Level == a.Level && b.PhaseTicks == a.PhaseTicks,
              [what] { return std::string(what) + " changed the level or its tick count"; });
  // The comparison is exact, with no tolerance: an input handler has no reason to recompute the
  // position.
  requireLazy(b.PlaneX == a.PlaneX && b.PlaneY == a.PlaneY && b.PlaneHeading == a.PlaneHeading,
              [what] { return std::string(what) + " moved the plane"; });
}

}  // namespace

// Passes one input to the method for its kind, which sends it to the session, counts it and checks
// what changed. `a` carries the key or the x and `b` the y; a click carries no position, so its
// rules use the pointer position the game already holds.
void Driver::input(const Input& input) {
  switch (input.kind) {
    case Input::Kind::keyDown:
      keyDown(input.a);
      break;
    case Input::Kind::keyUp:
      keyUp(input.a);
      break;
    case Input::Kind::mouseMove:
      mouseMove(input.a, input.b);
      break;
    case Input::Kind::click:
      click();
      break;
  }
}

// Checks one key press by comparing the state on either side of it. The press is counted before
// the rules run, so one that breaks a rule is in the tally too.
void Driver::keyDown(int key) {
  const auto [a, b, pictures] =
      around(session_.game(), [&] { session_.input(Input::keyDown(key)); });
  ++tally_.keyDowns;
  requireQuietHandler(a, b, pictures, "a key-down");
  if (key == kKeySpace) {
    // There are 40 projectile records. With 39 in use and a score of 10, Space leaves 40 in use
    // and a score of 9; pressed again, it must change neither.
    const bool fired = a.activeProjectiles < 40;
    require(b.activeProjectiles == a.activeProjectiles + (fired ? 1 : 0),
            "Space did not take exactly one free projectile record");
    // Widened to 64 bits so that the subtraction here cannot overflow. The score has no floor in
    // these rules and may go below zero.
    require(std::int64_t{b.Score} == std::int64_t{a.Score} - (fired ? 1 : 0),
            "Space cost other than 1 point per shot fired");
    tally_.shots += fired;
  } else if (key == kKeyCtrl) {
    // Holds whatever the bomb was doing before: Ctrl sets a carried, a falling or an exploded bomb
    // falling alike, and costs its 5 points each time.
    require(b.BombState == bsFalling && b.BombSpeed == b.PlaneSpeed,
            "Ctrl did not set the bomb falling at the plane's speed");
    require(std::int64_t{b.Score} == std::int64_t{a.Score} - 5, "Ctrl cost other than 5 points");
    ++tally_.bombs;
  } else {
    require(b.Score == a.Score && b.activeProjectiles == a.activeProjectiles,
            "a key other than Space and Ctrl changed the score or the shots");
  }
  // At game over a key leads back to the menu unless it is one used in flight: Ctrl, Space or an
  // arrow. The range test needs the arrow codes to run without a gap from Left to Down. On every
  // other screen a key must leave the screen alone.
  const bool leaves = a.GameState == gsGameOver && key != kKeyCtrl && key != kKeySpace &&
                      (key < kKeyLeft || key > kKeyDown);
  require(b.GameState == (leaves ? gsMenu : a.GameState), "a key-down changed the screen wrongly");
  // Only the flag after the press matters, so a repeated key-down for a key already held passes.
  if (key == kKeyLeft) require(b.LeftHeld, "Left did not set its flag");
  if (key == kKeyUp) require(b.UpHeld, "Up did not set its flag");
  if (key == kKeyRight) require(b.RightHeld, "Right did not set its flag");
  if (key == kKeyDown) require(b.DownHeld, "Down did not set its flag");
  checkBounds();
}

// A release may come without a press before it: the flag only has to be clear afterwards.
void Driver::keyUp(int key) {
  const auto [a, b, pictures] = around(session_.game(), [&] { session_.input(Input::keyUp(key)); });
  ++tally_.keyUps;
  requireQuietHandler(a, b, pictures, "a key-up");
  require(b.GameState == a.GameState && b.Score == a.Score, "a key-up changed the screen or score");
  if (key == kKeyLeft) require(!b.LeftHeld, "Left did not clear its flag");
  if (key == kKeyUp) require(!b.UpHeld, "Up did not clear its flag");
  if (key == kKeyRight) require(!b.RightHeld, "Right did not clear its flag");
  if (key == kKeyDown) require(!b.DownHeld, "Down did not clear its flag");
  checkBounds();
}

void Driver::mouseMove(int x, int y) {
  const auto [a, b, pictures] =
      around(session_.game(), [&] { session_.input(Input::mouseMove(x, y)); });
  ++tally_.moves;
  requireQuietHandler(a, b, pictures, "a pointer move");
  // The position must be stored as given, even when it lies outside the picture.
  require(b.MouseX == x && b.MouseY == y, "a pointer move did not record the position");
  require(b.GameState == a.GameState && b.Score == a.Score,
          "a pointer move changed the screen or score");
  checkBounds();
}

void Driver::click() {
  const auto [a, b, pictures] = around(session_.game(), [&] { session_.input(Input::click()); });
  ++tally_.clicks;
  require(pictures == 0, "a click showed a picture");
  // Taken from the state before the click, since the click itself may change the screen. Both
  // buttons work only in the menu.
  const bool onStart = a.GameState == gsMenu && kStartButton.contains(a.MouseX, a.MouseY);
  const bool onExit = a.GameState == gsMenu && kExitButton.contains(a.MouseX, a.MouseY);
  if (onStart) {
    require(b.GameState == gsLevelIntro && b.Level == 1 && b.Score == 0,
            "Start did not begin a game at level 1 with no points");
    require(standing(b) == targetsOnLevel(1), "level 1 did not begin with its 4 targets");
    ++tally_.games;
    // The level of this game starts over, while the highest level lasts across all games of the
    // tally.
    tally_.levelThisGame = 1;
    tally_.highestLevel = std::max(tally_.highestLevel, 1);
  } else {
    require(b.GameState == (a.GameState == gsGameOver ? gsMenu : a.GameState),
            "a click changed the screen wrongly");
    // This covers the click that leaves game over as well: the last score and level stay in place
    // in the menu until the next Start.
    require(b.Score == a.Score && b.Level == a.Level, "a click changed the score or the level");
  }
  // An equality, so it works both ways: Exit must close the game, no other click may, and a closed
  // game stays closed.
  require(b.Closed == (a.Closed || onExit), "Exit did not close the game, or more did");
  checkBounds();
}

// Runs one tick and judges it by the screen it began on. The scoring rules also feed the tally:
// targets destroyed and hits taken are worked out from the change in score and states, not
// reported by the game.
void Driver::tick() {
  const auto [a, b, pictures] = around(session_.game(), [&] { session_.tick(); });
  ++tally_.ticks;
  // Filed under the screen before the tick, so the tick that ends a level still counts as play.
  ++tally_.ticksPerScreen[static_cast<std::size_t>(a.GameState)];
  // The game hands its picture out only while it draws pixels, as the soak's
  // games all do.
  require(pictures == (session_.game().DrawsPixels ? 1u : 0u),
          "a tick did not show exactly one picture");

  // Menu and game over are left only through input, never by a tick.
  switch (a.GameState) {
    case gsMenu:
    case gsGameOver:
      require(b.GameState == a.GameState, "a menu or game-over tick changed the screen");
      break;
    case gsLevelIntro:
      // Together with the limit of 90 in checkBounds this fixes the length: a count that begins at
      // 0 takes 90 ticks to reach 90, and the next tick starts play and sets it back to 0.
      if (b.GameState == gsPlaying)
        require(a.PhaseTicks >= 90 && b.PhaseTicks == 0, "the intro ended at the wrong count");
      else
        require(b.GameState == gsLevelIntro && b.PhaseTicks == a.PhaseTicks + 1,
                "an intro tick did not count");
      break;
    case gsPlaying: {
      // Points only as the scoring table gives them: +20 a gun, +7 a crate
      // or oil tank, -2 for each hit or tick above the top edge.
      int guns = 0;
      int others = 0;
      // A target goes down when it leaves state 1. On the tick that begins a new level both counts
      // are 0, because no target may still stand before it, so the fresh targets cannot disturb
      // the sum.
      for (int i = 0; i < 5; ++i) guns += a.guns[i] == 1 && b.guns[i] != 1;
      for (int i = 0; i < 6; ++i)
        others +=
            (a.oilTanks[i] == 1 && b.oilTanks[i] != 1) + (a.crates[i] == 1 && b.crates[i] != 1);
      const std::int64_t change = std::int64_t{b.Score} - std::int64_t{a.Score};
      // What the targets do not explain must be penalties of 2 points, at most 41 of them in a
      // tick. With one gun down and two hits the change is 16, so the rest is 16 - 20 = -4.
      const std::int64_t rest = change - 20 * guns - 7 * others;
      requireLazy(rest <= 0 && rest % 2 == 0 && rest >= -2 * 41, [change, guns, others] {
        return "a play tick changed the score by " + std::to_string(change) + " with " +
               std::to_string(guns) + " guns and " + std::to_string(others) + " other targets down";
      });
      // The blast's clock: one a tick, and back on the plane past 700.
      if (a.BombState == bsExploded && b.Level == a.Level) {
        if (b.BombState == bsExploded)
          require(b.BombY == a.BombY + 1 && b.BombY <= 700,
                  "an exploded bomb's clock did not count one tick");
        else
          require(b.BombState == bsCarried && a.BombY + 1 > 700,
                  "an exploded bomb came back before its clock ran out");
      }
      tally_.targetsDestroyed += static_cast<std::uint64_t>(guns + others);
      // Every 2 points lost count as one hit here, those for flying above the top edge included.
      tally_.hitsTaken += static_cast<std::uint64_t>(-rest / 2);
      if (b.GameState == gsLevelIntro) {
        // The last target has to fall on an earlier tick: with one still standing before this
        // tick, the level may not change.
        require(b.Level == a.Level + 1 && b.PhaseTicks == 0 && standing(a) == 0,
                "the next level began without the last one cleared");
        require(standing(b) == targetsOnLevel(b.Level), "a level began with the wrong targets");
        ++tally_.levelsCompleted;
        tally_.levelThisGame = b.Level;
        tally_.highestLevel = std::max(tally_.highestLevel, b.Level);
      } else if (b.GameState == gsGameOver) {
        require(b.PlaneY > 540, "game over without a crash");
        ++tally_.gameOvers;
        // Filed when the game ends, under the last level it began; a game abandoned before that is
        // not filed.
        ++tally_.gamesByHighestLevel[tally_.levelThisGame];
      } else {
        // Together with the branch above, this ties the two facts both ways: past 540 play must
        // end, and at 540 or less it must go on.
        require(b.GameState == gsPlaying && b.PlaneY <= 540, "a crash that did not end play");
        require(b.Level == a.Level, "the level changed during play");
      }
      break;
    }
    default:
      throw Unsound("a tick in screen state " + std::to_string(a.GameState));
  }
  // Judged by the screen before the tick, so the tick that ends an intro may not move the plane
  // yet.
  if (a.GameState != gsPlaying) {
    require(b.Score == a.Score, "a tick outside play changed the score");
    require(b.PlaneX == a.PlaneX && b.PlaneY == a.PlaneY && b.guns == a.guns &&
                b.crates == a.crates && b.oilTanks == a.oilTanks,
            "the world moved outside play");
  }
  checkBounds();
}

// Checks the present state alone, with nothing to compare it to, so it can also run before the
// first call. Every input and tick ends with it, which lets the rules above assume that the state
// they start from was in range.
void Driver::checkBounds() const {
  const Game& g = session_.game();
  requireIn<std::int32_t>(g.GameState, gsMenu, gsLevelIntro, "GameState");
  require(g.BackBuffer.width() == 800 && g.BackBuffer.height() == 600, "BackBuffer resized");
  require(g.PlaneRotated.width() == 64 && g.PlaneRotated.height() == 64 &&
              g.BombRotated.width() == 64 && g.BombRotated.height() == 64,
          "a rotation target resized");
  requireIn(g.PhaseTicks, 0, 90, "PhaseTicks");
  requireIn<std::int32_t>(g.Bomb.State, bsCarried, bsExploded, "Bomb.State");
  // No upper bound: Ctrl lets an exploded bomb fall again from where it
  // lies, so a player who keeps pressing it sends the bomb on down.
  if (g.Bomb.State == bsExploded)
    require(g.Bomb.Y > 545 && std::isfinite(g.Bomb.Y), "an exploded bomb above the ground");
  for (int i = 1; i <= 40; ++i) {
    const TProjectile& p = g.Projectiles[i];
    // The usual case leaves here, before a name is built, since this runs for 40 records after
    // every call. The lines below only find out which rule failed, and the last throw is reached
    // when both integers are in range.
    if ((p.Active == 0 || p.Active == 1) && p.Age >= 0 && p.Age <= 81 && std::isfinite(p.X) &&
        std::isfinite(p.Y) && std::isfinite(p.Heading))
      continue;
    const std::string name = "Projectiles[" + std::to_string(i) + "]";
    requireIn(p.Active, 0, 1, name + ".Active");
    requireIn(p.Age, 0, 81, name + ".Age");
    throw Unsound(name + " is not finite");
  }
  // The level stays set after a game ends, so from the first Start on the checks below hold in the
  // menu and at game over too.
  if (g.Level == 0) return;  // no game yet: the world holds zeros

  // From the first Start on, everything SetupLevel and play keep in range.
  requireIn(g.Plane.Speed, 4.0, 6.5, "Plane.Speed");
  // The upper limit sits just below 360: a full turn has to wrap round to 0.
  requireIn(g.Plane.Heading, 0.0, 359.999999999, "Plane.Heading");
  requireIn(g.Plane.X, -58.0, 800.0, "Plane.X");
  // The plane flies on at 540 and crashes past it. The tick that crosses the line can overshoot,
  // so the limit lies higher, at 551.5.
  requireIn(g.Plane.Y, 0.0, 540.0 + 6.5 + 5, "Plane.Y");
  requireIn(g.Plane.Damage, 0, 7 + 40, "Plane.Damage");
  requireIn(g.Plane.SmokeTicks, 0, 6, "Plane.SmokeTicks");
  for (int i = 1; i <= 5; ++i) {
    const TGun& gun = g.Guns[i];
    requireIn(gun.State, 0, 2, "a gun's State");
    requireIn(gun.X, 50, 749, "a gun's X");
    require(gun.Y == 570, "a gun off the ground");
    requireIn(gun.Hits, 0, 1, "a gun's Hits");
    requireIn(gun.FireTicks, 0, 20, "a gun's FireTicks");
  }
  for (int i = 1; i <= 6; ++i) {
    // A common shape for oil tanks and crates, so that one loop body checks both.
    struct Target {
      std::int32_t state, x;
      const char* what;
    };
    for (const Target& t : {Target{g.OilTanks[i].State, g.OilTanks[i].X, kOilTank},
                            Target{g.Crates[i].State, g.Crates[i].X, kCrate}}) {
      // Comparing the pointers is enough, as `what` is always one of the two constants, and it
      // picks a ready-made text instead of joining one on every call.
      requireIn(t.state, 1, 3, t.what == kOilTank ? "an oil tank's State" : "a crate's State");
      // An x of -100, left of the picture, is allowed only in state 2; in states 1 and 3 the
      // target must lie within 50 to 749.
      requireLazy((t.x >= 50 && t.x <= 749) || (t.x == -100 && t.state == 2),
                  [&t] { return std::string(t.what) + " at x " + std::to_string(t.x); });
    }
    requireIn(g.SmokePuffs[i].Frame, 0.0, 7.2, "a smoke puff's Frame");
  }
  for (const TPalm& palm : g.Palms) {
    requireIn(palm.Shown, 0, 1, "a palm's Shown");
    requireIn(palm.Image, 1, 3, "a palm's Image");
    requireIn(palm.X, 30, 779, "a palm's X");
    requireIn(palm.Y, 537, 541, "a palm's Y");
  }
  for (const TCloud& cloud : g.Clouds) {
    requireIn(cloud.Image, 1, 4, "a cloud's Image");
    requireIn(cloud.Speed, 1, 4, "a cloud's Speed");
    requireIn(cloud.X, -79, 800, "a cloud's X");
    requireIn(cloud.Y, 50, 249, "a cloud's Y");
  }
  // Nothing can be shot during an intro, so the full number must stand after every call. It is the
  // same count as standing(), taken from the game itself because there is no snapshot here.
  if (g.GameState == gsLevelIntro) {
    int n = 0;
    for (const TGun& gun : g.Guns) n += gun.State == 1;
    for (int i = 1; i <= 6; ++i) n += (g.OilTanks[i].State == 1) + (g.Crates[i].State == 1);
    require(n == targetsOnLevel(g.Level), "an intro with the wrong targets standing");
  }
}

}  // namespace vendra::soak
