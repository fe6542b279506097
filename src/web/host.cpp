// The browser host: starts the game on the picture pack the page fetched,
// runs the 15 ms clock, hands keys to the game and its picture to the page,
// replays a recorded game the page hands over, and shows every error in the
// page while the game goes on.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "game/game.h"
#include "pack/picture_pack.h"
#include "replay/replay.h"
#include "web/keys.h"
#include "web/tick_schedule.h"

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

// A recorded game being played back: the keys and the pointer do not reach
// the game meanwhile. Once over, its last picture stays until Escape.
struct Replaying {
  replay::Replay replay;
  std::unique_ptr<replay::Player> player;  // plays `replay` onto the host's game
  bool over = false;
};

struct Host {
  PictureLoader pictures;  // kept for every fresh game
  std::unique_ptr<Game> game;
  std::unique_ptr<Replaying> replaying;  // ends before `game` is replaced
  std::vector<std::uint8_t> rgba;        // the last picture, as the canvas takes it
  std::set<int> heldKeys;
  bool manualClock = false;
  bool ended = false;
  double deadline = 0;
  std::uint64_t ticks = 0;
};

Host* host = nullptr;

void showError(const std::string& message) {
  pageShowError(message.c_str());
}

// Runs one handler or tick; an error is shown and the game goes on.
template <typename Action>
void guarded(Action&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    showError(error.what());
  } catch (...) {
    showError("an unknown error occurred");
  }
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

// Exit on the menu ends the game: no more ticks or keys, and the page says so.
// A replayed game that closes ends only the replay.
void endIfClosed() {
  if (!host->game->Closed || host->ended || host->replaying) return;
  host->ended = true;
  emscripten_html5_remove_all_event_listeners();
  pageEnded();
}

// A new game with `seed` in place of the current one, at its menu.
void startGame(std::uint32_t seed) {
  auto game = std::make_unique<Game>();
  game->FormCreate(seed, host->pictures);
  game->OnPresent = present;
  host->replaying.reset();
  host->game = std::move(game);
  host->heldKeys.clear();
}

const char* outcomeName(replay::Player::Outcome outcome) {
  switch (outcome) {
    case replay::Player::Outcome::playing:
      return "playing";
    case replay::Player::Outcome::finished:
      return "finished";
    case replay::Player::Outcome::cutShort:
      return "cut_short";
    case replay::Player::Outcome::closed:
      return "closed";
    case replay::Player::Outcome::mismatch:
      break;
  }
  return "mismatch";
}

void stepReplay() {
  Replaying& replaying = *host->replaying;
  if (replaying.over) return;
  const std::uint32_t before = replaying.player->ticks();
  bool more = false;
  guarded([&] { more = replaying.player->step(); });
  host->ticks += replaying.player->ticks() - before;
  if (more) return;
  replaying.over = true;
  pageReplayEnded(outcomeName(replaying.player->outcome()),
                  replay::describeOutcome(*replaying.player).c_str());
}

// Escape during a replay: back to a fresh game's menu.
void stopReplay() {
  const std::string line =
      host->replaying->over
          ? std::string()
          : "replay stopped at tick " + std::to_string(host->replaying->player->ticks());
  guarded([] { startGame(pageFreshSeed()); });
  pageReplayStopped(line.c_str());
}

void tick() {
  if (host->replaying) {
    stepReplay();
    return;
  }
  guarded([] { host->game->Timer1Timer(); });
  ++host->ticks;
  endIfClosed();
}

void onTimer(void*);

void scheduleTick(double now) {
  emscripten_set_timeout(onTimer, std::ceil(host->deadline - now), nullptr);
}

void onTimer(void*) {
  if (host->ended) return;
  if (emscripten_get_now() >= host->deadline) {
    tick();
    if (host->ended) return;
    host->deadline = nextTickAt(host->deadline, emscripten_get_now());
  }
  scheduleTick(emscripten_get_now());
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void*) {
  if (host->replaying) {  // the recording plays the game; only Escape is heard
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && std::string_view(event->code) == "Escape") {
      stopReplay();
      return EM_TRUE;
    }
    return keptFromThePage(event->code);
  }
  if (const auto code = gameKeyCode(event->code, event->key, event->ctrlKey, event->altKey)) {
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {  // auto-repeats too: the game acts on every one
      host->heldKeys.insert(*code);
      guarded([&] { host->game->FormKeyDown(*code); });
    } else {
      host->heldKeys.erase(*code);
      guarded([&] { host->game->FormKeyUp(*code); });
    }
    endIfClosed();
  }
  return keptFromThePage(event->code);
}

