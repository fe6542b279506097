// The menus over the game's picture (see menu.h).
#include "menus/menu.h"

#include <algorithm>

#include "game/key_codes.h"
#include "gfx/text.h"

namespace vendra::menus {

namespace {

using Entry = Menu::Entry;
using Screen = Menu::Screen;

// Runs the menus as a small state machine: keys, pad buttons, typed text and the pointer change
// the screen, the lit entry or the settings, and the MenuReply tells the caller what to do and
// whether the settings changed. Keys and buttons for moving about become a MenuCommand, which
// command() passes on to adjust(), accept() or back(). While an action waits for its key
// (capturing_) or the name is typed (editing_), input goes there first. entries() picks the list
// from the screen and the settings, and rows() lays it out for both drawing and clicking, so the
// two cannot differ.
const std::vector<Entry> kPauseEntries = {Entry::resume, Entry::restart, Entry::options,
                                          Entry::quit};
// The order of a list is its order on the screen, and its first entry is where select() lands when
// the one asked for is absent.
const std::vector<Entry> kOptionEntries = {Entry::sound,   Entry::volume,    Entry::fullscreen,
                                           Entry::picture, Entry::keepGames, Entry::hitCue,
                                           Entry::name,    Entry::controls,  Entry::back};
// With a board named in the settings: its panels from the pause menu.
const std::vector<Entry> kPauseEntriesWithBoard = {Entry::resume, Entry::restart, Entry::board,
                                                   Entry::options, Entry::quit};
// With a board named in the settings: whether the games go to it.
const std::vector<Entry> kOptionEntriesWithBoard = {
    Entry::sound,  Entry::volume,    Entry::fullscreen, Entry::picture,  Entry::keepGames,
    Entry::hitCue, Entry::boardSend, Entry::name,       Entry::controls, Entry::back};
// With a board named and the player's key kept: leaving the board too.
const std::vector<Entry> kOptionEntriesWithLeaving = {
    Entry::sound,     Entry::volume,   Entry::fullscreen, Entry::picture,
    Entry::keepGames, Entry::hitCue,   Entry::boardSend,  Entry::leaveBoard,
    Entry::name,      Entry::controls, Entry::back};
// Leaving the board: said what it does, then chosen; once done, only Back.
const std::vector<Entry> kLeaveEntries = {Entry::leaveConfirm, Entry::back};
// None of these lists may be empty, as selected() reads an element without a check.
const std::vector<Entry> kLeftEntries = {Entry::back};
const std::vector<Entry> kControlEntries = {Entry::fire,  Entry::bomb,   Entry::up,
                                            Entry::down,  Entry::slower, Entry::faster,
                                            Entry::pause, Entry::reset,  Entry::back};

constexpr int kRowHeight = 26;
constexpr int kTitleHeight = 36;  // from the panel's top to the first row
constexpr int kHintHeight = 30;   // below the last row
constexpr int kSide = 14;         // from the panel's side to a row's
constexpr int kTextInset = 10;    // from a row's side to its lettering
constexpr int kLineHeight = 20;   // a line said above the entries
constexpr int kLinesGap = 8;      // below those lines

int panelWidth(Screen screen) {
  switch (screen) {
    case Screen::pause:
      return 300;
    case Screen::options:
      return 460;
    case Screen::leave:
      return 560;
    case Screen::controls:
      break;
  }
  return 600;
}

// The subtraction holds only while Entry has fire to pause side by side in the order of Action.
// Bomb is one after fire, so it gives 1, Action::bomb. Any entry outside that range gives nothing.
std::optional<Action> actionOf(Entry entry) {
  if (entry < Entry::fire || entry > Entry::pause) return std::nullopt;
  return static_cast<Action>(static_cast<int>(entry) - static_cast<int>(Entry::fire));
}

std::string onOff(bool on) {
  return on ? "on" : "off";
}

// An action's keys and buttons as the menu shows them: "Ctrl, X  /  B, X".
std::string bindingText(const Bindings& bindings, Action action) {
  std::string keys;
  for (const KeyId key : bindings.keys(action)) {
    if (!keys.empty()) keys += ", ";
    keys += keyLabel(key);
  }
  std::string pads;
  for (const PadButton button : bindings.pads(action)) {
    if (!pads.empty()) pads += ", ";
    pads += padButtonLabel(button);
  }
  // Said of the keys alone: an action with only button A reads "no key  /  A". Without buttons the
  // slash is left out.
  if (keys.empty()) keys = "no key";
  return pads.empty() ? keys : keys + "  /  " + pads;
}

// Three lines take 3 * 20 + 8 = 68 pixels. With no lines the gap goes too, so the rows start right
// below the title.
int linesHeight(std::size_t lines) {
  return lines == 0 ? 0 : static_cast<int>(lines) * kLineHeight + kLinesGap;
}

// Bytes of characters beyond ASCII fail this test whether char is signed (below 32) or unsigned
// (above 126), so such characters are dropped whole.
constexpr bool printable(char c) {
  return c >= 32 && c <= 126;
}

}  // namespace

// fromPause_ is what back() goes by on the options screen: set here, it leads to the pause menu;
// cleared by openOptions(), it closes the menu.
void Menu::openPause() {
  open_ = true;
  fromPause_ = true;
  show(Screen::pause, Entry::resume);
}

void Menu::openOptions() {
  open_ = true;
  fromPause_ = false;
  show(Screen::options, Entry::sound);
}

// A name half typed is dropped, as it reaches the settings only in accept(). The settings and
// leaving_ stay as they are.
void Menu::close() {
  open_ = false;
  capturing_ = editing_ = false;
  note_.clear();
}

void Menu::show(Screen screen, Entry selected) {
  // The screen must be set before select(), which searches the list of the current screen.
  screen_ = screen;
  capturing_ = editing_ = false;
  note_.clear();
  select(selected);
}

void Menu::setSettings(const Settings& settings) {
  // The entry is read before the settings change, because the list may change with them. When a
  // board gets its name, Options moves from index 2 to 3 in the pause menu, and the index alone
  // would then light Board.
  const Entry was = selected();
  settings_ = settings;
  select(was);
  // Leaving the board done, its entry goes: the one above it is lit.
  if (was == Entry::leaveBoard && selected() != was) select(Entry::boardSend);
}

void Menu::setLeaving(Leaving leaving) {
  // Once the board is left, the list shrinks to Back alone. Back was at index 1 and is now at 0,
  // so without select() the old index would point past the end.
  const Entry was = selected();
  leaving_ = leaving;
  select(was);
}

// Brings selected_ into range for the current list, so it has to follow a change that may shorten
// that list.
void Menu::select(Entry entry) {
  const std::vector<Entry>& list = entries();
  const auto found = std::find(list.begin(), list.end(), entry);
  selected_ = found == list.end() ? 0 : static_cast<std::size_t>(found - list.begin());
}

// The list is worked out anew at each call, so a change of settings_ or leaving_ shows at once,
// while selected_ is just an index into whichever list results.
const std::vector<Entry>& Menu::entries() const {
  switch (screen_) {
    case Screen::pause:
      return settings_.board.empty() ? kPauseEntries : kPauseEntriesWithBoard;
    case Screen::options:
      // Without a board named, the entry for sending shows only while sending is on, so that it
      // can still be turned off.
      if (settings_.board.empty())
        return settings_.boardSend ? kOptionEntriesWithBoard : kOptionEntries;
      // Something to leave: the key kept, or sending turned on again since
      // leaving (the new key is the front end's).
      return !leavable_ || (settings_.boardKey.empty() && !settings_.boardSend)
                 ? kOptionEntriesWithBoard
                 : kOptionEntriesWithLeaving;
    case Screen::leave:
      return leaving_ == Leaving::left ? kLeftEntries : kLeaveEntries;
    case Screen::controls:
      break;
  }
  return kControlEntries;
}

Menu::Entry Menu::selected() const {
  return entries()[selected_];
}

MenuReply Menu::command(MenuCommand command) {
  if (!open_) return {};
  // While a key is awaited, accept does nothing; while a name is typed, it ends the typing.
  if (capturing_ || editing_) {
    // Only a way out: the key or button itself is taken by key() and pad().
    if (command == MenuCommand::back) return back();
    if (command == MenuCommand::accept && editing_) return accept();
    return {};
  }
  const std::size_t count = entries().size();
  switch (command) {
    case MenuCommand::up:
      // The count is added before 1 is taken off because the index is unsigned: with four entries,
      // up from 0 gives (0 + 3) % 4 = 3, the last.
      selected_ = (selected_ + count - 1) % count;
      note_.clear();
      return {};
    case MenuCommand::down:
      selected_ = (selected_ + 1) % count;
      note_.clear();
      return {};
    case MenuCommand::left:
      return adjust(-1);
    case MenuCommand::right:
      return adjust(+1);
    case MenuCommand::accept:
      return accept();
    case MenuCommand::back:
      return back();
  }
  return {};
}

// Volume stops at its ends here, whereas accept() goes round from the top to 0. For the switches
// left and right do the same, as each has two states. Other entries ignore the step.
MenuReply Menu::adjust(int step) {
  switch (selected()) {
    case Entry::volume: {
      const int volume = std::clamp(settings_.volume + step * kVolumeStep, 0, kMaxVolume);
      // At an end nothing changed, so the reply reports no change of settings.
      if (volume == settings_.volume) return {};
      settings_.volume = volume;
      return {MenuRequest::none, true};
    }
    case Entry::sound:
    case Entry::fullscreen:
    case Entry::picture:
    case Entry::keepGames:
    case Entry::hitCue:
    case Entry::boardSend:
      return accept();
    default:
      return {};
  }
}

MenuReply Menu::accept() {
  // The end of typing comes before anything else, so accepting a name does not also act on the lit
  // entry. A name left as it was reports no change.
  if (editing_) {
    editing_ = false;
    if (typed_ == settings_.name) return {};
    settings_.name = typed_;
    return {MenuRequest::none, true};
  }
  note_.clear();
  // The entry is taken before close() or show() can change the screen or the lit entry.
  const Entry entry = selected();
  switch (entry) {
    case Entry::resume:
      close();
      return {MenuRequest::resume};
    case Entry::restart:
      close();
      return {MenuRequest::restart};
    case Entry::quit:
      close();
      return {MenuRequest::quitToMenu};
    case Entry::board:
      close();
      return {MenuRequest::board};
    case Entry::options:
      show(Screen::options, Entry::sound);
      return {};
    case Entry::controls:
      show(Screen::controls, Entry::fire);
      return {};
    // The result of an earlier try, left or failed, is forgotten on coming in again. A request
    // still under way stays asking, so it cannot be sent twice.
    case Entry::leaveBoard:
      // Back is lit first: leaving takes a second, deliberate choice.
      if (leaving_ != Leaving::asking) leaving_ = Leaving::no;
      show(Screen::leave, Entry::back);
      return {};
    case Entry::leaveConfirm:
      if (leaving_ == Leaving::asking) return {};  // asked already: its answer comes
      // Stays asking until the caller brings the answer through setLeaving().
      leaving_ = Leaving::asking;
      return {MenuRequest::leaveBoard};
    case Entry::back:
      return back();
    case Entry::sound:
      settings_.muted = !settings_.muted;
      return {MenuRequest::none, true};
    case Entry::volume:
      // One button goes round every step: up to 100, then from 0 again.
      settings_.volume =
          settings_.volume >= kMaxVolume ? 0 : std::min(kMaxVolume, settings_.volume + kVolumeStep);
      return {MenuRequest::none, true};
    case Entry::fullscreen:
      settings_.fullscreen = !settings_.fullscreen;
      return {MenuRequest::none, true};
    case Entry::picture:
      settings_.scaleMode =
          settings_.scaleMode == ScaleMode::fit ? ScaleMode::whole : ScaleMode::fit;
      return {MenuRequest::none, true};
    case Entry::keepGames:
      settings_.keepGames = !settings_.keepGames;
      return {MenuRequest::none, true};
    case Entry::hitCue:
      settings_.hitCue = !settings_.hitCue;
      return {MenuRequest::none, true};
    case Entry::boardSend:
      // This entry is at index 6 in both lists with a board, and the list without one has an entry
      // there too, so selected_ stays in range whichever list follows.
      settings_.boardSend = !settings_.boardSend;
      return {MenuRequest::none, true};
    case Entry::name:
      editing_ = true;
      // Typing works on a copy, so back() can drop it and leave the name untouched.
      typed_ = settings_.name;
      return {};
    case Entry::reset:
      // With the defaults already set, the reply reports no change.
      if (settings_.bindings == Bindings::defaults()) return {};
      settings_.bindings = Bindings::defaults();
      return {MenuRequest::none, true};
    // Of the entries in the lists, only the seven actions come here. A new entry without a case of
    // its own would be taken for an action, and actionOf() would have nothing to give for it.
    default:
      capturing_ = true;  // an action: its key or button comes next
      return {};
  }
}

// Goes back one step at a time: the first call ends a capture or the typing and stays on the
// screen, the next one leaves the screen.
MenuReply Menu::back() {
  if (capturing_ || editing_) {
    capturing_ = editing_ = false;  // as it was
    return {};
  }
  note_.clear();
  switch (screen_) {
    case Screen::pause:
      close();
      return {MenuRequest::resume};
    case Screen::options:
      if (fromPause_) {
        show(Screen::pause, Entry::options);
        return {};
      }
      close();
      return {MenuRequest::closed};
    case Screen::controls:
      show(Screen::options, Entry::controls);
      return {};
    case Screen::leave:
      show(Screen::options, Entry::leaveBoard);
      if (selected() != Entry::leaveBoard) select(Entry::boardSend);  // left: the entry went
      return {};
  }
  return {};
}

// The order of the parts matters: a key being set or a name being typed takes the key before it
// can move the menu. Keys for moving about are fixed, whatever the player's bindings.
MenuReply Menu::key(KeyId key) {
  if (!open_) return {};
  if (capturing_) {
    // Escape is caught before toggleKey(), so it cancels without a note; the note below comes for
    // F11 and M.
    if (key == kKeyEscape) return back();
    // The wait ends even if the key is then refused, so another try starts with accept() again.
    capturing_ = false;
    const Action action = *actionOf(selected());
    if (!settings_.bindings.toggleKey(action, key)) {
      note_ = keyLabel(key) + " is the game's own: Escape, F11 and M cannot be set";
      return {};
    }
    return {MenuRequest::none, true};
  }
  if (editing_) {
    // Letters come through text(); here only the keys that edit or end the name count, and the
    // others are swallowed.
    if (key == kKeyBackspace && !typed_.empty()) typed_.pop_back();
    if (key == kKeyEnter) return accept();
    if (key == kKeyEscape) return back();
    return {};
  }
  switch (key) {
    case kKeyUp:
      return command(MenuCommand::up);
    case kKeyDown:
      return command(MenuCommand::down);
    case kKeyLeft:
      return command(MenuCommand::left);
    case kKeyRight:
      return command(MenuCommand::right);
    case kKeyEnter:
      return command(MenuCommand::accept);
    case kKeyEscape:
      return command(MenuCommand::back);
    default:
      break;
  }
  // Comes after the switch, so an arrow or Enter given to pause still works the menu. On other
  // screens a pause key does nothing.
  if (screen_ == Screen::pause && settings_.bindings.actionOfKey(key) == Action::pause) {
    close();
    return {MenuRequest::resume};
  }
  return {};
}

MenuReply Menu::pad(PadButton button) {
  if (!open_) return {};
  // Every button can be set here, B and Start included, so B does not cancel the wait as it
  // otherwise goes back. Escape, the back command or a click does.
  if (capturing_) {
    capturing_ = false;
    // Unlike a key, no button is refused, and a toggle always changes a list, so the reply always
    // reports a change.
    settings_.bindings.togglePad(*actionOf(selected()), button);
    return {MenuRequest::none, true};
  }
  switch (button) {
    case PadButton::up:
      return command(MenuCommand::up);
    case PadButton::down:
      return command(MenuCommand::down);
    case PadButton::left:
      return command(MenuCommand::left);
    case PadButton::right:
      return command(MenuCommand::right);
    case PadButton::a:
      return command(MenuCommand::accept);
    case PadButton::b:
      return command(MenuCommand::back);
    case PadButton::start:
      // Start ends the typing first, then resumes from the pause menu; on other screens it does
      // nothing.
      if (editing_) return accept();
      if (screen_ == Screen::pause) {
        close();
        return {MenuRequest::resume};
      }
      return {};
    default:
      return {};
  }
}

MenuReply Menu::text(std::string_view typed) {
  if (!open_ || !editing_) return {};
  // The limit counts the name already there, and characters beyond it are dropped one by one. The
  // reply stays empty, as the settings change only in accept().
  for (const char c : typed)
    if (printable(c) && typed_.size() < kMaxNameLength) typed_ += c;
  return {};
}

MenuReply Menu::pointerMove(int x, int y) {
  if (!open_ || capturing_ || editing_) return {};
  for (const Row& row : rows())
    if (row.area.contains(x, y)) {
      // The note goes only when the pointer reaches another entry, so a small move on the same row
      // leaves a refusal readable. Off the rows, the lit entry stays.
      if (row.entry != selected()) note_.clear();
      select(row.entry);
    }
  return {};
}

MenuReply Menu::click(int x, int y) {
  if (!open_) return {};
  // With a key awaited or a name being typed, a click anywhere only ends that, and the row under
  // it is not acted on.
  if (capturing_) return back();
  if (editing_) return accept();
  // Beside the pause menu, a click or a tap goes on playing, as a click on
  // a paused picture always has.
  if (screen_ == Screen::pause && !panel().contains(x, y)) {
    close();
    return {MenuRequest::resume};
  }
  // The volume's row starts at x 184 and is 432 wide. Left of 400 a click acts as accept() does,
  // from 400 to 507 it lowers the volume, and from 508 on it raises it.
  for (const Row& row : rows()) {
    if (!row.area.contains(x, y)) continue;
    select(row.entry);
    // The volume's value: its left half lowers it, its right half raises it.
    if (row.entry == Entry::volume && x >= row.area.x + row.area.width / 2)
      return adjust(x < row.area.x + row.area.width * 3 / 4 ? -1 : +1);
    return accept();
  }
  return {};
}

std::string Menu::title() const {
  switch (screen_) {
    case Screen::pause:
      return "Paused";
    case Screen::options:
      return "Options";
    case Screen::leave:
      return "Leave the board";
    case Screen::controls:
      break;
  }
  return "Controls";
}

std::vector<std::string> Menu::lines() const {
  if (screen_ != Screen::leave) return {};
  switch (leaving_) {
    case Leaving::left:
      return {"You have left the board. Your games there show",
              "as a deleted player's, and the game forgot your key.",
              "Sending on again joins as a new player."};
    case Leaving::failed:
      return {"The board could not be reached, or would not.",
              "Nothing was forgotten: your key is kept, and",
              "sending is as it was. Try again later."};
    case Leaving::no:
    case Leaving::asking:
      break;
  }
  return {"Your games on the board will show as a deleted",
          "player's, the game forgets your key, and sending",
          "is turned off. The games kept here stay."};
}

std::string Menu::hint() const {
  // A note outranks the other hints. It is cleared by a move to another entry, a new choice or a
  // change of screen.
  if (!note_.empty()) return note_;
  if (capturing_)
    return "Press a key or pad button for " + std::string(actionInfo(*actionOf(selected())).label) +
           " (again: off)";
  if (editing_) return "Type a name, then Enter";
  if (screen_ == Screen::controls) return "Enter, then a key or button: it moves here";
  if (screen_ == Screen::pause) return "Escape: go on playing";
  if (screen_ == Screen::leave) {
    switch (leaving_) {
      case Leaving::asking:
        return "Asking the board...";
      case Leaving::left:
        return "Done: you have left the board";
      case Leaving::failed:
        return "Could not reach the board: try again later";
      case Leaving::no:
        break;
    }
  }
  return "Arrows and Enter, or click; Escape: back";
}

// Centred in a picture of 800 by 600. The pause menu with four entries is 36 + 4 * 26 + 30 = 170
// high, so its corner is at 250, 215 and its first row at y = 251. Pointer positions must be in
// these same coordinates.
gfx::Rect Menu::panel() const {
  const int width = panelWidth(screen_);
  const int height = kTitleHeight + linesHeight(lines().size()) +
                     static_cast<int>(entries().size()) * kRowHeight + kHintHeight;
  return {(800 - width) / 2, (600 - height) / 2, width, height};
}

std::vector<Menu::Row> Menu::rows() const {
  std::vector<Row> out;
  const gfx::Rect box = panel();
  int y = box.y + kTitleHeight + linesHeight(lines().size());
  for (const Entry entry : entries()) {
    // A row is 24 high in steps of 26, so the two pixels between rows belong to none and a click
    // there does nothing.
    Row row{entry, {}, {}, {box.x + kSide, y, box.width - 2 * kSide, kRowHeight - 2}};
    y += kRowHeight;
    switch (entry) {
      case Entry::resume:
        row.label = "Resume";
        break;
      case Entry::restart:
        row.label = "Restart";
        break;
      case Entry::options:
        row.label = "Options";
        break;
      case Entry::quit:
        row.label = "Quit to menu";
        break;
      case Entry::board:
        row.label = "Board";
        break;
      case Entry::sound:
        row.label = "Sound";
        row.value = onOff(!settings_.muted);
        break;
      case Entry::volume:
        row.label = "Volume";
        row.value = "<  " + std::to_string(settings_.volume) + "  >";
        break;
      case Entry::fullscreen:
        row.label = "Fullscreen";
        row.value = onOff(settings_.fullscreen);
        break;
      case Entry::picture:
        row.label = "Picture";
        row.value = settings_.scaleMode == ScaleMode::fit ? "fit" : "whole pixels";
        break;
      case Entry::keepGames:
        row.label = "Keep every game";
        row.value = onOff(settings_.keepGames);
        break;
      case Entry::hitCue:
        row.label = "Hit cue";
        row.value = onOff(settings_.hitCue);
        break;
      case Entry::boardSend:
        row.label = "Send my games to the board";
        row.value = onOff(settings_.boardSend);
        break;
      case Entry::leaveBoard:
        row.label = "Leave the board";
        row.value = ">";
        break;
      case Entry::leaveConfirm:
        row.label = "Leave: delete me from the board";
        row.value = leaving_ == Leaving::asking ? "asking..." : "";
        break;
      case Entry::name:
        row.label = "Name";
        // While typing, "_" marks the end of the text; an empty name shows as "-".
        row.value = editing_ ? typed_ + "_" : settings_.name.empty() ? "-" : settings_.name;
        break;
      case Entry::controls:
        row.label = "Controls";
        row.value = ">";
        break;
      case Entry::back:
        row.label = "Back";
        break;
      case Entry::reset:
        row.label = "Reset to defaults";
        break;
      // Only actions may come here, as in accept(): the result of actionOf() is used without a
      // check.
      default: {
        const Action action = *actionOf(entry);
        row.label = actionInfo(action).label;
        row.value = capturing_ && entry == selected() ? "press a key..."
                                                      : bindingText(settings_.bindings, action);
        break;
      }
    }
    out.push_back(std::move(row));
  }
  return out;
}

void Menu::draw(gfx::Bitmap& picture) const {
  if (!open_) return;
  namespace look = gfx::look;
  // Dimming comes first, so that it darkens the game's picture and not the panel drawn over it.
  gfx::dimPicture(picture);
  const gfx::Rect box = panel();
  gfx::drawPanel(picture, box);
  gfx::drawLetteringCentred(picture, box.x, box.width, box.y + 9, title(), look::kGold);
  int lineY = box.y + kTitleHeight;
  for (const std::string& line : lines()) {
    gfx::drawLettering(picture, box.x + kSide + kTextInset, lineY,
                       gfx::fitText(line, box.width - 2 * (kSide + kTextInset)), look::kCream);
    lineY += kLineHeight;
  }
  const bool centred = screen_ == Screen::pause;
  const Entry lit = selected();
  for (const Row& row : rows()) {
    const bool isLit = row.entry == lit;
    if (isLit) gfx::drawLitEntry(picture, row.area);
    const gfx::Colour ink = isLit ? look::kInk : look::kCream;
    const int textY = row.area.y + (row.area.height - gfx::kTextCellHeight) / 2 + 1;
    // The pause menu's rows have no values, so the label alone is drawn, in the middle.
    if (centred) {
      gfx::drawLetteringCentred(picture, row.area.x, row.area.width, textY, row.label, ink);
      continue;
    }
    gfx::drawLettering(picture, row.area.x + kTextInset, textY, row.label, ink);
    if (row.value.empty()) continue;
    // Keeps a long value off its label: on the controls screen 572 - 130 - 20 = 422 pixels remain
    // for it, on the options screen 432 - 190 - 20 = 222. The value is cut to fit before its width
    // is measured, so that it ends at the right inset.
    const int labelRoom = screen_ == Screen::controls ? 130 : 190;
    const std::string value = gfx::fitText(row.value, row.area.width - labelRoom - 2 * kTextInset);
    gfx::drawLettering(picture, row.area.x + row.area.width - kTextInset - gfx::textWidth(value),
                       textY, value, isLit ? look::kInk : look::kGold);
  }
  const std::string words = gfx::fitText(hint(), box.width - 2 * kSide);
  const bool bad = !note_.empty() || (screen_ == Screen::leave && leaving_ == Leaving::failed);
  gfx::drawLetteringCentred(picture, box.x, box.width, box.y + box.height - kHintHeight + 4, words,
                            bad ? look::kRed : look::kSteel);
}

void drawMenuButton(gfx::Bitmap& picture, const gfx::Rect& b, std::string_view label, bool lit) {
  namespace look = gfx::look;
  const std::string words(label);
  if (lit) {
    gfx::drawLitEntry(picture, b);
    gfx::drawLetteringCentred(picture, b.x, b.width, b.y + 4, words, look::kInk);
    return;
  }
  // At rest the olive of the game's own buttons, bevelled.
  constexpr gfx::Colour kOlive[] = {gfx::rgb(40, 48, 30), gfx::rgb(88, 104, 60),
                                    gfx::rgb(118, 136, 78), gfx::rgb(156, 172, 104)};
  // The rectangles overlap from back to front, and what each leaves uncovered makes the bevel: an
  // ink outline, a light line at the top and left, a dark one at the bottom and right, then the
  // face with a lighter upper half. The order must stay, and the button must be more than 4 pixels
  // each way for the face to have a size.
  draw(picture, b.x, b.y, gfx::Bitmap(b.width, b.height, look::kInk));
  draw(picture, b.x + 1, b.y + 1, gfx::Bitmap(b.width - 2, b.height - 2, kOlive[3]));
  draw(picture, b.x + 2, b.y + 2, gfx::Bitmap(b.width - 3, b.height - 3, kOlive[0]));
  draw(picture, b.x + 2, b.y + 2, gfx::Bitmap(b.width - 4, b.height - 4, kOlive[1]));
  draw(picture, b.x + 2, b.y + 2, gfx::Bitmap(b.width - 4, (b.height - 4) / 2, kOlive[2]));
  gfx::drawLetteringCentred(picture, b.x, b.width, b.y + 4, words, look::kCream);
}

void drawOptionsButton(gfx::Bitmap& picture, bool lit) {
  drawMenuButton(picture, kOptionsButton, "OPTIONS", lit);
}

}  // namespace vendra::menus
