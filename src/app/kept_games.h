// Every game played in the window, kept: the window's store of kept games
// (keep/store.h) is a folder, $XDG_DATA_HOME/vendra/ (else
// ~/.local/share/vendra/), behind a write-behind queue: a thread of its own
// lists the folder at start, writes each game handed over (whole or not at
// all), deletes what the keeper no longer keeps and writes the index beside
// them, so that no tick waits for the disk. What to keep and the checks are
// the keeper's (keep/keeper.h), which runs on the window's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "keep/index.h"
#include "keep/keeper.h"
#include "keep/store.h"

namespace vendra::host {

// The player's own folder for the game's files (the kept games, a pads'
// mappings file): $XDG_DATA_HOME/vendra when XDG_DATA_HOME is set (and
// absolute), else $HOME/.local/share/vendra; nothing when neither can be
// told. Only found, never made.
std::optional<std::filesystem::path> gameDataFolder();

// The most files named like kept games that are handed over at start, and
// the most folder entries looked through for them: a folder full of junk
// costs a bounded time and memory, and other files there hide no kept game.
inline constexpr std::size_t kMaxFolderEntries = 4096;
inline constexpr std::size_t kMaxFolderScan = std::size_t{1} << 20;

class KeptFolder : public keep::KeptStore {
 public:
  using Say = std::function<void(const std::string& message)>;

  // Starts the thread, which reads the index and lists the kept files in
  // `folder`. What is still to say when the store goes (a last write that
  // failed) goes to `say`. `tag` sets this program's own files apart.
  KeptFolder(std::filesystem::path folder, Say say, std::string tag);
  // Does everything handed over, then stops the thread.
  ~KeptFolder() override;
  KeptFolder(const KeptFolder&) = delete;
  KeptFolder& operator=(const KeptFolder&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  void write(const std::string& name, std::string text) override;
  void remove(const std::string& name) override;
  // A leftover ".NAME.part" that replays becomes NAME; one that does not goes.
  void leftover(const std::string& name, bool whole) override;
  keep::StoreNews takeNews() override;
  // Writes the index (the latest list only, when several wait) and, the
  // first time every game is checked, says where the index read at start
  // disagreed.
  void listed(const std::vector<keep::KeptEntry>& entries, bool settled) override;

 private:
  struct Job {
    enum class Kind { write, remove, index, keepLeftover, dropLeftover } kind;
    std::string name;
    std::string text;
  };
  void run();
  void listFolder();
  void doWrite(const Job& job);
  void doRemove(const Job& job);
  void doLeftover(const Job& job);
  void writeIndex(const std::string& text);
  void tell(std::string message);

  const std::filesystem::path folder_;
  Say say_;
  const std::string tag_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  keep::StoreNews news_;                  // for the next takeNews()
  std::optional<std::string> indexText_;  // the index read at start, or why not
  std::string indexProblem_;
  bool indexChecked_ = false;  // its disagreements said
  bool noFolder_ = false;      // the folder's name is taken by a file: nothing is kept
  std::thread thread_;
};

// Messages about kept games, on stderr.
void sayOnStderr(const std::string& message);
void sayKept(keep::Tell kind, const std::string& message);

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
