// The browser host: starts the game on the picture pack the page fetched,
// runs the 15 ms clock, hands keys to the game and its picture to the page,
// replays a recorded game the page hands over, and shows every error in the
// page while the game goes on. The session does the rest.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "game/game.h"
#include "pack/picture_pack.h"
#include "replay/replay.h"
#include "session/controls.h"
#include "session/session.h"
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

struct Host {
  PictureLoader pictures;  // kept for every fresh game
  std::unique_ptr<Session> session;
  std::unique_ptr<Controls> controls;     // the session's pause, pads and touch
  PadState pads[kMaxPads];                // the page writes them, vendraPads reads
  bool timerRunning = false;              // a tick is scheduled (none while paused)
  Bytes replayText{nullptr, &std::free};  // the file a replaying session reads
  bool replayShown = false;               // its end was told to the page
  std::vector<std::uint8_t> rgba;         // the last picture, as the canvas takes it
  bool manualClock = false;
  bool ended = false;
  std::uint64_t ticks = 0;  // run since start, by every session
};

Host* host = nullptr;

void showError(const std::string& message) {
  pageShowError(message.c_str());
}

void present(const gfx::Bitmap& picture) {
  const std::size_t count = picture.pixels().size();
  host->rgba.resize(count * 4);
  std::uint8_t* out = host->rgba.data();
  for (const gfx::Colour c : picture.pixels()) {
    *out++ = static_cast<std::uint8_t>(c >> 16);
    *out++ = static_cast<std::uint8_t>(c >> 8);
    *out++ = static_cast<std::uint8_t>(c);
    *out++ = 255;
  }
  pagePresent(host->rgba.data(), picture.width(), picture.height());
}

// The picture of a tick, or of a pause, with the kept games' writing over it.
void show(const gfx::Bitmap& picture) {
  present(kept::overlay(*host->session, picture));
}

// Exit on the menu ends the game: no more ticks or keys, and the page says so.
// A replayed game that closes ends only the replay.
void endIfClosed() {
  if (!host->session->closed() || host->ended || host->session->replaying()) return;
  host->ended = true;
  emscripten_html5_remove_all_event_listeners();
  pageEnded();
}

// A new session with a game from `seed` in place of the current one, at its
// menu, its clock starting now.
void startSession(std::uint32_t seed) {
  if (host->session) kept::sessionEnds(*host->session);
  auto game = std::make_unique<Game>();
  game->FormCreate(seed, host->pictures);
  auto session = std::make_unique<Session>(std::move(game), showError);
  session->onPicture(show);
  kept::sessionStarted(*session, seed);
  session->startClock(TickClock::now() + kTickPeriod);
  host->controls = std::make_unique<Controls>(*session, show);
  host->session = std::move(session);
  host->replayText.reset();
  host->replayShown = false;
}

// After a tick: a replay that has just ended is told to the page.
void afterTick() {
  Session& session = *host->session;
  kept::afterTick(session);
  if (session.replaying() && session.replayOver() && !host->replayShown) {
    host->replayShown = true;
    const std::string_view outcome =
        session.replayFailure() ? "failed" : replay::outcomeName(session.player().outcome());
    pageReplayEnded(std::string(outcome).c_str(), session.replayDescription().c_str());
  }
  endIfClosed();
}

// Escape during a replay: back to a fresh game's menu.
void stopReplay() {
  const std::string line =
      host->session->replayOver()
          ? std::string()
          : "replay stopped at tick " + std::to_string(host->session->player().ticks());
  try {
    startSession(pageFreshSeed());
  } catch (const std::exception& error) {
    showError(std::string("a new game cannot start: ") + error.what());
  }
  pageReplayStopped(line.c_str());
}

// A tick ran: counted, and heard.
void ticked() {
  ++host->ticks;
  soundAfterTick(*host->session);
}

void tick() {
  if (host->session->paused()) return;
  if (host->session->tick()) ticked();
  afterTick();
}

void onTimer(void*);

void scheduleTick() {
  const Session& session = *host->session;
  const TickClock::time_point now = TickClock::now();
  // Nothing due while the clock stands (a replay over): look again a tick
  // later rather than at once.
  const int wait = session.due(now) || session.deadline() > now
                       ? millisecondsUntil(session.deadline(), now)
                       : static_cast<int>(kTickPeriod.count());
  host->timerRunning = true;
  emscripten_set_timeout(onTimer, wait, nullptr);
}

