// The program's entry: load the game, open the window, run the clock.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/errors.h"
#include "app/host.h"
#include "app/options.h"
#include "app/recording_file.h"
#include "app/tick_clock.h"
#include "app/x11_errors.h"
#include "game/game.h"
#include "pictures/data_folder.h"
#include "pictures/picture_folder.h"
#include "replay/replay.h"

namespace {

// The game's generator is seeded from the clock here: the core never reads one.
std::uint32_t clockSeed() {
  const auto ticks = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

// Sets an environment variable until the object goes, then puts back what
// was there.
class TemporaryEnvironment {
 public:
  TemporaryEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~TemporaryEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  TemporaryEnvironment(const TemporaryEnvironment&) = delete;
  TemporaryEnvironment& operator=(const TemporaryEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Starts SDL's video on a real display; false when there is none (SDL would
// otherwise carry on with an invisible offscreen or dummy driver).
bool startDisplay(std::string& problem) {
  // The game takes keys, never text, so Xlib need not read the locale's
  // table of compose sequences (thousands of lines) when SDL opens its input
  // method on X11: that was half the time SDL's video took to start.
  const TemporaryEnvironment noComposeTable("XCOMPOSEFILE", "/dev/null");
  // Without a session bus (a bare X server) SDL's input method support would
  // have D-Bus start one, forking the whole program to run dbus-launch;
  // a desktop's own bus is used as always.
  std::optional<TemporaryEnvironment> noBusStart;
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
    noBusStart.emplace("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    problem = SDL_GetError();
    return false;
  }
  if (!vendra::host::isRealDisplayDriver(SDL_GetCurrentVideoDriver())) {
    problem = std::string("only the \"") + SDL_GetCurrentVideoDriver() + "\" video driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

void setHints() {
  // The plain framebuffer path: far cheaper than a GL context for one
  // picture a tick, above all on software-rendered displays.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, vendra::host::kTitle);
}

}  // namespace

// Every error ends the program with exit code 1 and a message: those it
// foresees below, and (the outermost handlers) anything else. A bad command
// line or replay file ends it with exit code 2 before anything starts; a
// replay that parts ways with the game, with exit code 4.
int main(int argc, char** argv) try {
  using vendra::host::CommandLine;
  using vendra::host::GameWindow;
  using vendra::host::reportError;
  using vendra::host::TickClock;
  const CommandLine line =
      vendra::host::parseCommandLine(std::vector<std::string>(argv + (argc > 0), argv + argc));
  switch (line.action) {
    case CommandLine::Action::help:
      std::fputs(vendra::host::helpText().c_str(), stdout);
      return 0;
    case CommandLine::Action::version:
      std::puts(vendra::host::versionText().c_str());
      return 0;
    case CommandLine::Action::error:
      std::fprintf(stderr, "vendra: %s\n%s\nTry 'vendra --help' for more.\n", line.error.c_str(),
                   vendra::host::usageLine().c_str());
      return 2;
    case CommandLine::Action::run:
      break;
  }
  // A replay file is read whole before anything starts, like the command
  // line it came on.
  std::optional<vendra::replay::Replay> replay;
  if (line.replayFile) {
    try {
      replay = vendra::replay::readReplayFile(*line.replayFile);
    } catch (const std::exception& error) {
      reportError(error.what(), false);
      return 2;
    }
  }
  const std::uint32_t seed = replay ? replay->seed : clockSeed();
  setHints();
  vendra::host::tolerateLateWakeupErrors();

  // The pictures need no display: they load while SDL's video starts and
  // the window is made, and a file that cannot be loaded is reported the
  // same way with or without a display.
  auto game = std::make_unique<vendra::Game>();
  const std::filesystem::path data =
      line.dataFolder ? *line.dataFolder : vendra::findDataFolder(vendra::programFolder());
  std::future<void> loading = std::async(std::launch::async, [&game, &data, seed] {
    game->FormCreate(seed, vendra::pictureFolder(data.string()));
  });
  std::string problem;
  const bool display = startDisplay(problem);
  // The window and its clock exist before the pictures are in, as the
  // game's form is built before it loads them: the first tick's wait passes
  // while they load. The window shows once they are all there.
  std::optional<GameWindow> window;
  std::string windowProblem;
  if (display) {
    SDL_StopTextInput();  // keys only: no input method between the keyboard and the game
    try {
      window.emplace(line.window);
    } catch (const std::exception& error) {
      windowProblem = error.what();
    }
  }
  const TickClock::time_point firstTick = TickClock::now() + vendra::host::kTickPeriod;
  if (window) window->prepare();
  try {
    loading.get();
  } catch (const std::exception& error) {
    window.reset();
    reportError(error.what(), display);
    SDL_Quit();
    return 1;
  }
  if (!display) {
    reportError("no display: set DISPLAY or run under a desktop (" + problem + ")", false);
    SDL_Quit();
    return 1;
  }
  if (!window) {
    reportError(windowProblem, true);
    SDL_Quit();
    return 1;
  }

  // The file is there before the window shows, or the game does not start.
  std::unique_ptr<vendra::host::RecordingFile> recording;
  if (line.recordFile) {
    try {
      recording = std::make_unique<vendra::host::RecordingFile>(*line.recordFile);
    } catch (const std::exception& error) {
      window.reset();
      reportError(error.what(), true);
      SDL_Quit();
      return 1;
    }
  }

  int exitCode = 0;
  bool played = false;
  try {
    window->show();
    played = true;
    if (recording)
      exitCode = vendra::host::recordGame(*game, *window, *recording, seed, firstTick);
    else if (replay)
      exitCode = vendra::host::replayGame(*game, *window, *replay, firstTick);
    else
      exitCode = vendra::host::runGame(*game, *window, firstTick);
  } catch (const std::exception& error) {
    window.reset();
    reportError(error.what(), true);
    exitCode = 1;
  }
  window.reset();
  if (recording && !played) recording->discard();  // no window shown: nothing was played
  recording.reset();
  game.reset();
  SDL_Quit();
  return exitCode;
} catch (const std::bad_alloc&) {
  vendra::host::reportError("out of memory", false);
  SDL_Quit();
  return 1;
} catch (const std::exception& error) {
  vendra::host::reportError(std::string("unexpected error: ") + error.what(), false);
  SDL_Quit();
  return 1;
} catch (...) {
  vendra::host::reportError("unexpected error of an unknown kind", false);
  SDL_Quit();
  return 1;
}
