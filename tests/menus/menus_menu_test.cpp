// The menus as plain values: the pause menu, the options and the controls,
// steered by the keyboard, the mouse, a pad and touch alike.
#include "menus/menu.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/key_codes.h"
#include "gfx/text.h"

namespace vendra::menus {
namespace {

using Entry = Menu::Entry;
using Screen = Menu::Screen;

enum class Device { keyboard, mouse, pad, touch };
const char* nameOf(Device d) {
  // Touch breaks out to the return below, so each device gets a name and no default is needed;
  // without one a compiler can warn when a device is added to the enum.
  switch (d) {
    case Device::keyboard:
      return "keyboard";
    case Device::mouse:
      return "mouse";
    case Device::pad:
      return "pad";
    case Device::touch:
      break;
  }
  return "touch";
}
// The tests that go through the devices take them from here, so one missing from this list goes
// untested in them.
constexpr Device kDevices[] = {Device::keyboard, Device::mouse, Device::pad, Device::touch};

gfx::Rect areaOf(const Menu& menu, Entry entry) {
  for (const Menu::Row& row : menu.rows())
    if (row.entry == entry) return row.area;
  // The failure is recorded but the test runs on, so the caller gets an empty area to go on with.
  ADD_FAILURE() << "no such entry on this screen";
  return {};
}

// Chooses `entry` of the menu's screen as a player with `device` would.
MenuReply choose(Menu& menu, Entry entry, Device device) {
  const gfx::Rect area = areaOf(menu, entry);
  // A quarter of the way in is clear of the part of the volume row where a click steps by ten:
  // there a click at half the width plus 10 lowers the value, while one here chooses the entry and
  // takes 100 round to 0.
  const int x = area.x + area.width / 4, y = area.y + area.height / 2;
  switch (device) {
    case Device::keyboard:
      // Down goes round from the last entry to the first, so an entry above the lit one is reached
      // as well. The bound of 20 ends the walk if the entry never lights; a screen with more rows
      // than that would need a higher one.
      for (int i = 0; i < 20 && menu.selected() != entry; ++i) menu.key(kKeyDown);
      return menu.key(13);
    case Device::pad:
      for (int i = 0; i < 20 && menu.selected() != entry; ++i) menu.pad(PadButton::down);
      return menu.pad(PadButton::a);
    case Device::mouse:
      menu.pointerMove(x, y);
      EXPECT_EQ(menu.selected(), entry) << "the pointer lights what it is over";
      return menu.click(x, y);
    case Device::touch:
      return menu.click(x, y);  // a tap: no pointer before it
  }
  return {};
}

// Goes back as a player with `device` would: Escape, B, or Back.
MenuReply goBack(Menu& menu, Device device) {
  switch (device) {
    case Device::keyboard:
      return menu.key(27);
    case Device::pad:
      return menu.pad(PadButton::b);
    // The mouse and touch have no button for going back, so the screen must have a Back row. The
    // pause menu is left through Resume instead, which is why its tests do not call this for them
    // there.
    default:
      return choose(menu, Entry::back, device);
  }
}

TEST(PauseMenu, EveryEntryByEveryDevice) {
  // Resume, Restart and Quit close the menu and hand the caller a request to carry out. Options is
  // a step inside the menu, so it stays open and asks nothing.
  const struct {
    Entry entry;
    MenuRequest request;
    bool staysOpen;
  } rows[] = {
      {Entry::resume, MenuRequest::resume, false},
      {Entry::restart, MenuRequest::restart, false},
      {Entry::quit, MenuRequest::quitToMenu, false},
      {Entry::options, MenuRequest::none, true},
  };
  for (const Device device : kDevices)
    for (const auto& row : rows) {
      // A new menu for each pair, since the choice made in one round closes the menu or moves it
      // to another screen.
      Menu menu;
      menu.openPause();
      EXPECT_EQ(menu.screen(), Screen::pause);
      EXPECT_EQ(menu.selected(), Entry::resume) << "Resume is lit first";
      const MenuReply reply = choose(menu, row.entry, device);
      EXPECT_EQ(reply.request, row.request) << nameOf(device);
      EXPECT_FALSE(reply.settingsChanged);
      EXPECT_EQ(menu.isOpen(), row.staysOpen) << nameOf(device);
    }
}

TEST(PauseMenu, OptionsAndControlsAndBackByEveryDevice) {
  for (const Device device : kDevices) {
    Menu menu;
    menu.openPause();
    choose(menu, Entry::options, device);
    ASSERT_EQ(menu.screen(), Screen::options) << nameOf(device);
    choose(menu, Entry::controls, device);
    ASSERT_EQ(menu.screen(), Screen::controls) << nameOf(device);
    // No request comes of this step, as the menu goes from one of its own screens to another and
    // the caller has nothing to do.
    EXPECT_EQ(goBack(menu, device).request, MenuRequest::none);
    EXPECT_EQ(menu.screen(), Screen::options) << nameOf(device);
    EXPECT_EQ(menu.selected(), Entry::controls) << "back where it came from";
    goBack(menu, device);
    EXPECT_EQ(menu.screen(), Screen::pause) << nameOf(device);
    EXPECT_EQ(menu.selected(), Entry::options);
    // Back from the pause menu goes on playing (Escape, B); the mouse and
    // touch choose Resume.
    const MenuReply out = device == Device::keyboard || device == Device::pad
                              ? goBack(menu, device)
                              : choose(menu, Entry::resume, device);
    EXPECT_EQ(out.request, MenuRequest::resume) << nameOf(device);
    EXPECT_FALSE(menu.isOpen());
  }
}

TEST(PauseMenu, ThePauseKeyAndStartGoOnAndUpWrapsRound) {
  Menu menu;
  menu.openPause();
  EXPECT_EQ(menu.key('P').request, MenuRequest::resume);
  // Reopened before each try, because a resume request also closes the menu and a closed one
  // answers none.
  menu.openPause();
  EXPECT_EQ(menu.pad(PadButton::start).request, MenuRequest::resume);
  menu.openPause();
  menu.key(kKeyUp);
  // Resume is the first entry, so Up from it lands on the last; Down from there comes back to it.
  EXPECT_EQ(menu.selected(), Entry::quit);
  menu.key(kKeyDown);
  EXPECT_EQ(menu.selected(), Entry::resume);
  // A key of no meaning here does nothing; nor does a closed menu.
  EXPECT_EQ(menu.key('Q').request, MenuRequest::none);
  EXPECT_TRUE(menu.isOpen());
  menu.close();
  EXPECT_EQ(menu.key(13).request, MenuRequest::none);
  EXPECT_EQ(menu.click(400, 300).request, MenuRequest::none);
  // A click beside the pause menu goes on playing; beside the options it
  // does nothing.
  menu.openPause();
  EXPECT_EQ(menu.click(5, 5).request, MenuRequest::resume);
  EXPECT_FALSE(menu.isOpen());
  // Opened straight from here there is no pause menu beneath, and a click outside the panel must
  // not throw the player out of the options.
  menu.openOptions();
  EXPECT_EQ(menu.click(5, 5).request, MenuRequest::none);
  EXPECT_TRUE(menu.isOpen());
}

TEST(OptionsMenu, FromTheGamesMenuBackClosesIt) {
  for (const Device device : kDevices) {
    Menu menu;
    // With no pause menu to return to, going back closes the menu and says so with `closed`; from
    // options reached through the pause menu the same step gives none.
    menu.openOptions();
    EXPECT_EQ(menu.screen(), Screen::options);
    EXPECT_EQ(goBack(menu, device).request, MenuRequest::closed) << nameOf(device);
    EXPECT_FALSE(menu.isOpen());
  }
}

TEST(OptionsMenu, EachSettingChanges) {
  // Each check holds only for a value other than the default: sound starts on, the volume at 100,
  // keeping games and the hit cue on. One choice must therefore flip the setting; a second would
  // flip the switches back.
  const struct {
    Entry entry;
    std::function<bool(const Settings&)> changed;
  } rows[] = {
      {Entry::sound, [](const Settings& s) { return s.muted; }},
      {Entry::fullscreen, [](const Settings& s) { return s.fullscreen; }},
      {Entry::picture, [](const Settings& s) { return s.scaleMode == ScaleMode::whole; }},
      {Entry::keepGames, [](const Settings& s) { return !s.keepGames; }},
      {Entry::hitCue, [](const Settings& s) { return !s.hitCue; }},
      {Entry::volume, [](const Settings& s) { return s.volume == 0; }},  // 100 goes round to 0
  };
  for (const Device device : kDevices)
    for (const auto& row : rows) {
      Menu menu;
      menu.openOptions();
      const MenuReply reply = choose(menu, row.entry, device);
      EXPECT_TRUE(reply.settingsChanged) << nameOf(device);
      EXPECT_TRUE(row.changed(menu.settings())) << nameOf(device);
      EXPECT_TRUE(menu.isOpen());
    }
}

TEST(OptionsMenu, SendingToTheBoardShowsOnlyWithABoard) {
  const auto has = [](const Menu& menu) {
    for (const Menu::Row& row : menu.rows())
      if (row.entry == Entry::boardSend) return true;
    return false;
  };
  // Default settings name no board, so the row must be missing here; the menus below differ from
  // this one just in having a board set.
  Menu none;
  none.openOptions();
  EXPECT_FALSE(has(none));
  Settings settings;
  settings.board = "http://127.0.0.1:8470";
  for (const Device device : kDevices) {
    Menu menu(settings);
    menu.openOptions();
    ASSERT_TRUE(has(menu));
    const MenuReply reply = choose(menu, Entry::boardSend, device);
    EXPECT_TRUE(reply.settingsChanged) << nameOf(device);
    EXPECT_TRUE(menu.settings().boardSend) << nameOf(device);
    // The row's text has to follow the setting at once, on the screen still open, and not when the
    // options are next opened.
    for (const Menu::Row& row : menu.rows()) {
      if (row.entry == Entry::boardSend) {
        EXPECT_EQ(row.value, "on");
      }
    }
  }
}

TEST(OptionsMenu, LeavingTheBoardShowsOnlyWithABoardAndSomethingToLeave) {
  // The entry shows when a board is set and there is either a key or sending switched on. With a
  // board alone, or a key and sending but no board, it stays away.
  const struct {
    const char* board;
    const char* key;
    bool send;
    bool shown;
  } rows[] = {
      {"", "", false, false},
      {"", "k", true, false},                       // a key without a board: nothing to leave
      {"http://127.0.0.1:8470", "", false, false},  // left already
      {"http://127.0.0.1:8470", "k", false, true},
      {"http://127.0.0.1:8470", "", true, true},  // sending on again since: a new key
  };
  for (const auto& row : rows) {
    Settings settings;
    settings.board = row.board;
    settings.boardKey = row.key;
    settings.boardSend = row.send;
    Menu menu(settings);
    menu.openOptions();
    bool shown = false;
    for (const Menu::Row& r : menu.rows()) shown = shown || r.entry == Entry::leaveBoard;
    EXPECT_EQ(shown, row.shown) << row.board << " / " << row.key;
    // A front end with no board open in the run cannot ask it: never shown.
    menu.allowLeaving(false);
    // The same open screen is read again without reopening it, so allowLeaving() must take the row
    // out of the list straight away.
    for (const Menu::Row& r : menu.rows()) EXPECT_NE(r.entry, Entry::leaveBoard);
  }
}

TEST(OptionsMenu, LeavingTheBoardIsSaidThenConfirmedByEveryDevice) {
  Settings settings;
  settings.board = "http://127.0.0.1:8470";
  settings.boardKey = "k";
  settings.boardSend = true;
  // Joins the lines and the hint, so a word is found whichever of the two shows it; the bar keeps
  // a match from running from one into the other.
  const auto said = [](const Menu& menu) {
    std::string all;
    for (const std::string& line : menu.lines()) all += line + " ";
    return all + "| " + menu.hint();
  };
  for (const Device device : kDevices) {
    Menu menu(settings);
    menu.openPause();
    choose(menu, Entry::options, device);
    EXPECT_EQ(choose(menu, Entry::leaveBoard, device).request, MenuRequest::none);
    ASSERT_EQ(menu.screen(), Screen::leave) << nameOf(device);
    // A second Enter or A pressed in haste therefore goes back to the options instead of leaving
    // the board.
    EXPECT_EQ(menu.selected(), Entry::back) << "staying is lit first";
    EXPECT_NE(said(menu).find("deleted"), std::string::npos) << said(menu);
    EXPECT_NE(said(menu).find("key"), std::string::npos);
    EXPECT_NE(said(menu).find("sending"), std::string::npos);
    // Back: nothing asked, the entry lit again.
    EXPECT_EQ(goBack(menu, device).request, MenuRequest::none);
    EXPECT_EQ(menu.screen(), Screen::options) << nameOf(device);
    EXPECT_EQ(menu.selected(), Entry::leaveBoard);
    choose(menu, Entry::leaveBoard, device);
    // The menu does not talk to the board itself: it hands the request to its caller, marks itself
    // as asking and waits to be told the outcome through setLeaving().
    EXPECT_EQ(choose(menu, Entry::leaveConfirm, device).request, MenuRequest::leaveBoard)
        << nameOf(device);
    EXPECT_EQ(menu.leaving(), Leaving::asking);
    EXPECT_NE(menu.hint().find("Asking"), std::string::npos) << menu.hint();
    EXPECT_EQ(choose(menu, Entry::leaveConfirm, device).request, MenuRequest::none)
        << "asked once while its answer is awaited";
    // The board not reached: said, nothing forgotten, and it may be tried again.
    menu.setLeaving(Leaving::failed);
    EXPECT_NE(said(menu).find("try again later"), std::string::npos) << said(menu);
    EXPECT_NE(said(menu).find("Nothing was forgotten"), std::string::npos) << said(menu);
    // A failure lifts the block that asking put on the entry, so the same choice sends the request
    // again.
    EXPECT_EQ(choose(menu, Entry::leaveConfirm, device).request, MenuRequest::leaveBoard);
    // Done: said so, only Back left; the settings follow (key gone, sending off).
    menu.setLeaving(Leaving::left);
    EXPECT_NE(menu.hint().find("Done"), std::string::npos) << menu.hint();
    // With the confirm row gone the light has to move to Back, or it would stand on an entry no
    // longer there.
    ASSERT_EQ(menu.rows().size(), 1u);
    EXPECT_EQ(menu.selected(), Entry::back);
    Settings left = settings;
    left.boardKey.clear();
    left.boardSend = false;
    // The changed settings come from outside while the leave screen is still up. They take away
    // the row that the options would otherwise light again on return.
    menu.setSettings(left);
    EXPECT_EQ(goBack(menu, device).request, MenuRequest::none);
    EXPECT_EQ(menu.screen(), Screen::options);
    EXPECT_EQ(menu.selected(), Entry::boardSend) << "the entry went: the one above it lit";
    for (const Menu::Row& row : menu.rows()) {
      EXPECT_NE(row.entry, Entry::leaveBoard);
      if (row.entry == Entry::boardSend) {
        EXPECT_EQ(row.value, "off");
      }
    }
  }
}

TEST(OptionsMenu, TheLeaveScreensLinesAndRowsLieInItsPanel) {
  Settings settings;
  settings.board = "http://127.0.0.1:8470";
  settings.boardKey = "k";
  // Each state says something different, so the layout is measured in all four; a text that fits
  // while asking may be too long once it has failed.
  for (const Leaving leaving : {Leaving::no, Leaving::asking, Leaving::failed, Leaving::left}) {
    Menu menu(settings);
    menu.openOptions();
    choose(menu, Entry::leaveBoard, Device::keyboard);
    menu.setLeaving(leaving);
    const gfx::Rect panel = menu.panel();
    EXPECT_LE(panel.x + panel.width, 800);
    EXPECT_LE(panel.y + panel.height, 600);
    ASSERT_FALSE(menu.rows().empty());
    // The lines said lie above the first row, each within the panel's width.
    const int linesBottom = menu.rows().front().area.y;
    // The room above the first row must grow with the text: with three lines it is at least 36 +
    // 20 * 3 = 96 pixels from the panel's top.
    EXPECT_GE(linesBottom - panel.y, 36 + 20 * static_cast<int>(menu.lines().size()));
    for (const std::string& line : menu.lines())
      EXPECT_LE(gfx::textWidth(line), panel.width - 48) << line;
    // The last pixel of a row is at x + width - 1; the point at x + width already belongs to what
    // lies beside it.
    for (const Menu::Row& row : menu.rows())
      EXPECT_TRUE(
          panel.contains(row.area.x + row.area.width - 1, row.area.y + row.area.height - 1));
    EXPECT_LE(gfx::textWidth(menu.hint()), panel.width - 28) << menu.hint();
  }
}

TEST(OptionsMenu, VolumeInStepsOfTen) {
  Menu menu;
  menu.openOptions();
  // One step down from the entry lit on opening; the keys below act on whichever row is lit, so
  // the check that follows must stop the test if that is not the volume.
  menu.key(kKeyDown);
  ASSERT_EQ(menu.selected(), Entry::volume);
  EXPECT_FALSE(menu.key(kKeyRight).settingsChanged) << "100 is the most";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(menu.key(kKeyLeft).settingsChanged);
  EXPECT_EQ(menu.settings().volume, 70);
  menu.pad(PadButton::right);
  EXPECT_EQ(menu.settings().volume, 80);
  // Eight steps take 80 down to 0 and the other four must leave it there: Left stops at the end,
  // whereas choosing the row goes round.
  for (int i = 0; i < 12; ++i) menu.pad(PadButton::left);
  EXPECT_EQ(menu.settings().volume, 0);
  // The mouse: the value's right end raises it, the part before lowers.
  const gfx::Rect area = areaOf(menu, Entry::volume);
  // Three pixels from the right edge falls on the raising end, so 0 becomes 10; the click below,
  // just past the middle, takes it back to 0.
  menu.click(area.x + area.width - 3, area.y + 5);
  EXPECT_EQ(menu.settings().volume, 10);
  menu.click(area.x + area.width / 2 + 10, area.y + 5);
  EXPECT_EQ(menu.settings().volume, 0);
  // A file's 75 goes on by tens, and the top is 100.
  Settings odd;
  // Three tens on 75 would make 105, so the last step has to stop at 100. New settings leave the
  // light on the volume row, or Right would not reach it.
  odd.volume = 75;
  menu.setSettings(odd);
  menu.key(kKeyRight);
  menu.key(kKeyRight);
  menu.key(kKeyRight);
  EXPECT_EQ(menu.settings().volume, 100);
}

TEST(OptionsMenu, TheNameIsTypedIn) {
  Menu menu;
  menu.openOptions();
  choose(menu, Entry::name, Device::keyboard);
  ASSERT_TRUE(menu.editingName());
  // The sixteenth character is the first "o" of "Countess", so the rest is dropped and the name
  // ends in "Co".
  menu.text("Ada Lovelace, Countess");  // more than 16
  menu.text("\xc3\xa9\t");              // not in the game's lettering
  EXPECT_EQ(menu.key(13).settingsChanged, true);
  EXPECT_EQ(menu.settings().name, "Ada Lovelace, Co");
  EXPECT_FALSE(menu.editingName());
  // Rubbed out and retyped; Escape leaves it as it was.
  choose(menu, Entry::name, Device::keyboard);
  // Twenty is more than the 16 a name can hold, so the last presses fall on an empty name and must
  // do no harm.
  for (int i = 0; i < 20; ++i) menu.key(8);
  menu.text("Bo");
  // What is typed is held apart until Enter or A takes it, so Escape drops "Bo" and the settings
  // still hold the old name.
  EXPECT_FALSE(menu.key(27).settingsChanged);
  EXPECT_EQ(menu.settings().name, "Ada Lovelace, Co");
  // The arrows and letters type nothing else while the name is edited.
  choose(menu, Entry::name, Device::touch);
  EXPECT_TRUE(menu.editingName());
  menu.key(kKeyDown);
  // While a name is edited Down must not move the light, or the typing would go on with another
  // row lit.
  EXPECT_EQ(menu.selected(), Entry::name);
  for (int i = 0; i < 20; ++i) menu.key(8);
  menu.text("Cy");
  EXPECT_TRUE(menu.pad(PadButton::a).settingsChanged);
  EXPECT_EQ(menu.settings().name, "Cy");
  EXPECT_TRUE(validName(menu.settings().name));
}

// On the controls screen, with `entry` chosen by `device`.
Menu atControls(Entry entry, Device device) {
  Menu menu;
  menu.openPause();
  // The way there goes by keyboard whatever the device, so that a fault in reaching the screen is
  // not laid to the device under test. The last choice is the device's own and starts the wait for
  // a key.
  choose(menu, Entry::options, Device::keyboard);
  choose(menu, Entry::controls, Device::keyboard);
  choose(menu, entry, device);
  return menu;
}

TEST(ControlsMenu, AKeyPressedIsTakenAndMovesFromAnotherAction) {
  for (const Device device : kDevices) {
    Menu menu = atControls(Entry::fire, device);
    ASSERT_TRUE(menu.capturing()) << nameOf(device);
    EXPECT_NE(menu.hint().find("Fire"), std::string::npos);
    const MenuReply reply = menu.key('X');
    EXPECT_TRUE(reply.settingsChanged);
    EXPECT_FALSE(menu.capturing());
    // A new key goes after those the action has: fire had Space and gains X. As a key serves one
    // action at a time, bomb loses its X and keeps 17.
    EXPECT_EQ(menu.settings().bindings.keys(Action::fire), (std::vector<KeyId>{32, 'X'}));
    EXPECT_EQ(menu.settings().bindings.keys(Action::bomb), std::vector<KeyId>{17});
    // Arrows, Enter and Escape are keys like any other while one is awaited,
    // but for Escape, which leaves it as it was.
    choose(menu, Entry::bomb, Device::keyboard);
    menu.key(13);
    EXPECT_EQ(menu.settings().bindings.keys(Action::bomb), (std::vector<KeyId>{17, 13}));
    choose(menu, Entry::bomb, Device::keyboard);
    EXPECT_FALSE(menu.key(27).settingsChanged);
    EXPECT_FALSE(menu.capturing());
    EXPECT_TRUE(menu.isOpen());
  }
}

TEST(ControlsMenu, PadButtonsReservedKeysAndReset) {
  Menu menu = atControls(Entry::bomb, Device::pad);
  ASSERT_TRUE(menu.capturing());
  // Outside a wait A would choose the lit entry; during one it is bound before any other meaning
  // is looked at.
  EXPECT_TRUE(menu.pad(PadButton::a).settingsChanged) << "A is taken, not a choice";
  EXPECT_EQ(menu.settings().bindings.actionOfPad(PadButton::a), Action::bomb);
  // By default A is the one button of fire, so moving it to bomb leaves fire with none. An action
  // may be left empty like this.
  EXPECT_TRUE(menu.settings().bindings.pads(Action::fire).empty());
  // The front end's own keys are refused, with a word why.
  choose(menu, Entry::fire, Device::keyboard);
  EXPECT_FALSE(menu.key('M').settingsChanged);
  EXPECT_NE(menu.hint().find("cannot be set"), std::string::npos) << menu.hint();
  EXPECT_EQ(menu.settings().bindings.actionOfKey('M'), std::nullopt);
  // A click while a key is awaited leaves things as they were.
  choose(menu, Entry::up, Device::keyboard);
  EXPECT_FALSE(menu.click(0, 0).settingsChanged);
  EXPECT_FALSE(menu.capturing());
  // Every row shows its keys and buttons.
  for (const Menu::Row& row : menu.rows())
    if (row.entry == Entry::bomb) {
      // Keys stand before the slash and buttons after it, each in the order bound: Ctrl and X,
      // then B and X from the defaults, and last the A taken above.
      EXPECT_EQ(row.value, "Ctrl, X  /  B, X, A");
    }
  EXPECT_TRUE(choose(menu, Entry::reset, Device::mouse).settingsChanged);
  EXPECT_EQ(menu.settings().bindings, Bindings::defaults());
  // The flag reports a real difference and not merely a choice made, so a second reset in a row
  // gives false.
  EXPECT_FALSE(choose(menu, Entry::reset, Device::touch).settingsChanged) << "already so";
}

TEST(Menu, RowsLieInThePanelWithinThePicture) {
  Menu menu;
  for (const auto open : {&Menu::openPause, &Menu::openOptions}) {
    (menu.*open)();
    for (const Screen screen : {Screen::pause, Screen::options, Screen::controls}) {
      if (screen == Screen::controls && menu.screen() == Screen::options)
        choose(menu, Entry::controls, Device::keyboard);
      // Passes over screens this way of opening does not lead to: from the pause menu just that
      // one is measured, from the options both they and the controls, which the step above opens.
      if (menu.screen() != screen) continue;
      const gfx::Rect panel = menu.panel();
      EXPECT_GE(panel.x, 0);
      EXPECT_GE(panel.y, 0);
      EXPECT_LE(panel.x + panel.width, 800);
      EXPECT_LE(panel.y + panel.height, 600);
      for (const Menu::Row& row : menu.rows()) {
        EXPECT_TRUE(panel.contains(row.area.x, row.area.y));
        EXPECT_TRUE(
            panel.contains(row.area.x + row.area.width - 1, row.area.y + row.area.height - 1));
      }
    }
  }
}

}  // namespace
}  // namespace vendra::menus