// While paused no tick is due: the timer stops, and starts again on resume.
void onTimer(void*) {
  host->timerRunning = false;
  if (host->ended) return;
  if (host->session->advance(TickClock::now())) ticked();
  afterTick();
  if (!host->ended && !host->session->paused()) scheduleTick();
}

// After the player's input: the game may have closed, or gone on after a pause.
void afterInput() {
  endIfClosed();
  if (!host->ended && !host->manualClock && !host->timerRunning && !host->session->paused())
    scheduleTick();
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void*) {
  if (takeSoundKey(type, event)) return EM_TRUE;  // M: the page's, also during a replay
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  const auto code = gameKeyCode(event->code, event->key, event->ctrlKey, event->altKey);
  // Departure: P and Pause pause the game (a replay too) and never reach it.
  if (code && isPauseKey(*code)) {
    if (down && !event->repeat) host->controls->togglePause(Device::keyboard);
    afterInput();
    return EM_TRUE;
  }
  if (host->session->replaying()) {  // the recording plays the game; only Escape is heard
    if (down && std::string_view(event->code) == "Escape") {
      stopReplay();
      afterInput();
      return EM_TRUE;
    }
    return keptFromThePage(event->code);
  }
  if (code) {
    // Auto-repeats too: the game acts on every key-down.
    host->controls->input(down ? Input::keyDown(*code) : Input::keyUp(*code), Device::keyboard);
    afterInput();
  }
  return keptFromThePage(event->code);
}

// Departure: the page out of sight or without the focus pauses the game
// until the player goes on, and keys held then are let go, as the
// desktop's window does, so that an arrow released elsewhere stops turning
// the plane.
EM_BOOL onBlur(int, const EmscriptenFocusEvent* event, void*) {
  // An element of the page giving up the focus (a button, the file
  // chooser's input) only lets the keys go; the window's blur pauses.
  if (std::string_view(event->nodeName) == "#window")
    host->controls->focusLost();
  else
    host->controls->keysLost();
  afterInput();
  return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (event->hidden) {
    host->controls->focusLost();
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
    web::kept::setPictures(host->pictures);
    web::startSession(seed);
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
  if (!host->manualClock) web::scheduleTick();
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
    web::startSession(seed);
    host->session->replay(std::make_unique<replay::Reader>(view, name));
    web::kept::replayStarted(*host->session, name);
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
  if (vendra::web::host && !vendra::web::host->ended)
    vendra::web::kept::sessionEnds(*vendra::web::host->session);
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
  host->controls->input(vendra::Input::mouseMove(x, y), touch ? Device::touch : Device::keyboard);
  vendra::web::afterInput();
}

// A click, or a tap; while paused it goes on instead.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraClick(int touch) {
  using vendra::Device;
  if (!host || host->ended) return;
  host->controls->input(vendra::Input::click(), touch ? Device::touch : Device::keyboard);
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
  host->controls->pads(
      {host->pads, static_cast<std::size_t>(std::clamp(count, 0, vendra::web::kMaxPads))});
  vendra::web::afterInput();
}

// Paused (the page shows it on its pause control).
extern "C" EMSCRIPTEN_KEEPALIVE int vendraPaused() {
  return host && host->session->paused() ? 1 : 0;
}

// The arrows a stick (or a finger on the page's d-pad, from its centre, 1
// at its rim) points at: Up 1, Down 2, Left 4, Right 8.
extern "C" EMSCRIPTEN_KEEPALIVE int vendraStickArrows(float x, float y) {
  return static_cast<int>(vendra::stickArrows(x, y));
}

// One tick now, whatever the clock (none while paused); for tests.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraTick() {
  if (!host || host->ended) return;
  vendra::web::tick();
}

// Ticks run since start, and a few of the game's fields, for tests and the
// page's own figures.
extern "C" EMSCRIPTEN_KEEPALIVE double vendraTickCount() {
  return host ? static_cast<double>(host->ticks) : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int vendraGameState() {
  return host ? host->session->game().GameState : -1;
}
extern "C" EMSCRIPTEN_KEEPALIVE int vendraScore() {
  return host ? host->session->game().Score : 0;
}
// The held arrows as bits: Up 1, Down 2, Left 4, Right 8.
extern "C" EMSCRIPTEN_KEEPALIVE int vendraHeldArrows() {
  if (!host) return 0;
  const vendra::Game& g = host->session->game();
  return (g.UpHeld ? 1 : 0) | (g.DownHeld ? 2 : 0) | (g.LeftHeld ? 4 : 0) | (g.RightHeld ? 8 : 0);
}
