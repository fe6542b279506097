// The menus, the settings and the player's own keys on a Play (see menus.h).
#include "play/menus.h"

#include <algorithm>

#include "game/game.h"
#include "game/menu_buttons.h"
#include "game/world.h"
#include "gfx/panel.h"
#include "gfx/text.h"
#include "session/session.h"

namespace vendra::play {

using menus::Action;
using menus::KeyId;

namespace {

// The button each action's pads stand for in the pads handed to the Play,
// whose mapping knows the default buttons only.
constexpr PadButton kStandIn[] = {PadButton::a,    PadButton::b,    PadButton::up,
                                  PadButton::down, PadButton::left, PadButton::right,
                                  PadButton::start};

// `pad` as the Play's mapping reads it: the player's buttons turned into
// the default ones, the stick as it is; the pause action's buttons left
// out (the menus take them).
PadState standIn(const menus::Bindings& bindings, const PadState& pad) {
  PadState out;
  out.stickX = pad.stickX;
  out.stickY = pad.stickY;
  out.touch = pad.touch;
  const unsigned actions = menus::padActions(bindings, pad);
  for (std::size_t i = 0; i < menus::kActions; ++i)
    if ((actions >> i & 1u) != 0 && static_cast<Action>(i) != Action::pause) out.press(kStandIn[i]);
  return out;
}

}  // namespace

menus::KeptSettings loadSettings(SettingsStore* store, const menus::SettingsOverride& override,
                                 const std::function<void(const std::string&)>& say) {
  menus::SettingsText text;
  if (store) text = store->load();
  if (!text.message.empty() && say) say(text.message);
  return menus::KeptSettings(std::move(text), override);
}

// ---- the layers -------------------------------------------------------------------

class Menus::MenuLayer : public Layer {
 public:
  explicit MenuLayer(const menus::Menu& menu) : menu_(menu) {}
  bool shows(const LayerView&) const override { return menu_.isOpen(); }
  void draw(gfx::Bitmap& picture, const LayerView&) const override { menu_.draw(picture); }

 private:
  const menus::Menu& menu_;
};

class Menus::HitCueLayer : public Layer {
 public:
  HitCueLayer(const menus::HitCue& cue, const menus::KeptSettings& settings)
      : cue_(cue), settings_(settings) {}
  bool shows(const LayerView&) const override {
    return settings_.current().hitCue && cue_.showing();
  }
  void draw(gfx::Bitmap& picture, const LayerView&) const override { cue_.draw(picture); }

 private:
  const menus::HitCue& cue_;
  const menus::KeptSettings& settings_;
};

// The entries the game's menu screen lacks: Options beside Start, and with
// a board to send to its panels and the day's challenge.
class Menus::StartButtons : public Layer {
 public:
  explicit StartButtons(const Menus& menus) : menus_(menus) {}
  bool shows(const LayerView& view) const override {
    return view.session.game().GameState == gsMenu && !view.session.replaying();
  }
  void draw(gfx::Bitmap& picture, const LayerView&) const override {
    // Lit under the pointer, but not while a menu or the board's panels
    // stand over the screen: the pointer is theirs then.
    const bool covered = menus_.menuOpen() || menus_.held() ||
                         (menus_.hooks_.boardOpen && menus_.hooks_.boardOpen());
    const auto lit = [this, covered](const gfx::Rect& area) {
      return !covered && area.contains(menus_.pointerX_, menus_.pointerY_);
    };
    menus::drawOptionsButton(picture, lit(menus::kOptionsButton));
    if (!menus_.boardEntries()) return;
    menus::drawMenuButton(picture, menus::kBoardButton, "BOARD", lit(menus::kBoardButton));
    if (menus_.hooks_.dailySession || menus_.hooks_.askDaily)
      menus::drawMenuButton(picture, menus::kDailyButton, "TODAY'S CHALLENGE",
                            lit(menus::kDailyButton));
  }

