// Every game played in the window, kept (see kept_games.h).
#include "app/kept_games.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <system_error>

#include "keep/index.h"
#include "pictures/picture_folder.h"
#include "pictures/posix_file.h"
#include "replay/replay.h"
#include "session/session.h"

namespace vendra::host {

namespace {

using keep::KeptEntry;

// Ticks of a check between two looks at the queue: a game handed over
// waits at most this long (a few milliseconds) for a check to let it by.
constexpr std::uint64_t kCheckSlice = 20'000;

std::int64_t nowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Writes `text` as `file`: into a name of its own beside it, synced, then
// renamed and the folder synced, so that a file of that name is always
// whole. Gives the error's text, or nothing.
std::optional<std::string> writeWhole(const std::filesystem::path& file, const std::string& text) {
  const std::filesystem::path part =
      file.parent_path() / ("." + file.filename().string() + ".part");
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return "cannot make '" + part.string() + "': " + gfx::errnoText(errno);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  int err = 0;
  if (!gfx::writeAll(fd, {bytes, text.size()}) || ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(part.c_str(), file.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(part.c_str());
    return "cannot write '" + file.string() + "': " + gfx::errnoText(err);
  }
  const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

// A kept file's temporary name (".NAME.part") left for an hour: a program
// that was writing it stopped. A younger one may be another program's write
// under way.
bool isStalePart(const std::filesystem::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  if (!name.starts_with('.') || !name.ends_with(".part") ||
      !keep::keptTime(name.substr(1, name.size() - 1 - std::string_view(".part").size())))
    return false;
  std::error_code error;
  if (!entry.is_regular_file(error)) return false;
  const auto written = entry.last_write_time(error);
  return !error && std::filesystem::file_time_type::clock::now() - written > std::chrono::hours(1);
}

// The index's text, or what kept it from being read.
struct IndexFile {
  std::optional<std::string> text;
  std::string problem;
};

IndexFile readIndex(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return {std::nullopt, "there was none"};
    return {std::nullopt, "it cannot be read (" + gfx::errnoText(errno) + ")"};
  }
  const gfx::FileCloser closer(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    return {std::nullopt, "it is not a file; it is left as it is"};
  std::string text(keep::kMaxIndexSize + 1, '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {std::nullopt, "it cannot be read (" + gfx::errnoText(errno) + ")"};
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > keep::kMaxIndexSize) return {std::nullopt, "it is far too large"};
  text.resize(done);
  return {std::move(text), {}};
}

}  // namespace

std::optional<std::filesystem::path> gameDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data && std::filesystem::path(data).is_absolute())
    return std::filesystem::path(data) / "vendra";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "vendra";
  return std::nullopt;
}

KeptGames::KeptGames(std::filesystem::path folder, PictureLoader pictures, Say say, std::string tag)
    : folder_(std::move(folder)),
      pictures_(std::move(pictures)),
      say_(std::move(say)),
      tag_(std::move(tag)) {
  thread_ = std::thread([this] { run(); });
}

KeptGames::~KeptGames() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::vector<KeptEntry> KeptGames::waitForChecks() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return startChecked_; });
  return published_;
}

// ---- the window's thread ---------------------------------------------------

void KeptGames::append(std::string_view text) {
  if (!full_) sessionText_.append(text);
}

void KeptGames::afterTick(const Session& session) {
  const auto ticks =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(session.ticks(), replay::kMaxTick));
  // A recording ends at its longest: later games cannot be kept.
  if (ticks >= replay::kMaxTick) full_ = true;
  switch (watch_.observe(ticks, session.events(), session.game())) {
    case keep::GameWatch::Change::started:
      lastKept_.clear();
      overlay_.setRankLine({});
      break;
    case keep::GameWatch::Change::ended:
      keep(session);
      break;
    case keep::GameWatch::Change::none:
      break;
  }
}

void KeptGames::sessionEnds(const Session& session) {
  if (watch_.current()) keep(session);
}

