// The program's entry: load the game, open the window, run the clock.
#include <SDL2/SDL.h>
#include <unistd.h>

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

#include "app/audio.h"
#include "app/board.h"
#include "app/errors.h"
#include "app/host.h"
#include "app/kept_games.h"
#include "app/options.h"
#include "app/recording_file.h"
#include "app/x11_errors.h"
#include "board_client/board_top.h"
#include "game/game.h"
#include "gfx/bitmap.h"
#include "keep/check.h"
#include "menus/settings_file.h"
#include "pictures/data_folder.h"
#include "pictures/picture_folder.h"
#include "play/menus.h"
#include "play/play.h"
#include "replay/replay.h"
#include "session/session.h"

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

// Two settings of the environment for SDL's video start, kept for what
// they were measured to save: the first picture after 18.8 ms with them
// against 28.6 ms without (medians of 30 starts each in turn under Xvfb,
// tests/window/measure_startup.sh). They are set before the program starts
// any thread (setting the environment while another thread reads it, as
// the board's libraries do as they load, is unsafe) and put back once the
// video has started.
class VideoStartEnvironment {
 public:
  VideoStartEnvironment() {
    // Without a session bus (a bare X server) SDL's input method support
    // would have D-Bus start one, forking the whole program to run
    // dbus-launch; a desktop's own bus is used as always.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
      noBusStart_.emplace("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  }

 private:
  // The game takes keys, never text, so Xlib need not read the locale's
  // table of compose sequences (thousands of lines) when SDL opens its
  // input method on X11: that was half the time SDL's video took to start.
  TemporaryEnvironment noComposeTable_{"XCOMPOSEFILE", "/dev/null"};
  std::optional<TemporaryEnvironment> noBusStart_;
};

// Starts SDL's video on a real display; false when there is none (SDL would
// otherwise carry on with an invisible offscreen or dummy driver).
bool startDisplay(std::string& problem) {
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

// The settings file of the desktop ($XDG_CONFIG_HOME/vendra/settings.ini).
class SettingsFile : public vendra::play::SettingsStore {
 public:
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}
  vendra::menus::SettingsText load() override {
    if (path_.empty()) return {};
    return vendra::menus::readSettingsFile(path_);
  }
  std::string save(const std::string& text) override {
    return vendra::menus::writeSettingsFile(path_, text);
  }

 private:
  std::string path_;
};

vendra::host::ScaleMode hostMode(vendra::menus::ScaleMode mode) {
  return mode == vendra::menus::ScaleMode::whole ? vendra::host::ScaleMode::whole
                                                 : vendra::host::ScaleMode::fit;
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
  using vendra::TickClock;
  using vendra::host::CommandLine;
  using vendra::host::GameWindow;
  using vendra::host::reportError;
  const CommandLine parsed =
      vendra::host::parseCommandLine(std::vector<std::string>(argv + (argc > 0), argv + argc));
  switch (parsed.action) {
    case CommandLine::Action::help:
      std::fputs(vendra::host::helpText().c_str(), stdout);
      return 0;
    case CommandLine::Action::version:
      std::puts(vendra::host::versionText().c_str());
      return 0;
    case CommandLine::Action::error:
      std::fprintf(stderr, "vendra: %s\n%s\nTry 'vendra --help' for more.\n", parsed.error.c_str(),
                   vendra::host::usageLine().c_str());
      return 2;
    case CommandLine::Action::best:
      return vendra::host::printKeptGames(
          parsed.dataFolder ? *parsed.dataFolder : vendra::findDataFolder(vendra::programFolder()));
    case CommandLine::Action::boardTop:
      return vendra::host::printBoards(parsed.boardAddress);
    case CommandLine::Action::leaveBoard:
      return vendra::host::leaveBoard(parsed.boardAddress);
    case CommandLine::Action::run:
      break;
  }
  CommandLine line = parsed;
  // --watch N is --replay of the Nth best kept game, from shortly before
  // its Start click.
  std::optional<std::uint32_t> leadIn;
  if (line.watch) {
    std::string problem;
    const auto watched = vendra::host::findWatched(
        *line.watch,
        line.dataFolder ? *line.dataFolder : vendra::findDataFolder(vendra::programFolder()),
        problem);
    if (!watched) {
      reportError(problem, false);
      return 2;
    }
    line.replayFile = watched->file;
    leadIn = vendra::keep::watchFrom(watched->startTick);
  }
  // A replay file is checked whole before anything starts, like the command
  // line it came on; it is read again, line by line, as it plays.
  std::optional<vendra::replay::Header> replay;
  if (line.replayFile) {
    try {
      replay = vendra::replay::checkReplayFile(*line.replayFile);
    } catch (const std::exception& error) {
      reportError(error.what(), false);
      return 2;
    }
  }
  std::uint32_t seed = replay ? replay->seed : clockSeed();
  if (!replay) vendra::host::prepareBoardKey(line.boardAddress, vendra::host::sayOnStderr);
  // The player's settings, the command line's choices over them for this run.
  SettingsFile settingsFile(
      vendra::menus::settingsPath([](const char* name) { return std::getenv(name); }));
  vendra::menus::KeptSettings settings =
      vendra::play::loadSettings(&settingsFile, line.override, vendra::host::sayOnStderr);
  {
    const vendra::menus::Settings& now = settings.current();
    line.window.fullscreen = now.fullscreen;
    line.window.scaleMode = hostMode(now.scaleMode);
    line.window.keptWidth = now.windowWidth;
    line.window.keptHeight = now.windowHeight;
    line.sound.muted = now.muted;
    line.sound.volume = now.volume;
    line.keep = now.keepGames;
  }
  setHints();
  vendra::host::tolerateLateWakeupErrors();
  std::optional<VideoStartEnvironment> videoEnvironment(std::in_place);

  // Every game played is kept, unless asked not to; a replay is not played.
  std::optional<vendra::host::KeptFolder> kept;
  const std::string tag = std::to_string(::getpid());
  if (line.keep && !replay) {
    if (const auto folder = vendra::host::gameDataFolder())
      kept.emplace(*folder, vendra::host::sayOnStderr, tag);
    else
      vendra::host::sayOnStderr(
          "games are not kept: neither XDG_DATA_HOME nor HOME is set (--no-keep says it)");
  }
  // The board, when it has an address: games are sent as they are kept, so
  // neither a replay nor a run that keeps nothing has one.
  std::unique_ptr<vendra::host::DesktopBoard> board;
  if (kept)
    board = vendra::host::DesktopBoard::open(line.boardAddress, *kept, kept->folder(),
                                             vendra::host::sayOnStderr);
  if (line.daily && !board) {
    std::fprintf(
        stderr,
        "vendra: --daily: the day's challenge needs the board (board = URL in the settings, "
        "or --board URL) and kept games\n");
    return 2;
  }

  // The pictures need no display: they load while SDL's video starts and
  // the window is made, and a file that cannot be loaded is reported the
  // same way with or without a display.
  auto game = std::make_unique<vendra::Game>();
  const std::filesystem::path data =
      line.dataFolder ? *line.dataFolder : vendra::findDataFolder(vendra::programFolder());
  // The board's seed is asked for on the same thread, before the pictures
  // load: at most a second, while SDL's video starts. The sounds are read
  // there too, after the pictures (the device opens later, on this thread).
  // So is the picture the layers are drawn on, whose memory the first
  // picture would otherwise wait for.
  vendra::host::ReadSounds sounds;
  gfx::Bitmap canvas;
  std::future<void> loading =
      std::async(std::launch::async, [&game, &data, &seed, &board, &line, &sounds, &canvas] {
        if (board) seed = board->sessionSeed(line.daily).value_or(seed);
        game->FormCreate(seed, vendra::pictureFolder(data.string()));
        sounds = vendra::host::readSounds(data);
        canvas = gfx::Bitmap(game->BackBuffer.width(), game->BackBuffer.height());
      });
  std::string problem;
  const bool display = startDisplay(problem);
  videoEnvironment.reset();
  // The window exists before the pictures are in, as the game's form is
  // built before it loads them. The window shows once they are all there,
  // and the first tick runs as it shows: its picture is the window's first.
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

  // Heard from the first tick: the device is opened (or one line says why
  // not) before the window shows.
  std::optional<vendra::host::GameSound> sound(std::in_place, std::move(sounds), line.sound);

  // The game's errors are shown in a box over the window, and play goes on.
  auto session =
      std::make_unique<vendra::Session>(std::move(game), [&window](const std::string& message) {
        reportError(message, true, window->handle(), [&window] { window->refresh(); });
      });
  int exitCode = 0;
  bool played = false;
  bool recordingFailed = false;  // finished early (Restart), and failed
  try {
    if (recording || kept) session->record(vendra::host::programVersion(), seed);
    if (replay) session->replay(std::make_unique<vendra::replay::Reader>(*line.replayFile));
    if (replay && leadIn) vendra::keep::runLeadIn(*session, *leadIn);
    vendra::play::Options options;
    options.muted = line.sound.muted;
    options.canvas = std::move(canvas);
    if (kept) {
      vendra::keep::Keeper::Options keeping(tag);
      keeping.runOn = vendra::keep::kRunOnTicks;  // watching it shows the game-over screen
      options.keep = vendra::play::Options::Keep{vendra::pictureFolder(data.string()),
                                                 vendra::host::sayKept, std::move(keeping)};
    }
    vendra::keep::KeptStore* store = board ? &board->store() : kept ? &*kept : nullptr;
    vendra::play::Play play(std::move(session), {*window, *sound, store, recording.get()}, options);
    if (board) board->attach(play);
    vendra::play::MenuHooks hooks;
    hooks.say = vendra::host::sayOnStderr;
    if (board) {
      hooks.showBoard = [&board] { board->openPanels(); };
      hooks.boardOpen = [&board] { return board->panelsOpen(); };
      hooks.boardCommand = [&board](vendra::menus::MenuCommand command) {
        board->panelCommand(command);
      };
      hooks.boardPoint = [&board](int x, int y) { return board->panelPoint(x, y); };
      hooks.boardDevice = [&board](vendra::Device device) { board->panelDevice(device); };
      hooks.leaveBoard = [&board] { board->leave(); };
      hooks.boardLeft = [&board] { return board->takeLeaveAnswer(); };
    }
    hooks.apply = [&window, &sound, &board](const vendra::menus::Settings& now) {
      if (board) board->setSend(now.boardSend);
      window->setFullscreen(now.fullscreen);
      window->setScaleMode(hostMode(now.scaleMode));
      sound->setVolume(now.volume);
    };
    // A replay file holds one session: a fresh game or a watched one ends it
    // here, as at the program's end, and what follows is not recorded.
    const auto endRecording = [&] {
      if (recording && !recording->finished()) {
        // A replay file holds one session: it ends here, as at the program's
        // end, and the fresh game is not recorded.
        vendra::Session& old = play.session();
        const std::string rest = old.takeRecorded();
        if (play.keeper()) play.keeper()->recorded(rest);
        recording->append(rest);
        old.finishRecording();
        recording->append(old.takeRecorded());
        try {
          recording->finish();
          vendra::host::sayOnStderr("the session is recorded in '" + recording->file().string() +
                                    "' up to here; the fresh game is not recorded");
        } catch (const std::exception& error) {
          vendra::host::sayOnStderr(error.what());
          recordingFailed = true;
        }
      }
    };
    const auto sessionShowingErrors = [&window](std::unique_ptr<vendra::Game> game) {
      return std::make_unique<vendra::Session>(
          std::move(game), [&window](const std::string& message) {
            reportError(message, true, window->handle(), [&window] { window->refresh(); });
          });
    };
    // Restart and Quit to menu: a fresh game from `freshSeed` as at the
    // program's start, the game under way kept as it stands.
    const auto sessionFrom = [&](std::uint32_t freshSeed) -> std::unique_ptr<vendra::Session> {
      endRecording();
      auto fresh = std::make_unique<vendra::Game>();
      fresh->FormCreate(freshSeed, vendra::pictureFolder(data.string()));
      auto next = sessionShowingErrors(std::move(fresh));
      if (kept) next->record(vendra::host::programVersion(), freshSeed);
      return next;
    };
    // A game chosen on the board's panels, watched as --replay plays a file:
    // its bytes (checked already) kept here while a session reads them.
    std::unique_ptr<std::string> watchedText;
    const auto watchSession = [&](const std::string& text) -> std::unique_ptr<vendra::Session> {
      auto reader = std::make_unique<vendra::replay::Reader>(text, "the game on the board");
      auto fresh = std::make_unique<vendra::Game>();
      fresh->FormCreate(reader->header().seed, vendra::pictureFolder(data.string()));
      auto next = sessionShowingErrors(std::move(fresh));
      next->replay(std::move(reader));
      return next;
    };
    hooks.freshSession = [&]() -> std::unique_ptr<vendra::Session> {
      if (play.session().replaying()) return nullptr;
      // The board's session when it has one at hand, else the clock.
      return sessionFrom((board ? board->freshSeed() : std::nullopt).value_or(clockSeed()));
    };
    // After a watched game: its board session asked anew when none was
    // asked ahead (at most a second, the watched game's last picture
    // standing meanwhile).
    if (board) {
      hooks.sessionAfterWatch = [&]() -> std::unique_ptr<vendra::Session> {
        return sessionFrom(board->seedAfterWatch().value_or(clockSeed()));
      };
    }
    // The day's challenge from the menu screen: the board is asked for the
    // day's session (at most a second); without an answer (the board says
    // it once) the menu screen stays, its game session as it was.
    hooks.dailySession = [&]() -> std::unique_ptr<vendra::Session> {
      if (!board || play.session().replaying()) return nullptr;
      const std::optional<std::uint32_t> daily = board->dailySeed();
      return daily ? sessionFrom(*daily) : nullptr;
    };
    vendra::play::Menus menus(play, &settingsFile, std::move(settings), hooks);
    window->show();
    played = true;
    // The 15 ms grid starts here, with the first tick: nothing is waited
    // for between the window's showing and its first picture.
    // At each look: the board's answers, a game chosen to watch, and what
    // the menus wait for of the board (leaving it).
    const auto boardLook = [&]() {
      bool redraw = board->frame();
      if (menus.look()) redraw = true;
      std::optional<std::string> chosen = board->takeWatched();
      if (!chosen) return redraw;
      auto text = std::make_unique<std::string>(std::move(*chosen));
      try {
        std::unique_ptr<vendra::Session> watched = watchSession(*text);
        endRecording();
        board->setWatching(true);
        menus.watch(std::move(watched));
        watchedText = std::move(text);  // the last watched game's bytes are let go now
      } catch (const std::exception& error) {
        vendra::host::sayOnStderr(std::string("the game on the board cannot be watched: ") +
                                  error.what());
      }
      return true;
    };
    exitCode = vendra::host::playInWindow(
        play, menus, *window, TickClock::now(), recording.get(),
        board ? std::function<bool()>(boardLook) : std::function<bool()>());
    if (recordingFailed && exitCode == 0) exitCode = 1;
    if (board) board->detach(play);
  } catch (const vendra::replay::ReplayError& error) {
    // The file changed since it was checked.
    window.reset();
    reportError(error.what(), true);
    exitCode = 2;
  } catch (const std::exception& error) {
    window.reset();
    reportError(error.what(), true);
    exitCode = 1;
  }
  window.reset();
  if (recording && !played) recording->discard();  // no window shown: nothing was played
  recording.reset();
  sound.reset();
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
