// The browser host: starts the game on the picture pack the page fetched,
// runs the 15 ms clock, hands keys, the pointer and the pads to Play, fills
// its ports (the canvas, the page's audio, IndexedDB through the page),
// replays a recorded game the page hands over, and shows every error in the
// page while the game goes on.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "keep/check.h"
#include "menus/settings.h"
#include "pack/picture_pack.h"
#include "play/menus.h"
#include "play/play.h"
#include "replay/replay.h"
#include "session/controls.h"
#include "session/session.h"
#include "web/board.h"
#include "web/kept_games.h"
#include "web/keys.h"
#include "web/sound.h"

// What the page provides (page_library.js).
extern "C" {
void pagePresent(const std::uint8_t* rgba, int width, int height);
void pageShowError(const char* message);
void pageEnded();
std::uint32_t pageFreshSeed();
void pageReplayStarted(const char* name);
void pageReplayEnded(const char* outcome, const char* line);
void pageReplayStopped(const char* line);
void pageSetVolume(int percent);
void pageSetFullscreen(int on);
void pageSetScaleMode(int whole);
}

namespace vendra::web {

namespace {

// Where the page fetches the pictures from, for the messages.
constexpr const char* kPictureFolder = "Data";

using Bytes = std::unique_ptr<char, decltype(&std::free)>;

// The most pads (the touch controls among them) the page hands over at once.
constexpr int kMaxPads = 16;
// The page writes PadState records itself: buttons, stick x and y, touch.
static_assert(sizeof(PadState) == 16 && offsetof(PadState, stickX) == 4 &&
              offsetof(PadState, stickY) == 8 && offsetof(PadState, touch) == 12);

void showError(const std::string& message) {
  pageShowError(message.c_str());
}

// The canvas: the picture as RGBA bytes.
class Canvas : public play::Screen {
 public:
  void show(const gfx::Bitmap& picture) override {
    const std::size_t count = picture.pixels().size();
    rgba_.resize(count * 4);
    std::uint8_t* out = rgba_.data();
    for (const gfx::Colour c : picture.pixels()) {
      *out++ = static_cast<std::uint8_t>(c >> 16);
      *out++ = static_cast<std::uint8_t>(c >> 8);
      *out++ = static_cast<std::uint8_t>(c);
      *out++ = 255;
    }
    pagePresent(rgba_.data(), picture.width(), picture.height());
  }