void KeptGames::keep(const Session& session) {
  if (full_) return;
  Job job;
  job.name = keep::keptName(nowMilliseconds(), tag_);
  if (job.name == lastKept_) job.name = keep::keptName(nowMilliseconds() + 1, tag_);
  job.text.reserve(sessionText_.size() + 64);
  job.text = sessionText_;
  job.text += keep::endLine(static_cast<std::uint32_t>(session.ticks()), session.game());
  lastKept_ = job.name;
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

keep::Overlay& KeptGames::overlay() {
  const std::lock_guard lock(mutex_);
  if (version_ != seenVersion_) {
    seenVersion_ = version_;
    if (startChecked_) overlay_.setBestLines(keep::bestLines(published_, keep::localTimeText));
    if (!lastKept_.empty()) {
      for (const KeptEntry& entry : published_)
        if (entry.name == lastKept_ && entry.state != KeptEntry::State::unchecked && startChecked_)
          overlay_.setRankLine(keep::rankLine(keep::bestRank(published_, lastKept_)));
      if (std::find(failed_.begin(), failed_.end(), lastKept_) != failed_.end())
        overlay_.setRankLine("this game could not be kept");
    }
  }
  return overlay_;
}

// ---- the thread ------------------------------------------------------------

void KeptGames::run() {
  try {
    cache_ = std::make_unique<keep::PictureCache>(pictures_);
    const IndexFile index = readIndex(folder_ / keep::kIndexName);
    listFolder();
    bool started = false;
    bool stop = false;
    for (;;) {
      std::optional<Job> job;
      {
        std::unique_lock lock(mutex_);
        const bool checking = checking_ < entries_.size();
        if (jobs_.empty() && !stopping_ && !checking && !tidyDue_ && started)
          wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        if (!jobs_.empty()) {
          job = std::move(jobs_.front());
          jobs_.pop_front();
        } else if (stopping_) {
          stop = true;
        }
      }
      if (stop) {
        // This program's own games are checked before it ends, so that the
        // index has them; the rest waits for the next start.
        while (checking_ < entries_.size() && std::find(written_.begin(), written_.end(),
                                                        entries_[checking_].name) != written_.end())
          checkSome();
        tidy();
        break;
      }
      if (job) {
        writeJob(*job);
        continue;
      }
      if (checkSome()) continue;
      if (!started) {
        started = true;
        // What the index said, against what the files replay to.
        if (!index.text) {
          if (index.problem != "there was none" || !entries_.empty())
            say_("the index of kept games '" + (folder_ / keep::kIndexName).string() +
                 "': " + index.problem + "; the games are listed from their replay files");
        } else {
          const keep::IndexRead read = keep::parseIndex(*index.text);
          if (read.damage)
            say_("the index of kept games '" + (folder_ / keep::kIndexName).string() +
                 "' was damaged (" + *read.damage + "); it is made anew from the replay files");
          for (const std::string& line : keep::disagreements(read, entries_))
            say_("kept game " + line);
        }
        const std::lock_guard lock(mutex_);
        startChecked_ = true;
        tidyDue_ = true;
        ++version_;
        wake_.notify_all();
      }
      if (tidyDue_) tidy();
    }
  } catch (const std::exception& error) {
    say_(std::string("keeping games stopped: ") + error.what());
  }
  const std::lock_guard lock(mutex_);
  startChecked_ = true;
  stopping_ = true;
  jobs_.clear();
  wake_.notify_all();
}

void KeptGames::listFolder() {
  std::error_code error;
  std::filesystem::directory_iterator it(folder_, error), end;
  if (error) {
    if (error != std::errc::no_such_file_or_directory)
      say_("cannot look into the kept games' folder '" + folder_.string() +
           "': " + error.message());
    return;
  }
  std::size_t seen = 0;
  for (; it != end; it.increment(error)) {
    if (error) break;
    if (++seen > kMaxFolderScan) {
      say_("the kept games' folder '" + folder_.string() + "' holds more than " +
           std::to_string(kMaxFolderScan) + " entries; only the first are looked at");
      break;
    }
    if (entries_.size() >= kMaxFolderEntries) {
      say_("the kept games' folder '" + folder_.string() + "' holds more than " +
           std::to_string(kMaxFolderEntries) + " files named like kept games; only the first " +
           "are looked at");
      break;
    }
    const std::string name = it->path().filename().string();
    if (isStalePart(*it)) {
      // What a program stopped in the middle of a write leaves: never a
      // whole game (the file is renamed into place only once written).
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
      continue;
    }
    const std::optional<std::int64_t> time = keep::keptTime(name);
    if (!time) continue;
    std::error_code kind;
    if (!it->is_regular_file(kind)) {
      say_("'" + it->path().string() + "' is named like a kept game but is no file; left alone");
      continue;
    }
    entries_.push_back(KeptEntry{name, *time, KeptEntry::State::unchecked, {}, {}});
  }
  publish();
}

bool KeptGames::checkSome() {
  if (checking_ >= entries_.size()) return false;
  KeptEntry& entry = entries_[checking_];
  if (!check_) check_ = std::make_unique<keep::KeptCheck>(folder_ / entry.name, cache_->loader());
  if (!check_->step(kCheckSlice)) return true;
  const keep::Verdict& verdict = check_->verdict();
  if (verdict.good) {
    entry.state = KeptEntry::State::good;
    entry.game = verdict.game;
  } else {
    entry.state = KeptEntry::State::bad;
    entry.problem = verdict.problem;
    say_("a kept game is not listed: " + verdict.problem + " (the file is left as it is)");
  }
  check_.reset();
  ++checking_;
  tidyDue_ = true;
  publish();
  return true;
}

void KeptGames::writeJob(Job& job) {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  std::optional<std::string> failure;
  if (error)
    failure = "cannot make the folder '" + folder_.string() + "': " + error.message();
  else
    failure = writeWhole(folder_ / job.name, job.text);
  if (failure) {
    if (!writeFailedOnce_)
      say_(*failure + "; the game goes on, and its games are not kept while this lasts");
    writeFailedOnce_ = true;
    const std::lock_guard lock(mutex_);
    failed_.push_back(job.name);
    ++version_;
    return;
  }
  job.text = std::string();
  written_.push_back(job.name);
  if (const auto time = keep::keptTime(job.name))
    entries_.push_back(KeptEntry{job.name, *time, KeptEntry::State::unchecked, {}, {}});
  // Checked next, before the rest of the files found at start.
  if (checking_ < entries_.size() - 1) {
    if (check_) {
      // The check under way keeps its place; the new file goes right after it.
      std::rotate(entries_.begin() + static_cast<std::ptrdiff_t>(checking_) + 1, entries_.end() - 1,
                  entries_.end());
    } else {
      std::rotate(entries_.begin() + static_cast<std::ptrdiff_t>(checking_), entries_.end() - 1,
                  entries_.end());
    }
  }
  publish();
}

void KeptGames::tidy() {
  tidyDue_ = false;
  // Deleting only once every file is checked: the ranks need them all.
  const bool allChecked = checking_ >= entries_.size();
  for (const std::string& name :
       allChecked ? keep::namesToDelete(entries_, keep::Recency{nowMilliseconds(), written_})
                  : std::vector<std::string>()) {
    std::error_code error;
    std::filesystem::remove(folder_ / name, error);
    if (error && error != std::errc::no_such_file_or_directory) {
      say_("cannot delete the kept game '" + (folder_ / name).string() + "': " + error.message());
      continue;
    }
    std::erase_if(entries_, [&](const KeptEntry& entry) { return entry.name == name; });
  }
  std::error_code error;
  if (!std::filesystem::is_directory(folder_, error)) return;  // nothing kept yet
  const std::filesystem::path index = folder_ / keep::kIndexName;
  std::filesystem::file_status status = std::filesystem::symlink_status(index, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return;
  // Under a name of this program's own: two programs never write one file.
  const std::filesystem::path mine = folder_ / ("." + std::string(keep::kIndexName) + "-" + tag_);
  std::string text = keep::indexText(entries_);
  if (!writeWhole(mine, text)) {
    std::filesystem::rename(mine, index, error);
    if (error) std::filesystem::remove(mine, error);
  }
  if (allChecked) checking_ = entries_.size();
  publish();
}

void KeptGames::publish() {
  const std::lock_guard lock(mutex_);
  published_ = entries_;
  ++version_;
  wake_.notify_all();
}

}  // namespace vendra::host

namespace vendra::host {

void sayOnStderr(const std::string& message) {
  std::fprintf(stderr, "Vendra: %s\n", message.c_str());
  std::fflush(stderr);
}

namespace {

std::optional<std::vector<KeptEntry>> checkedGames(const std::filesystem::path& dataFolder,
                                                   std::filesystem::path& folder,
                                                   std::string& problem) {
  const std::optional<std::filesystem::path> found = gameDataFolder();
  if (!found) {
    problem = "no folder for kept games: neither XDG_DATA_HOME nor HOME is set";
    return std::nullopt;
  }
  folder = *found;
  KeptGames kept(folder, pictureFolder(dataFolder.string()), sayOnStderr,
                 std::to_string(::getpid()));
  return kept.waitForChecks();
}

}  // namespace

int printKeptGames(const std::filesystem::path& dataFolder) {
  std::filesystem::path folder;
  std::string problem;
  const auto games = checkedGames(dataFolder, folder, problem);
  if (!games) {
    sayOnStderr(problem);
    return 1;
  }
  std::printf(
      "Kept games in %s\n%s", folder.c_str(),
      keep::tableText(*games, keep::localTimeText, keep::Recency{nowMilliseconds(), {}}).c_str());
  return 0;
}

std::optional<Watched> findWatched(int rank, const std::filesystem::path& dataFolder,
                                   std::string& problem) {
  std::filesystem::path folder;
  const auto games = checkedGames(dataFolder, folder, problem);
  if (!games) return std::nullopt;
  const std::vector<const KeptEntry*> best = keep::bestFirst(*games);
  const std::size_t listed = std::min(best.size(), keep::kBestKept);
  if (static_cast<std::size_t>(rank) > listed) {
    problem = "--watch: there is no game " + std::to_string(rank) + " among the best (" +
              std::to_string(listed) + " kept; vendra --best lists them)";
    return std::nullopt;
  }
  const KeptEntry& entry = *best[static_cast<std::size_t>(rank) - 1];
  return Watched{folder / entry.name, entry.game.startTick};
}

}  // namespace vendra::host