// Keys held while the page loses the focus are let go, as the desktop's
// window does, so that an arrow released elsewhere stops turning the plane.
EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
  const std::set<int> held = std::move(host->heldKeys);
  host->heldKeys.clear();
  for (const int code : held) guarded([&] { host->game->FormKeyUp(code); });
  endIfClosed();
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
  auto started = std::make_unique<web::Host>();
  try {
    const std::string name = std::string(web::kPictureFolder) + "/" + pack::kPackFile;
    started->pictures = pack::packLoader(
        pack::readPack({pack, static_cast<std::size_t>(size)}, name), web::kPictureFolder);
    started->game = std::make_unique<Game>();
    started->game->FormCreate(seed, started->pictures);
  } catch (const std::exception& error) {
    web::showError(std::string("the game cannot start: ") + error.what());
    return 0;
  }
  host = started.release();
  host->manualClock = manualClock != 0;
  host->game->OnPresent = web::present;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, web::onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, web::onKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, web::onBlur);
  if (!host->manualClock) {
    host->deadline = emscripten_get_now() + web::kTickMilliseconds;
    web::scheduleTick(emscripten_get_now());
  }
  return 1;
}

// A replay file's bytes (taken over and freed here) and its name: a fresh
// game with the file's seed plays it on the clock. A bad file is shown as an
// error and the running game goes on.
extern "C" EMSCRIPTEN_KEEPALIVE int vendraReplay(char* text, int size, const char* name) {
  using namespace vendra;
  std::unique_ptr<char, decltype(&std::free)> bytes(text, &std::free);
  if (!host || host->ended) return 0;
  auto replaying = std::make_unique<web::Replaying>();
  try {
    replaying->replay = replay::parseReplay({text, static_cast<std::size_t>(size)}, name);
  } catch (const replay::ReplayError& error) {
    web::showError(error.what());
    return 0;
  } catch (const std::bad_alloc&) {
    web::showError(std::string(name) + ": too large to replay in this page");
    return 0;
  }
  bytes.reset();
  try {
    web::startGame(replaying->replay.seed);
  } catch (const std::exception& error) {
    web::showError(std::string("the replay cannot start: ") + error.what());
    return 0;
  }
  replaying->player =
      std::make_unique<replay::Player>(*host->game, replaying->replay, web::showError);
  host->replaying = std::move(replaying);
  pageReplayStarted(name);
  return 1;
}

// The largest replay file the page reads.
extern "C" EMSCRIPTEN_KEEPALIVE double vendraReplayMaxFileSize() {
  return static_cast<double>(vendra::replay::kMaxFileSize);
}

// The pointer over the picture, in picture pixels (the page undoes its scale).
extern "C" EMSCRIPTEN_KEEPALIVE void vendraMouseMove(int x, int y) {
  if (!host || host->ended || host->replaying) return;
  vendra::web::guarded([&] { host->game->PaintBox1MouseMove(x, y); });
  vendra::web::endIfClosed();
}

extern "C" EMSCRIPTEN_KEEPALIVE void vendraClick() {
  if (!host || host->ended || host->replaying) return;
  vendra::web::guarded([] { host->game->PaintBox1Click(); });
  vendra::web::endIfClosed();
}

// One tick now, whatever the clock; for tests.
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
  return host ? host->game->GameState : -1;
}
extern "C" EMSCRIPTEN_KEEPALIVE int vendraScore() {
  return host ? host->game->Score : 0;
}
// The held arrows as bits: Up 1, Down 2, Left 4, Right 8.
extern "C" EMSCRIPTEN_KEEPALIVE int vendraHeldArrows() {
  if (!host) return 0;
  const vendra::Game& g = *host->game;
  return (g.UpHeld ? 1 : 0) | (g.DownHeld ? 2 : 0) | (g.LeftHeld ? 4 : 0) | (g.RightHeld ? 8 : 0);
}