 private:
  std::vector<std::uint8_t> rgba_;  // the last picture, as the canvas takes it
};

// What the keeper has to say: a game that could not be kept in the page,
// what it found (a stored game that does not replay, also listed as such)
// in the console's log.
void sayKept(keep::Tell kind, const std::string& message) {
  if (kind == keep::Tell::failure) {
    showError("kept games: " + message);
  } else {
    std::printf("Vendra: %s\n", message.c_str());
    std::fflush(stdout);
  }
}

// The settings in the page's storage, as the desktop keeps them in its file.
// clang-format off
EM_JS(char*, pageSettingsText, (), {
  let text = null;
  try { text = localStorage.getItem("vendra.settings"); } catch (e) {}
  return text === null ? 0 : allocateUTF8(text);
});
EM_JS(int, pageKeepSettings, (const char* text), {
  try { localStorage.setItem("vendra.settings", UTF8ToString(text)); return 1; } catch (e) { return 0; }
});
// clang-format on

class PageSettings : public play::SettingsStore {
 public:
  menus::SettingsText load() override {
    std::unique_ptr<char, decltype(&std::free)> text(pageSettingsText(), &std::free);
    // Before any settings were kept, M's choice the page remembered holds.
    if (!text) return menus::readSettings(soundMutedAtStart() ? "muted = true\n" : "", "settings");
    return menus::readSettings(text.get(), "the page's settings");
  }
  std::string save(const std::string& text) override {
    return pageKeepSettings(text.c_str()) ? std::string() : "the page's storage refuses them";
  }
};

struct Host {
  PictureLoader pictures;  // kept for every fresh game
  Canvas canvas;
  PageSpeaker speaker;
  std::unique_ptr<play::Play> play;
  PageSettings settings;
  std::unique_ptr<play::Menus> menus;     // on `play`, from its start
  PadState pads[kMaxPads];                // the page writes them, vendraPads reads
  bool timerRunning = false;              // a look at the clock is scheduled
  Bytes replayText{nullptr, &std::free};  // the file a replaying session reads
  std::string watchNext;                  // a kept game the next replay is of
  bool freshAsked = false;                // a watch stopped: the fresh game's session asked
  std::string stoppedLine;                // and what the page says once it is in
  bool manualClock = false;
  bool ended = false;
  std::uint64_t ticks = 0;  // run since start, by every session
};

Host* host = nullptr;
// The page's setting, which may come before the game starts.
bool keepGamesOn = true;

Session& session() {
  return host->play->session();
}

// Exit on the menu ends the game: no more ticks or keys, and the page says so.
// A replayed game that closes ends only the replay.
void endIfClosed() {
  if (!session().closed() || host->ended || session().replaying()) return;
  host->ended = true;
  emscripten_html5_remove_all_event_listeners();
  pageEnded();
}

// A fresh session with a game from `seed`, at its menu, recorded from its
// start whether keeping is on or not, so that the setting turned on keeps
// the game being played.
std::unique_ptr<Session> freshSession(std::uint32_t seed) {
  auto game = std::make_unique<Game>();
  game->FormCreate(seed, host->pictures);
  auto session = std::make_unique<Session>(std::move(game), showError);
  session->record(VENDRA_VERSION, seed);
  return session;
}

// `next` in place of the current session (a game under way is kept first),
// its clock starting now; the first one starts Play.
void install(std::unique_ptr<Session> next, std::uint32_t seed) {
  next->startClock(TickClock::now() + kTickPeriod);
  if (host->play) {
    host->play->replaceSession(std::move(next));
  } else {
    play::Options options;
    options.muted = soundMutedAtStart();
    options.replayEndNotice = false;  // the page says it in its own line
    keep::Keeper::Options keeping(std::to_string(seed % 1000000));
    keeping.runOn = keep::kRunOnTicks;  // watching it shows the game-over screen
    options.keep = play::Options::Keep{host->pictures, sayKept, std::move(keeping)};
    options.keep->checkOwnGamesAtEnd = false;
    host->play = std::make_unique<play::Play>(
        std::move(next), play::Ports{host->canvas, host->speaker, &boardOrPageStore()}, options);
    host->play->keeper()->setOn(keepGamesOn);
    boardAttach(*host->play);
  }
  host->replayText.reset();
}

void schedule();

// The menus on the Play just made: the settings from the page's storage;
// Restart and Quit to menu start a fresh game, as the page's start does.
void startMenus() {
  play::MenuHooks hooks;
  hooks.say = [](const std::string& message) {
    std::printf("Vendra: %s\n", message.c_str());
    std::fflush(stdout);
  };
  hooks.freshSession = []() -> std::unique_ptr<Session> {
    if (session().replaying()) return nullptr;
    return freshSession(boardFreshSeed(pageFreshSeed()));
  };
  hooks.showBoard = [] {
    boardShowPanels();
    schedule();
  };
  hooks.boardOpen = [] { return boardPanelsOpen(); };
  hooks.boardCommand = [](menus::MenuCommand command) { boardPanelCommand(command); };
  hooks.boardPoint = [](int x, int y) { return boardPanelPoint(x, y); };
  hooks.boardDevice = [](Device device) { boardPanelDevice(device); };
  // Leaving the board and the day's challenge: asked, and the answers taken
  // at the next looks, since the page cannot wait.
  hooks.leaveBoard = [] {
    boardLeave();
    schedule();
  };
  hooks.boardLeft = [] { return boardTakeLeaveAnswer(); };
  hooks.askDaily = [] {
    const bool asked = boardAskDaily();
    if (asked) schedule();
    return asked;
  };
  hooks.dailyAnswer = []() -> std::optional<std::unique_ptr<Session>> {
    const DailyAnswer answer = boardDailyAnswer();
    if (!answer.came) return std::nullopt;
    if (!answer.seed) return std::unique_ptr<Session>();
    return freshSession(*answer.seed);
  };
  // The page's own buttons change fullscreen and the picture too: only an
  // entry the options changed is handed on, so that another change there
  // never undoes the buttons' choice.
  static menus::Settings applied;
  hooks.apply = [](const menus::Settings& now) {
    boardSend(now.boardSend);
    keepGamesOn = now.keepGames;
    host->play->keeper()->setOn(now.keepGames);
    if (now.volume != applied.volume) pageSetVolume(now.volume);
    if (now.fullscreen != applied.fullscreen) pageSetFullscreen(now.fullscreen ? 1 : 0);
    if (now.scaleMode != applied.scaleMode)
      pageSetScaleMode(now.scaleMode == menus::ScaleMode::whole ? 1 : 0);
    applied = now;
  };
  menus::KeptSettings kept = play::loadSettings(&host->settings, {}, hooks.say);
  kept.change([&] {
    menus::Settings now = kept.current();
    now.keepGames = keepGamesOn;  // the page's own setting, which may come first
    return now;
  }());
  applied = kept.current();
  pageSetVolume(applied.volume);  // the kept volume from the start
  host->menus = std::make_unique<play::Menus>(*host->play, &host->settings, std::move(kept), hooks);
}

// After a look at the clock: a replay that has just ended is told to the page.
void afterTick(const play::Advanced& advanced) {
  if (advanced.ticked) ++host->ticks;
  host->menus->advanced(advanced);
  if (advanced.replayEnded) {
    const std::string_view outcome =
        session().replayFailure() ? "failed" : replay::outcomeName(session().player().outcome());
    pageReplayEnded(std::string(outcome).c_str(), session().replayDescription().c_str());
  }
  endIfClosed();
}

// The fresh game after a watched one, once its board session is settled
// (asked ahead, or asked anew: at most a second, the replay standing still).
void freshAfterWatch() {
  const double board = boardSessionSeed();
  if (board == -2) return;
  host->freshAsked = false;
  try {
    const std::uint32_t seed = board >= 0 ? static_cast<std::uint32_t>(board) : pageFreshSeed();
    install(freshSession(seed), seed);
  } catch (const std::exception& error) {
    showError(std::string("a new game cannot start: ") + error.what());
  }
  pageReplayStopped(host->stoppedLine.c_str());
}

// Escape during a replay: back to a fresh game's menu.
void stopReplay() {
  if (host->freshAsked) return;
  host->stoppedLine = session().replayOver()
                          ? std::string()
                          : "replay stopped at tick " + std::to_string(session().player().ticks());
  boardBeginFresh();
  host->freshAsked = true;
  freshAfterWatch();
}

void onTimer(void*);

// The next look at the clock, when Play asks for one: none while paused
// with nothing to take off the picture (the player's input starts it
// again); a tick later while the clock stands (a replay over).
void schedule() {
  if (host->ended || host->manualClock || host->timerRunning) return;
  const std::optional<TickClock::time_point> wake = host->play->wakeAt();
  // The board's panels over a paused game show what comes, a fresh game's
  // session is waited for, and the menus may wait for the board's answer:
  // a look now and then.
  const bool panels =
      boardPanelsOpen() || host->freshAsked || (host->menus && host->menus->awaiting());
  if (!wake && session().paused() && !panels) return;
  int wait =
      wake ? millisecondsUntil(*wake, TickClock::now()) : static_cast<int>(kTickPeriod.count());
  if (panels) wait = std::min(wait, 100);
  host->timerRunning = true;
  emscripten_set_timeout(onTimer, wait, nullptr);
}

void onTimer(void*) {
  host->timerRunning = false;
  if (host->ended) return;
  if (host->freshAsked) {
    boardFrame();
    freshAfterWatch();
    schedule();
    return;
  }
  afterTick(host->play->advance(TickClock::now()));
  boardFrame();
  if (host->menus) host->menus->look();
  if (boardPanelsOpen()) host->play->redraw();
  schedule();
}

// After the player's input: the game may have closed, or gone on after a pause.
void afterInput() {
  endIfClosed();
  schedule();
}

void command(play::Command::Kind kind) {
  host->play->command({kind, Device::keyboard});
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void*) {
  // M: the page's, also during a replay.
  if (bool toggle = false; isSoundKey(type, event, toggle)) {
    if (toggle) host->menus->toggleMute();
    afterInput();
    return EM_TRUE;
  }
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (session().replaying() && down && std::string_view(event->code) == "Escape") {
    stopReplay();  // the recording plays the game; Escape ends it
    afterInput();
    return EM_TRUE;
  }
  // The name typed in the options: the characters, as the layout makes them.
  if (down && host->menus->menu().editingName() && std::string_view(event->key).size() == 1) {
    host->menus->text(event->key);
    afterInput();
    return EM_TRUE;
  }
  // Each key's own code; the menus turn it into the game's (the player's
  // choice of keys), or into the pause menu. Auto-repeats too: the game
  // acts on every key-down.
  if (const auto code = gameKeyCode(event->code, event->key, event->ctrlKey, event->altKey)) {
    if (down)
      host->menus->keyDown(*code, Device::keyboard, event->repeat != 0);
    else
      host->menus->keyUp(*code);
    afterInput();
  }
  return keptFromThePage(event->code) || host->menus->menuOpen();
}

// Departure: the page out of sight or without the focus pauses the game
// until the player goes on, and keys held then are let go, as the
// desktop's window does, so that an arrow released elsewhere stops turning
// the plane.
EM_BOOL onBlur(int, const EmscriptenFocusEvent* event, void*) {
  // An element of the page giving up the focus (a button, the file
  // chooser's input) only lets the keys go; the window's blur pauses.
  if (std::string_view(event->nodeName) == "#window")
    host->menus->focusLost();
  else
    command(play::Command::Kind::keysLost);
  afterInput();
  return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  // Nothing is asked of the board while the page is out of sight.
  boardHidden(event->hidden);
  if (event->hidden) {
    host->menus->focusLost();
    afterInput();
  }
  return EM_FALSE;
}

}  // namespace

}  // namespace vendra::web

