// Every game played in the window, kept: the session's recording so far is
// written as a replay file when a game ends (and when the program ends
// during one) into the kept-games folder, where the ten best and the twenty
// latest stay. A thread of its own writes, checks by replay and deletes, so
// that no tick waits for the disk; the window asks it what to draw.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/game.h"
#include "keep/check.h"
#include "keep/game_watch.h"
#include "keep/overlay.h"
#include "keep/table.h"

namespace vendra {
class Session;
}

namespace vendra::host {

// The player's own folder for the game's files (the kept games, a pads'
// mappings file): $XDG_DATA_HOME/vendra when XDG_DATA_HOME is set (and
// absolute), else $HOME/.local/share/vendra; nothing when neither can be
// told. Only found, never made.
std::optional<std::filesystem::path> gameDataFolder();

// The most files named like kept games that are checked at start, and the
// most folder entries looked through for them: a folder full of junk costs
// a bounded time and memory, and other files there hide no kept game.
inline constexpr std::size_t kMaxFolderEntries = 4096;
inline constexpr std::size_t kMaxFolderScan = std::size_t{1} << 20;

class KeptGames {
 public:
  using Say = std::function<void(const std::string& message)>;

  // Starts the thread, which lists the kept files in `folder` and checks
  // each by replaying it on games that start with `pictures`. Messages (a
  // file that does not replay, a damaged index, a write that failed) go to
  // `say`, from that thread. `tag` sets this program's file names apart.
  KeptGames(std::filesystem::path folder, PictureLoader pictures, Say say, std::string tag);
  // Writes every game handed over; a check still running is left.
  ~KeptGames();
  KeptGames(const KeptGames&) = delete;
  KeptGames& operator=(const KeptGames&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  // Waits until the files there at start are all checked, and gives them.
  std::vector<keep::KeptEntry> waitForChecks();

  // ---- the session being played (the window's thread) -------------------
  // The session's recorded text, as it is taken after each tick.
  void append(std::string_view text);
  // After each tick: a game that ended is handed to the thread.
  void afterTick(const Session& session);
  // The program ends: a game under way is kept as it stands. Before the
  // recording's own end line.
  void sessionEnds(const Session& session);
  // What to write over the picture, brought up to date with the thread's
  // findings.
  keep::Overlay& overlay();

 private:
  struct Job {
    std::string name;
    std::string text;
  };
  void keep(const Session& session);
  void run();
  void listFolder();
  bool checkSome();
  void writeJob(Job& job);
  void tidy();
  void publish();

  const std::filesystem::path folder_;
  PictureLoader pictures_;
  Say say_;
  const std::string tag_;

  // The window's thread only.
  std::string sessionText_;
  keep::GameWatch watch_;
  keep::Overlay overlay_;
  std::string lastKept_;  // the name of the game that ended last, for its rank
  std::uint64_t seenVersion_ = 0;
  bool full_ = false;  // the session reached the longest a recording holds

  // Shared with the thread.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  bool startChecked_ = false;
  std::vector<keep::KeptEntry> published_;
  std::vector<std::string> failed_;  // games that could not be written
  std::uint64_t version_ = 0;

  // The thread only.
  std::vector<keep::KeptEntry> entries_;
  std::vector<std::string> written_;  // the games this program kept
  std::unique_ptr<keep::PictureCache> cache_;
  std::unique_ptr<keep::KeptCheck> check_;
  std::size_t checking_ = 0;
  bool writeFailedOnce_ = false;
  bool tidyDue_ = false;
  std::thread thread_;
};

}  // namespace vendra::host

namespace vendra::host {

// Messages about kept games, on stderr.
void sayOnStderr(const std::string& message);

// `vendra --best`: checks the kept games with the pictures of `dataFolder`
// and prints the table on stdout. Exit code 0, or 1 when there is no
// folder to look in.
int printKeptGames(const std::filesystem::path& dataFolder);

// The Nth best kept game, for --watch: its file and the tick of its Start
// click; or a message saying why there is none.
struct Watched {
  std::filesystem::path file;
  std::uint32_t startTick = 0;
};
std::optional<Watched> findWatched(int rank, const std::filesystem::path& dataFolder,
                                   std::string& problem);

}  // namespace vendra::host