 private:
  const Menus& menus_;
};

// While a game on the board is watched, a line at the top says so and how
// to leave it, in the words of the device used last; at the replay's end
// its own panel and the game's say the rest.
class Menus::WatchLine : public Layer {
 public:
  explicit WatchLine(const Menus& menus) : menus_(menus) {}
  bool shows(const LayerView& view) const override {
    return menus_.watching_ && !view.session.replayOver();
  }
  void draw(gfx::Bitmap& picture, const LayerView&) const override {
    drawWatchLine(picture, menus_.device_);
  }

 private:
  const Menus& menus_;
};

void drawWatchLine(gfx::Bitmap& picture, Device device) {
  // Right of the score panel (10..230), across the rest of the top.
  constexpr int kRoomLeft = 240;
  const std::string_view words = watchLineWords(device);
  const int width = gfx::textWidth(words) + 24;
  const int left = kRoomLeft + (picture.width() - kRoomLeft - width) / 2;
  gfx::drawPanel(picture, {left, 10, width, gfx::kTextCellHeight + 8});
  gfx::drawLettering(picture, left + 12, 14, words, gfx::look::kCream);
}

std::string_view watchLineWords(Device device) {
  switch (device) {
    case Device::pad:
      return "Watching a game on the board - B: back";
    case Device::touch:
      return "Watching a game on the board";
    case Device::keyboard:
      break;
  }
  return "Watching a game on the board - Escape: back";
}

// ---- Menus --------------------------------------------------------------------------

Menus::Menus(Play& play, SettingsStore* store, menus::KeptSettings settings, MenuHooks hooks)
    : play_(play),
      store_(store),
      settings_(std::move(settings)),
      hooks_(std::move(hooks)),
      menu_(settings_.current()),
      menuLayer_(std::make_unique<MenuLayer>(menu_)),
      hitCueLayer_(std::make_unique<HitCueLayer>(hitCue_, settings_)),
      startButtons_(std::make_unique<StartButtons>(*this)),
      watchLine_(std::make_unique<WatchLine>(*this)) {
  // Leaving the board is offered where the front end has a board to ask.
  menu_.allowLeaving(hooks_.leaveBoard && hooks_.boardLeft);
  play_.addLayer(*hitCueLayer_, Tier::scene);
  // Beside the game's own buttons, under the menus and the board's panels,
  // which dim them as they dim the rest of the menu screen.
  play_.addLayer(*startButtons_, Tier::keep);
  play_.addLayer(*menuLayer_, Tier::menu);
  play_.addLayer(*watchLine_, Tier::notice);
  if (play_.muted() != settings_.current().muted) play_.command({Command::Kind::toggleMute});
  if (keep::Keeper* keeper = play_.keeper()) keeper->setPlayer(settings_.current().name);
}

Menus::~Menus() {
  play_.removeLayer(*menuLayer_);
  play_.removeLayer(*startButtons_);
  play_.removeLayer(*watchLine_);
  play_.removeLayer(*hitCueLayer_);
  if (unsaved_) save();
}

bool Menus::canPause() const {
  const Session& session = play_.session();
  return !session.replaying() && !session.closed();
}

void Menus::openPause(Device device) {
  if (!canPause()) return;
  if (!play_.session().paused()) play_.command({Command::Kind::togglePause, device});
  if (!play_.session().paused()) return;
  menu_.openPause();
  play_.setPauseNotice(false);
  play_.redraw();
}

void Menus::openOptions() {
  if (!canPause()) return;
  // The game's menu screen stands still meanwhile, as in a pause.
  if (!play_.session().paused()) play_.command({Command::Kind::togglePause});
  if (!play_.session().paused()) return;
  menu_.openOptions();
  play_.setPauseNotice(false);
  play_.redraw();
}

void Menus::handle(const menus::MenuReply& reply) {
  if (reply.settingsChanged) changed(menu_.settings());
  switch (reply.request) {
    case menus::MenuRequest::none:
      break;
    case menus::MenuRequest::resume:
    case menus::MenuRequest::closed:
      play_.setPauseNotice(true);
      if (play_.session().paused()) play_.command({Command::Kind::togglePause});
      break;
    case menus::MenuRequest::restart:
      freshGame(true);
      break;
    case menus::MenuRequest::quitToMenu:
      freshGame(false);
      break;
    case menus::MenuRequest::board:
      // Over the paused game, which goes on when the player says so.
      if (hooks_.showBoard) {
        hooks_.showBoard();
        used(device_);
      }
      break;
    case menus::MenuRequest::leaveBoard:
      if (!hooks_.leaveBoard || !hooks_.boardLeft) {
        menu_.setLeaving(menus::Leaving::failed);  // not offered without them
        break;
      }
      leavingAsked_ = true;
      hooks_.leaveBoard();
      break;
  }
  play_.redraw();
}

bool Menus::boardEntries() const {
  const menus::Settings& now = settings_.current();
  return !now.board.empty() && now.boardSend && hooks_.showBoard;
}

bool Menus::startEntryClicked() {
  if (!boardEntries()) return false;
  if (menus::kBoardButton.contains(pointerX_, pointerY_)) {
    // The menu screen stands still under the panels, as under the options.
    if (!play_.session().paused()) play_.command({Command::Kind::togglePause});
    play_.setPauseNotice(false);
    boardFromStart_ = true;
    hooks_.showBoard();
    used(device_);
    play_.redraw();
    return true;
  }
  if (!menus::kDailyButton.contains(pointerX_, pointerY_)) return false;
  if (hooks_.dailySession) {
    freshGame(true, true);
  } else if (hooks_.askDaily && hooks_.dailyAnswer && hooks_.askDaily()) {
    // The menu screen stands still until the board's answer, as under the
    // options (the window waits for it the same way, at most a second).
    if (!play_.session().paused()) play_.command({Command::Kind::togglePause});
    play_.setPauseNotice(false);
    dailyAsked_ = true;
  } else {
    return false;
  }
  play_.redraw();
  return true;
}

void Menus::used(Device device) {
  device_ = device;
  if (hooks_.boardDevice && hooks_.boardOpen && hooks_.boardOpen()) hooks_.boardDevice(device);
}

void Menus::boardSteered() {
  play_.redraw();
  if (!boardFromStart_ || (hooks_.boardOpen && hooks_.boardOpen())) return;
  boardFromStart_ = false;
  play_.setPauseNotice(true);
  if (play_.session().paused()) play_.command({Command::Kind::togglePause});
}

void Menus::freshGame(bool pressStart, bool daily) {
  play_.setPauseNotice(true);
  const auto& make = daily ? hooks_.dailySession : hooks_.freshSession;
  startFresh(make ? make() : nullptr, pressStart);
}

void Menus::startFresh(std::unique_ptr<Session> fresh, bool pressStart) {
  if (!fresh) {
    // Nothing to start a game with: go on with this one.
    if (play_.session().paused()) play_.command({Command::Kind::togglePause});
    return;
  }
  begin(std::move(fresh));
  if (pressStart) {
    play_.input(Input::mouseMove((kStartButton.left + kStartButton.right) / 2,
                                 (kStartButton.top + kStartButton.bottom) / 2),
                Device::keyboard);
    play_.input(Input::click(), Device::keyboard);
  }
}

void Menus::begin(std::unique_ptr<Session> next) {
  remap_.forget();
  hitCue_.clear();
  swallowed_ = padButtons_;
  // The game under way is kept as it stands.
  play_.replaceSession(std::move(next));
  play_.startClock(TickClock::now());
}

void Menus::watch(std::unique_ptr<Session> replaying) {
  if (!replaying) return;
  if (menu_.isOpen()) menu_.close();
  boardFromStart_ = false;
  play_.setPauseNotice(true);
  begin(std::move(replaying));
  watching_ = true;
  play_.redraw();
}

void Menus::endWatch() {
  std::unique_ptr<Session> fresh = hooks_.sessionAfterWatch ? hooks_.sessionAfterWatch() : nullptr;
  if (!fresh) return;
  watching_ = false;
  begin(std::move(fresh));
  play_.redraw();
}

void Menus::changed(const menus::Settings& wanted) {
  if (wanted.muted != play_.muted()) play_.command({Command::Kind::toggleMute});
  settings_.change(wanted);
  menu_.setSettings(settings_.current());
  if (keep::Keeper* keeper = play_.keeper()) keeper->setPlayer(settings_.current().name);
  save();
  if (hooks_.apply) hooks_.apply(settings_.current());
}

void Menus::save() {
  unsaved_ = false;
  if (!store_) return;
  // Written over the file as it is now: what others keep there meanwhile
  // (the board's key) and lines edited by hand stay; the menus' settings
  // are this run's.
  menus::SettingsText now = store_->load();
  menus::Settings merged = now.settings;
  const menus::Settings& mine = settings_.kept();
  merged.volume = mine.volume;
  merged.muted = mine.muted;
  merged.fullscreen = mine.fullscreen;
  merged.scaleMode = mine.scaleMode;
  merged.keepGames = mine.keepGames;
  merged.hitCue = mine.hitCue;
  merged.name = mine.name;
  merged.windowWidth = mine.windowWidth;
  merged.windowHeight = mine.windowHeight;
  merged.bindings = mine.bindings;
  merged.boardSend = mine.boardSend;
  menus::KeptSettings file(std::move(now), {});
  file.change(merged);
  const std::string problem = store_->save(file.text());
  if (problem.empty()) {
    saveFailureSaid_ = false;
  } else if (!saveFailureSaid_ && hooks_.say) {
    saveFailureSaid_ = true;
    hooks_.say("the settings are not kept: " + problem);
  }
}

bool Menus::keyDown(KeyId key, Device device, bool repeat) {
  used(device);
  if (held()) return true;
  if (hooks_.boardOpen && hooks_.boardOpen()) {
    const std::pair<KeyId, menus::MenuCommand> steering[] = {
        {kKeyUp, menus::MenuCommand::up},
        {kKeyDown, menus::MenuCommand::down},
        {kKeyLeft, menus::MenuCommand::left},
        {kKeyRight, menus::MenuCommand::right},
        {menus::kKeyEnter, menus::MenuCommand::accept},
        {menus::kKeyEscape, menus::MenuCommand::back}};
    for (const auto& [steer, command] : steering) {
      if (key == steer && hooks_.boardCommand) hooks_.boardCommand(command);
    }
    boardSteered();
    return true;
  }
  if (menu_.isOpen()) {
    handle(menu_.key(key));
    return true;
  }
  const Session& session = play_.session();
  if (watching_) {
    // The watched game takes no input: Escape ends the watch, Enter too once it is over.
    if (!repeat && (key == menus::kKeyEscape || (key == menus::kKeyEnter && session.replayOver())))
      endWatch();
    else if (!repeat && remap_.down(settings_.current().bindings, key).pause)
      play_.command({Command::Kind::togglePause, device});
    return true;
  }
  if (key == menus::kKeyEscape) {
    if (session.replaying()) return false;
    if (!repeat) {
      if (session.game().GameState == gsMenu)
        openOptions();
      else
        openPause(device);
    }
    return true;
  }
  const menus::KeyRemap::Press press = remap_.down(settings_.current().bindings, key);
  if (press.pause) {
    if (repeat) return true;
    if (session.replaying())
      play_.command({Command::Kind::togglePause, device});
    else
      openPause(device);
    return true;
  }
  if (press.code) play_.input(Input::keyDown(*press.code), device);
  return true;
}

void Menus::keyUp(KeyId key) {
  if (const std::optional<int> code = remap_.up(key))
    play_.input(Input::keyUp(*code), Device::keyboard);
}

void Menus::text(std::string_view typed) {
  if (!menu_.isOpen()) return;
  handle(menu_.text(typed));
}

void Menus::pointerMove(int x, int y, Device device) {
  pointerX_ = x;
  pointerY_ = y;
  if (device == Device::touch) used(device);
  if (hooks_.boardOpen && hooks_.boardOpen()) {
    if (hooks_.boardPoint) hooks_.boardPoint(x, y);
    play_.redraw();
    return;
  }
  if (menu_.isOpen()) {
    const menus::Menu::Entry before = menu_.selected();
    menu_.pointerMove(x, y);
    if (menu_.selected() != before) play_.redraw();
    return;
  }
  play_.input(Input::mouseMove(x, y), device);
}

void Menus::click(Device device) {
  used(device);
  if (held()) return;
  // A click or a tap on a line of the board's panels watches its game;
  // elsewhere it closes them: a touch screen has no Escape.
  if (hooks_.boardOpen && hooks_.boardOpen()) {
    const bool onLine = hooks_.boardPoint && hooks_.boardPoint(pointerX_, pointerY_);
    if (hooks_.boardCommand)
      hooks_.boardCommand(onLine ? menus::MenuCommand::accept : menus::MenuCommand::back);
    boardSteered();
    return;
  }
  if (watching_) {
    if (play_.session().replayOver()) endWatch();
    return;
  }
  if (menu_.isOpen()) {
    handle(menu_.click(pointerX_, pointerY_));
    return;
  }
  const Session& session = play_.session();
  if (session.game().GameState == gsMenu && !session.replaying() && !session.paused() &&
      menus::kOptionsButton.contains(pointerX_, pointerY_)) {
    openOptions();
    return;
  }
  if (session.game().GameState == gsMenu && !session.replaying() && !session.paused() &&
      startEntryClicked())
    return;
  play_.input(Input::click(), device);
}

void Menus::pads(std::span<const PadState> pads) {
  if (held()) {
    // Nothing reaches the menu screen meanwhile; a button held through
    // counts once it is let go and pressed again.
    padButtons_.resize(pads.size());
    for (std::size_t i = 0; i < pads.size(); ++i) padButtons_[i] = pads[i].buttons;
    return;
  }
  // The board's panels and a watched game take the pads' presses: on the
  // panels the d-pad steers, A watches, any other button closes them; a
  // watched game ends with B (and A, once it is over).
  if ((hooks_.boardOpen && hooks_.boardOpen()) || watching_) {
    std::uint32_t pressed = 0;
    padButtons_.resize(pads.size());
    for (std::size_t i = 0; i < pads.size(); ++i) {
      const std::uint32_t now = pads[i].buttons & ~padButtons_[i];
      if (now != 0) used(pads[i].touch ? Device::touch : Device::pad);
      pressed |= now;
      padButtons_[i] = pads[i].buttons;
    }
    const auto bit = [](PadButton b) { return 1u << static_cast<int>(b); };
    if (watching_) {
      if ((pressed & (bit(PadButton::b) | bit(PadButton::back))) != 0 ||
          ((pressed & bit(PadButton::a)) != 0 && play_.session().replayOver()))
        endWatch();
      else if ((pressed & bit(PadButton::start)) != 0)
        play_.command({Command::Kind::togglePause, Device::pad});
      return;
    }
    if (pressed == 0 || !hooks_.boardCommand) return;
    const std::pair<PadButton, menus::MenuCommand> steering[] = {
        {PadButton::up, menus::MenuCommand::up},
        {PadButton::down, menus::MenuCommand::down},
        {PadButton::left, menus::MenuCommand::left},
        {PadButton::right, menus::MenuCommand::right},
        {PadButton::a, menus::MenuCommand::accept}};
    bool steered = false;
    for (const auto& [button, command] : steering) {
      if ((pressed & bit(button)) != 0) {
        hooks_.boardCommand(command);
        steered = true;
      }
    }
    if (!steered) hooks_.boardCommand(menus::MenuCommand::back);
    boardSteered();
    return;
  }
  const menus::Bindings& bindings = settings_.current().bindings;
  padButtons_.resize(pads.size());
  swallowed_.resize(pads.size());
  std::vector<PadState> standIns;
  std::vector<std::pair<PadButton, Device>> presses;
  standIns.reserve(pads.size());
  for (std::size_t i = 0; i < pads.size(); ++i) {
    PadState pad = pads[i];
    // A button held through a fresh game's start is let go before it counts.
    swallowed_[i] &= pad.buttons;
    pad.buttons &= ~swallowed_[i];
    const std::uint32_t pressed = pad.buttons & ~padButtons_[i];
    padButtons_[i] = pad.buttons;
    standIns.push_back(standIn(bindings, pad));
    for (int b = 0; b <= static_cast<int>(PadButton::right); ++b)
      if ((pressed >> b & 1u) != 0)
        presses.emplace_back(static_cast<PadButton>(b), pad.touch ? Device::touch : Device::pad);
  }
  // The Play first: a button that closes a menu is one pressed while paused,
  // spent, and never reaches the game as well.
  play_.pads(standIns);
  for (const auto& [button, device] : presses) {
    used(device);
    if (menu_.isOpen())
      handle(menu_.pad(button));
    else if (bindings.actionOfPad(button) == Action::pause) {
      if (play_.session().replaying())
        play_.command({Command::Kind::togglePause, device});
      else
        openPause(device);
    }
  }
}

void Menus::focusLost() {
  remap_.forget();
  if (held()) {
    // The pause menu comes over the fresh game once it is there.
    focusLostWhileHeld_ = true;
    return;
  }
  play_.command({Command::Kind::focusLost});
  if (!menu_.isOpen() && canPause() && play_.session().paused()) {
    menu_.openPause();
    play_.setPauseNotice(false);
    play_.redraw();
  }
}

void Menus::toggleMute() {
  play_.command({Command::Kind::toggleMute});
  menus::Settings wanted = settings_.current();
  wanted.muted = play_.muted();
  settings_.change(wanted);
  menu_.setSettings(settings_.current());
  save();
}

void Menus::fullscreenChanged(bool fullscreen) {
  if (settings_.current().fullscreen == fullscreen) return;
  menus::Settings wanted = settings_.current();
  wanted.fullscreen = fullscreen;
  settings_.change(wanted);
  menu_.setSettings(settings_.current());
  save();
}

void Menus::windowResized(int width, int height) {
  if (width <= 0 || height <= 0) return;
  menus::Settings wanted = settings_.current();
  if (wanted.windowWidth == width && wanted.windowHeight == height) return;
  wanted.windowWidth = width;
  wanted.windowHeight = height;
  settings_.change(wanted);
  menu_.setSettings(settings_.current());
  unsaved_ = true;  // a drag gives many sizes: the last is kept at the end
}

void Menus::advanced(const Advanced& result) {
  if (result.ticked) hitCue_.tick(play_.session().events());
  if (awaiting()) look();
}

bool Menus::look() {
  bool came = false;
  if (leavingAsked_) {
    if (const std::optional<bool> left = hooks_.boardLeft()) {
      leavingAsked_ = false;
      came = true;
      menu_.setLeaving(*left ? menus::Leaving::left : menus::Leaving::failed);
      if (*left) {
        // The board let the player go, and the link forgot the key: the
        // menus' copy follows, so that no later save brings either back.
        menus::Settings wanted = settings_.current();
        wanted.boardSend = false;
        wanted.boardKey.clear();
        changed(wanted);
      }
    }
  }
  if (dailyAsked_) {
    if (std::optional<std::unique_ptr<Session>> daily = hooks_.dailyAnswer()) {
      dailyAsked_ = false;
      came = true;
      play_.setPauseNotice(true);
      startFresh(std::move(*daily), true);
      if (focusLostWhileHeld_) {
        focusLostWhileHeld_ = false;
        focusLost();
      }
    }
  }
  if (came) play_.redraw();
  return came;
}

}  // namespace vendra::play