using vendra::web::host;

// Starts the game on the pack's bytes (taken over and freed here) with the
// seed; the page's own clock ticks it unless `manualClock`, when only
// vendraTick does (for tests that need an exact number of ticks).
extern "C" EMSCRIPTEN_KEEPALIVE int vendraStart(std::uint8_t* pack, int size, std::uint32_t seed,
                                                int manualClock) {
  using namespace vendra;
  std::unique_ptr<std::uint8_t, decltype(&std::free)> bytes(pack, &std::free);
  if (host) return 0;
  host = new web::Host();
  try {
    const std::string name = std::string(web::kPictureFolder) + "/" + pack::kPackFile;
    host->pictures = pack::packLoader(pack::readPack({pack, static_cast<std::size_t>(size)}, name),
                                      web::kPictureFolder);
    web::install(web::freshSession(seed), seed);
    web::startMenus();
    web::loadSounds();
  } catch (const std::exception& error) {
    delete host;
    host = nullptr;
    web::showError(std::string("the game cannot start: ") + error.what());
    return 0;
  }
  host->manualClock = manualClock != 0;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, web::onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, web::onKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, web::onBlur);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, web::onVisibility);
  web::schedule();
  return 1;
}

// A replay file's bytes (taken over and freed when it is done) and its
// name: checked whole, then a fresh game with the file's seed plays it on
// the clock. A bad file is shown as an error and the running game goes on.
extern "C" EMSCRIPTEN_KEEPALIVE int vendraReplay(char* text, int size, const char* name) {
  using namespace vendra;
  web::Bytes bytes(text, &std::free);
  if (!host || host->ended) return 0;
  const std::string_view view(text, static_cast<std::size_t>(size));
  std::uint32_t seed = 0;
  try {
    replay::Reader check(view, name);
    check.drain();
    seed = check.header().seed;
  } catch (const replay::ReplayError& error) {
    web::showError(error.what());
    return 0;
  } catch (const std::bad_alloc&) {
    web::showError(std::string(name) + ": too large to replay in this page");
    return 0;
  }
  try {
    std::unique_ptr<Session> session = web::freshSession(seed);
    session->replay(std::make_unique<replay::Reader>(view, name));
    // A kept game asked to be watched starts shortly before its Start click.
    if (name == host->watchNext)
      if (const auto start = host->play->keeper()->startTick(name))
        keep::runLeadIn(*session, keep::watchFrom(*start));
    host->watchNext.clear();
    host->freshAsked = false;  // this replay in place of the fresh game
    web::boardWatching();
    web::install(std::move(session), seed);
    host->replayText = std::move(bytes);
  } catch (const std::exception& error) {
    web::showError(std::string("the replay cannot start: ") + error.what());
    return 0;
  }
  pageReplayStarted(name);
  web::afterInput();
  return 1;
}

