// The player's own keys: a key pressed becomes the same key code the rules
// know for its action, keys move from one action to another, an action
// takes several, and the defaults are today's keys.
#include <gtest/gtest.h>

#include "game/key_codes.h"
#include "menus/bindings.h"

namespace vendra::menus {
namespace {

// Checks the path from a key id or pad button through a Bindings table to an action, and on to the
// code the rules read. Apart from the key name test, which needs no table, the tests start from
// the defaults, change their own copy and read it back, so they share only the constants below.
// gameCode answers from the table as it stands, while KeyRemap holds what a press gave until its
// release, so the order of its calls matters. PadState gathers the held buttons, and padActions
// turns them into one bit per action.
constexpr KeyId kP = 'P', kX = 'X', kF = 'F', kJ = 'J', kEnter = 13, kPauseKey = 19;

TEST(Bindings, TheDefaultsGiveTodaysCodes) {
  const Bindings b = Bindings::defaults();
  const struct {
    KeyId key;
    std::optional<int> code;  // nothing: the pause action
  } rows[] = {
      {kKeySpace, kKeySpace},
      {kKeyCtrl, kKeyCtrl},
      {kX, kKeyCtrl},
      {kKeyUp, kKeyUp},
      {kKeyDown, kKeyDown},
      {kKeyLeft, kKeyLeft},
      {kKeyRight, kKeyRight},
      {kP, std::nullopt},
      {kPauseKey, std::nullopt},
      {kEnter, kEnter},
      {kF, kF},
      {1024 + 70, 1024 + 70},
  };
  // A key of no action, such as F (70) or 1024 + 70, passes through unchanged; a pause key gives
  // an empty optional instead of a code.
  for (const auto& row : rows) EXPECT_EQ(gameCode(b, row.key), row.code) << keyLabel(row.key);
  EXPECT_EQ(b.pads(Action::fire), std::vector<PadButton>{PadButton::a});
  EXPECT_EQ(b.pads(Action::bomb), (std::vector<PadButton>{PadButton::b, PadButton::x}));
  EXPECT_EQ(b.actionOfPad(PadButton::start), Action::pause);
}

TEST(Bindings, AKeyOfItsOwnGivesTheActionsCodeAndTheOldKeyLosesIt) {
  Bindings b = Bindings::defaults();
  // setKeys replaces the whole list, so Space drops out of fire without being named.
  b.setKeys(Action::fire, {kF});
  EXPECT_EQ(gameCode(b, kF), kKeySpace) << "F fires with the code Space gave";
  EXPECT_NE(gameCode(b, kKeySpace), kKeySpace) << "Space no longer fires";
  // A freed key is moved up by kFreedKeyBase, since its bare id would still be read as fire.
  EXPECT_EQ(gameCode(b, kKeySpace), kFreedKeyBase + kKeySpace);
  // Every freed code is none of the game's: it means nothing in play.
  for (const int code : {kKeyCtrl, kKeySpace, kKeyLeft, kKeyUp, kKeyRight, kKeyDown})
    EXPECT_GT(kFreedKeyBase + code, 2047);
}

TEST(Bindings, AKeyTakenByAnotherActionMoves) {
  Bindings b = Bindings::defaults();
  // X belongs to bomb by default. The toggle appends it to fire and takes it from bomb, so a key
  // serves one action at a time.
  EXPECT_TRUE(b.toggleKey(Action::fire, kX));
  EXPECT_EQ(b.keys(Action::fire), (std::vector<KeyId>{kKeySpace, kX}));
  EXPECT_EQ(b.keys(Action::bomb), std::vector<KeyId>{kKeyCtrl});
  EXPECT_EQ(gameCode(b, kX), kKeySpace);
  // Pressed again for the same action, it goes.
  EXPECT_TRUE(b.toggleKey(Action::fire, kX));
  EXPECT_EQ(b.keys(Action::fire), std::vector<KeyId>{kKeySpace});
  EXPECT_EQ(gameCode(b, kX), kX) << "a letter of no action is itself again";
  // The arrows may move too: Up to fire leaves the nose to the others.
  EXPECT_TRUE(b.toggleKey(Action::fire, kKeyUp));
  EXPECT_TRUE(b.keys(Action::up).empty());
  EXPECT_EQ(gameCode(b, kKeyUp), kKeySpace);
  // Pads alike.
  b.togglePad(Action::pause, PadButton::a);
  EXPECT_TRUE(b.pads(Action::fire).empty());
  EXPECT_EQ(b.actionOfPad(PadButton::a), Action::pause);
}

TEST(Bindings, SeveralKeysForOneActionAndBackToTheDefaults) {
  Bindings b = Bindings::defaults();
  // F is listed twice but kept once, at its first place; the order given is otherwise preserved.
  b.setKeys(Action::bomb, {kJ, kF, kKeyCtrl, kF});
  EXPECT_EQ(b.keys(Action::bomb), (std::vector<KeyId>{kJ, kF, kKeyCtrl}));
  for (const KeyId key : {kJ, kF, kKeyCtrl}) EXPECT_EQ(gameCode(b, key), kKeyCtrl);
  EXPECT_EQ(gameCode(b, kX), kX) << "X was not listed: no bomb";
  EXPECT_NE(b, Bindings::defaults());
  b = Bindings::defaults();
  EXPECT_EQ(gameCode(b, kX), kKeyCtrl);
}

TEST(Bindings, TheFrontEndsOwnKeysCannotBeGiven) {
  Bindings b = Bindings::defaults();
  // int{'M'} keeps the list all of one type; a bare 'M' among ints would not compile here.
  for (const KeyId key : {27, 122, int{'M'}}) {
    EXPECT_FALSE(b.toggleKey(Action::fire, key)) << keyLabel(key);
    EXPECT_TRUE(isReservedKey(key));
  }
  // A reserved key in a list is dropped by itself; the rest of the list still counts.
  b.setKeys(Action::fire, {27, kF});
  EXPECT_EQ(b.keys(Action::fire), std::vector<KeyId>{kF});
}

TEST(KeyRemap, AReleaseGivesWhatItsPressGaveEvenAfterAChange) {
  Bindings b = Bindings::defaults();
  b.setKeys(Action::fire, {kF});
  KeyRemap remap;
  EXPECT_EQ(remap.down(b, kF).code, kKeySpace);
  b.setKeys(Action::bomb, {kF});  // changed while F is held
  EXPECT_EQ(remap.down(b, kF).code, kKeySpace) << "a repeat is the same key";
  // up takes no table: it answers from the remembered press, so the rules see the release of the
  // code they saw go down.
  EXPECT_EQ(remap.up(kF), kKeySpace);
  EXPECT_EQ(remap.down(b, kF).code, kKeyCtrl) << "the next press is the new choice";
  EXPECT_EQ(remap.up(kF), kKeyCtrl);
  EXPECT_FALSE(remap.up(kJ)) << "the game never saw its press";
  const KeyRemap::Press pause = remap.down(b, kP);
  // A pause press carries the flag and no code, so its release has nothing to give.
  EXPECT_TRUE(pause.pause);
  EXPECT_FALSE(pause.code);
  EXPECT_FALSE(remap.up(kP));
  // Far more keys than a keyboard holds: past the most remembered, a press
  // gives nothing, and every press given is released.
  int given = 0;
  // 26 letters and the 16 ids from 96 to 111 make 42 presses, all held at once because nothing is
  // released in between. P is the pause key and adds nothing to the count.
  for (KeyId key = 'A'; key <= 'Z'; ++key) given += remap.down(b, key).code.has_value();
  for (KeyId key = 96; key <= 111; ++key) given += remap.down(b, key).code.has_value();
  EXPECT_GT(given, 20);
  EXPECT_LT(given, 42);
  // A press that gave no code must give none on release either, or the two counts would differ.
  int released = 0;
  for (KeyId key = 'A'; key <= 'Z'; ++key) released += remap.up(key).has_value();
  for (KeyId key = 96; key <= 111; ++key) released += remap.up(key).has_value();
  EXPECT_EQ(released, given);
  remap.down(b, kF);
  remap.forget();
  EXPECT_FALSE(remap.up(kF));
}

TEST(PadActions, TheButtonsOfEachAction) {
  Bindings b = Bindings::defaults();
  PadState pad;
  pad.press(PadButton::a).press(PadButton::x).press(PadButton::up);
  // The action's enum value is its bit position in the mask.
  constexpr auto bit = [](Action a) { return 1u << static_cast<int>(a); };
  EXPECT_EQ(padActions(b, pad), bit(Action::fire) | bit(Action::bomb) | bit(Action::up));
  b.setPads(Action::fire, {PadButton::y});
  // Button a is still held but no longer fires, and y, which now does, is not pressed.
  EXPECT_EQ(padActions(b, pad), bit(Action::bomb) | bit(Action::up));
  EXPECT_EQ(padActions(b, PadState{}.press(PadButton::y)), bit(Action::fire));
}

TEST(KeyNames, EveryNamedKeyReadsBackAndCaseDoesNotMatter) {
  int named = 0;
  for (KeyId key = 0; key < 1100; ++key) {
    const std::optional<std::string> names = keyFileNames(key);
    if (!names) continue;
    ++named;
    std::string_view rest = *names;
    while (!rest.empty()) {
      // find gives npos at the last name, and min turns that into the length left. "A, B" is cut
      // at 1, then 3 characters go; "B" is cut at its full length, 1, and the clamp below removes
      // just that, which ends the loop.
      const std::size_t comma = std::min(rest.find(", "), rest.size());
      EXPECT_EQ(keyFromName(rest.substr(0, comma)), key) << *names;
      rest.remove_prefix(std::min(comma + 2, rest.size()));
    }
    EXPECT_FALSE(keyLabel(key).empty());
  }
  EXPECT_GT(named, 110);
  EXPECT_EQ(keyFromName("left ctrl"), 17);
  EXPECT_EQ(keyFromName("RIGHT CTRL"), 17);
  EXPECT_EQ(keyFromName("Ctrl"), 17);
  EXPECT_EQ(keyFromName("enter"), 13);
  EXPECT_EQ(keyFromName("f"), 'F');
  EXPECT_EQ(keyFromName("F5"), 116);
  EXPECT_EQ(keyFromName("Comma"), 188);
  EXPECT_FALSE(keyFromName(""));
  EXPECT_FALSE(keyFromName("Hyper"));
  EXPECT_FALSE(keyFileNames(1024 + 100)) << "a key of no table has no name";
  EXPECT_EQ(keyLabel(17), "Ctrl");
  for (const PadButton button : {PadButton::a, PadButton::start, PadButton::left})
    EXPECT_EQ(padButtonFromName(padButtonName(button)), button);
  EXPECT_EQ(padButtonName(PadButton::up), "dpup");
}

}  // namespace
}  // namespace vendra::menus