// The page is being left (closed, reloaded, another address): a game under
// way is kept as it stands.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraPageLeft() {
  if (host && !host->ended) host->play->end();
}

// The page's Stop beside a replay's line, as Escape: back to a fresh
// game's menu (a touch screen has no Escape).
extern "C" EMSCRIPTEN_KEEPALIVE void vendraStopReplay() {
  if (!vendra::web::host || vendra::web::host->ended || !vendra::web::session().replaying()) return;
  vendra::web::stopReplay();
  vendra::web::afterInput();
}

// The largest replay file the page reads.
extern "C" EMSCRIPTEN_KEEPALIVE double vendraReplayMaxFileSize() {
  return static_cast<double>(vendra::replay::kMaxFileSize);
}

// The pointer over the picture, in picture pixels (the page undoes its
// scale); `touch` when a finger put it there.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraMouseMove(int x, int y, int touch) {
  using vendra::Device;
  if (!host || host->ended) return;
  host->menus->pointerMove(x, y, touch ? Device::touch : Device::keyboard);
  vendra::web::afterInput();
}

// A click, or a tap; while paused it goes on instead.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraClick(int touch) {
  using vendra::Device;
  if (!host || host->ended) return;
  host->menus->click(touch ? Device::touch : Device::keyboard);
  vendra::web::afterInput();
}

// Where the page writes the pads' states (the touch controls among them)
// before it calls vendraPads: PadState records of 16 bytes each.
extern "C" EMSCRIPTEN_KEEPALIVE vendra::PadState* vendraPadStates() {
  return host ? host->pads : nullptr;
}
extern "C" EMSCRIPTEN_KEEPALIVE int vendraMaxPads() {
  return vendra::web::kMaxPads;
}

// The first `count` pads written, as they stand now.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraPads(int count) {
  if (!host || host->ended) return;
  host->menus->pads(
      {host->pads, static_cast<std::size_t>(std::clamp(count, 0, vendra::web::kMaxPads))});
  vendra::web::afterInput();
}

// Paused (the page shows it on its pause control).
extern "C" EMSCRIPTEN_KEEPALIVE int vendraPaused() {
  return host && vendra::web::session().paused() ? 1 : 0;
}

// How the page writes PadState records and names the buttons' bits and the
// arrows', as JSON: {"bytes", "stickX", "stickY", "touch", "buttons": {"a":
// 0, ...}, "arrows": {"up": 1, ...}}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vendraPadLayout() {
  using vendra::PadButton;
  static const std::string layout = [] {
    const std::pair<const char*, PadButton> buttons[] = {
        {"a", PadButton::a},        {"b", PadButton::b},       {"x", PadButton::x},
        {"y", PadButton::y},        {"back", PadButton::back}, {"start", PadButton::start},
        {"up", PadButton::up},      {"down", PadButton::down}, {"left", PadButton::left},
        {"right", PadButton::right}};
    const std::pair<const char*, unsigned> arrows[] = {{"up", vendra::kArrowUp},
                                                       {"down", vendra::kArrowDown},
                                                       {"left", vendra::kArrowLeft},
                                                       {"right", vendra::kArrowRight}};
    std::string json = "{\"bytes\":" + std::to_string(sizeof(vendra::PadState)) +
                       ",\"stickX\":" + std::to_string(offsetof(vendra::PadState, stickX)) +
                       ",\"stickY\":" + std::to_string(offsetof(vendra::PadState, stickY)) +
                       ",\"touch\":" + std::to_string(offsetof(vendra::PadState, touch)) +
                       ",\"buttons\":{";
    for (const auto& [name, button] : buttons)
      json += std::string(json.back() == '{' ? "" : ",") + "\"" + name +
              "\":" + std::to_string(static_cast<int>(button));
    json += "},\"arrows\":{";
    for (const auto& [name, bit] : arrows)
      json +=
          std::string(json.back() == '{' ? "" : ",") + "\"" + name + "\":" + std::to_string(bit);
    return json + "}}";
  }();
  return layout.c_str();
}

// The page's sound button: as M.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraToggleSound() {
  if (!host || host->ended) return;
  host->menus->toggleMute();
  vendra::web::afterInput();
}

// The arrows a stick (or a finger on the page's d-pad, from its centre, 1
// at its rim) points at: Up 1, Down 2, Left 4, Right 8.
extern "C" EMSCRIPTEN_KEEPALIVE int vendraStickArrows(float x, float y) {
  return static_cast<int>(vendra::stickArrows(x, y));
}

// One tick now, whatever the clock (none while paused); for tests.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraTick() {
  if (!host || host->ended) return;
  if (host->freshAsked) return vendra::web::freshAfterWatch();
  vendra::web::afterTick(host->play->tick());
}

// Ticks run since start, and a few of the game's fields, for tests and the
// page's own figures.
extern "C" EMSCRIPTEN_KEEPALIVE double vendraTickCount() {
  return host ? static_cast<double>(host->ticks) : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int vendraGameState() {
  return host ? vendra::web::session().game().GameState : -1;
}
extern "C" EMSCRIPTEN_KEEPALIVE int vendraScore() {
  return host ? vendra::web::session().game().Score : 0;
}
// The held arrows as bits: Up 1, Down 2, Left 4, Right 8.
extern "C" EMSCRIPTEN_KEEPALIVE int vendraHeldArrows() {
  if (!host) return 0;
  const vendra::Game& g = vendra::web::session().game();
  return (g.UpHeld ? 1 : 0) | (g.DownHeld ? 2 : 0) | (g.LeftHeld ? 4 : 0) | (g.RightHeld ? 8 : 0);
}

// ---- kept games: what the page's panel asks ----------------------------------

// The player deleted a kept game in the page (the page's storage did).
extern "C" EMSCRIPTEN_KEEPALIVE void vendraKeptForget(const char* name) {
  if (host && host->play) host->play->keeper()->forget(name);
}

// Keeping on or off (the page's setting): the game being played too, since
// the session is always recorded.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraKeepGames(int on) {
  vendra::web::keepGamesOn = on != 0;
  if (host && host->play) host->play->keeper()->setOn(on != 0);
}

// The next replay is the kept game `name`: it starts shortly before its
// Start click.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraKeptWatchNext(const char* name) {
  if (host) host->watchNext = name;
}
