// The window's store of kept games (see kept_games.h).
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
#include "keep/keeper.h"
#include "pictures/picture_folder.h"
#include "pictures/posix_file.h"
#include "replay/replay.h"

namespace vendra::host {

namespace {

using keep::KeptEntry;

// Writes `text` as `file`: into a name of its own beside it, synced, then
// renamed and the folder synced, so that a file of that name is always
// whole. Gives the error's text, or nothing.
std::optional<std::string> writeWhole(const std::filesystem::path& file, const std::string& text) {
  // The part file lies in the same folder as the file, so the rename stays within one file system
  // and replaces the name in a single step. For a file NAME it is ".NAME.part", the form partOf()
  // takes apart again.
  const std::filesystem::path part =
      file.parent_path() / ("." + file.filename().string() + ".part");
  // O_EXCL makes the open fail when the part file is there already, so a write under way or a
  // leftover is never overwritten.
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return "cannot make '" + part.string() + "': " + gfx::errnoText(errno);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // Holds the first error only: a close that fails after a failed write does not hide the write's
  // reason, and the rename is tried only while this is still 0.
  int err = 0;
  if (!gfx::writeAll(fd, {bytes, text.size()}) || ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(part.c_str(), file.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(part.c_str());
    return "cannot write '" + file.string() + "': " + gfx::errnoText(err);
  }
  // The file is in place by now. This sync makes the rename itself last through a power cut, and a
  // folder that cannot be opened does not turn the write into a failure.
  const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

constexpr std::string_view kPart = ".part";

// The kept game whose temporary name (".NAME.part") this is, or nothing.
std::optional<std::string> partOf(const std::string& name) {
  // The leading dot and the five characters of ".part" are cut off: from a name of 20 characters,
  // 14 are left, starting at position 1. What remains must itself be a kept game's name.
  if (!name.starts_with('.') || !name.ends_with(kPart)) return std::nullopt;
  std::string kept = name.substr(1, name.size() - 1 - kPart.size());
  if (!keep::keptTime(kept)) return std::nullopt;
  return kept;
}

// The index's temporary names: ".index.txt-TAG", which a program renames
// to index.txt, and "..index.txt-TAG.part", which it writes that from.
bool isIndexTemporary(const std::string& name) {
  // Only the start of the name is compared, so the temporaries of other programs match whatever
  // their tag. That is why listFolder() asks for their age before it deletes one.
  const std::string mine = "." + std::string(keep::kIndexName) + "-";
  return name.starts_with(mine) || (name.starts_with("." + mine) && name.ends_with(kPart));
}

// A temporary file left for an hour: a program that was writing it
// stopped. A younger one may be another program's write under way.
bool isStale(const std::filesystem::directory_entry& entry) {
  // When the kind or the time cannot be read the answer is no, so a file in doubt stays where it
  // is.
  std::error_code error;
  if (!entry.is_regular_file(error)) return false;
  const auto written = entry.last_write_time(error);
  return !error && std::filesystem::file_time_type::clock::now() - written > std::chrono::hours(1);
}

// The index's text, or what kept it from being read.
struct IndexFile {
  std::optional<std::string> text;
  // Set when `text` is empty of a value. listed() puts it into its message, and compares it with
  // "there was none" to tell a missing index from an unreadable one.
  std::string problem;
};

IndexFile readIndex(const std::filesystem::path& file) {
  // A link is not followed: the index is never written through one either.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    // listed() and run() use these same words, so a change here has to be made there too.
    if (errno == ENOENT) return {std::nullopt, "there was none"};
    if (errno == ELOOP) return {std::nullopt, "it is a symbolic link; it is left as it is"};
    return {std::nullopt, "it cannot be read (" + gfx::errnoText(errno) + ")"};
  }
  const gfx::FileCloser closer(fd);
  struct stat info {};
  // The open does not block, so a pipe under the index's name gets as far as this check and is
  // turned away instead of holding up the thread.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    return {std::nullopt, "it is not a file; it is left as it is"};
  // One byte more than the limit: a file of exactly kMaxIndexSize bytes passes, and a larger one
  // shows itself by filling the last byte, without being read to its end.
  std::string text(keep::kMaxIndexSize + 1, '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    // A read broken off by a signal has taken nothing and is simply repeated. A short read is no
    // end either: only 0 is.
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

// A relative XDG_DATA_HOME is passed over as if it were not set, and HOME decides. Gives nothing
// when neither variable is of use.
std::optional<std::filesystem::path> gameDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data && std::filesystem::path(data).is_absolute())
    return std::filesystem::path(data) / "vendra";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "vendra";
  return std::nullopt;
}

KeptFolder::KeptFolder(std::filesystem::path folder, Say say, std::string tag)
    : folder_(std::move(folder)), say_(std::move(say)), tag_(std::move(tag)) {
  // Started in the body, when every member has been constructed, because run() uses them at once.
  thread_ = std::thread([this] { run(); });
}

// Jobs still queued are done before the thread ends, as run() leaves its loop only on an empty
// queue. A game written just before the program closes therefore still reaches the disk.
KeptFolder::~KeptFolder() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  // What nobody asked for any more: a last game that could not be written.
  for (const keep::WriteFailure& failure : news_.failed)
    say_(failure.problem + "; the game was not kept");
  // Read without the lock: after the join no other thread of this store is left.
  for (const std::string& message : news_.messages) say_(message);
}

// Only queues the text, so the caller never waits for the disk. Jobs run one at a time in the
// order they came: a write followed by a remove of the same name leaves no file. A failure comes
// back through takeNews().
void KeptFolder::write(const std::string& name, std::string text) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(Job{Job::Kind::write, name, std::move(text)});
  }
  wake_.notify_all();
}

void KeptFolder::remove(const std::string& name) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(Job{Job::Kind::remove, name, {}});
  }
  wake_.notify_all();
}

// The answer to a game that listFolder() found as a part file: `whole` gives it its proper name,
// otherwise the part file is deleted.
void KeptFolder::leftover(const std::string& name, bool whole) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(Job{whole ? Job::Kind::keepLeftover : Job::Kind::dropLeftover, name, {}});
  }
  wake_.notify_all();
}

keep::StoreNews KeptFolder::takeNews() {
  const std::lock_guard lock(mutex_);
  keep::StoreNews news = std::move(news_);
  // A moved-from value need not be empty, so it is reset here; otherwise the same news could be
  // handed over twice.
  news_ = {};
  return news;
}

void KeptFolder::listed(const std::vector<KeptEntry>& entries, bool settled) {
  // Built before the lock is taken, so that the thread is not held up by it.
  std::string text = keep::indexText(entries);
  const std::lock_guard lock(mutex_);
  // The comparison is made once, with the first settled list; before that the entries may not yet
  // be what the files replay to.
  if (settled && !indexChecked_) {
    indexChecked_ = true;
    // What the index said, against what the files replay to.
    const std::string index =
        "the index of kept games '" + (folder_ / keep::kIndexName).string() + "'";
    // With no index and no games there is nothing to report: that is how a first start looks.
    if (!indexText_) {
      if (!noFolder_ && (indexProblem_ != "there was none" || !entries.empty()))
        news_.messages.push_back(index + ": " + indexProblem_ +
                                 "; the games are listed from their replay files");
    } else {
      const keep::IndexRead read = keep::parseIndex(*indexText_);
      if (read.damage)
        news_.messages.push_back(index + " was damaged (" + *read.damage +
                                 "); it is made anew from the replay files");
      for (const std::string& line : keep::disagreements(read, entries))
        news_.messages.push_back("kept game " + line);
    }
    indexText_.reset();
  }
  // Only the latest list is written.
  std::erase_if(jobs_, [](const Job& job) { return job.kind == Job::Kind::index; });
  // The new index goes to the end of the queue, behind the writes and removes already waiting.
  // Write A, index, write B becomes write A, write B, index.
  jobs_.push_back(Job{Job::Kind::index, {}, std::move(text)});
  wake_.notify_all();
}

// Takes the lock itself, so it is called only where the caller does not hold it; listed(), which
// does, adds to the messages directly.
void KeptFolder::tell(std::string message) {
  const std::lock_guard lock(mutex_);
  news_.messages.push_back(std::move(message));
}

// ---- the thread ------------------------------------------------------------

void KeptFolder::run() {
  // An exception that left the thread's function would end the whole program, so it is caught here
  // and becomes a message while the game goes on.
  try {
    // A file in the folder's place: said once, and nothing kept meanwhile.
    std::error_code error;
    // A folder that does not exist is no problem at this point: doWrite() makes it with the first
    // game.
    const auto status = std::filesystem::status(folder_, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
      {
        const std::lock_guard lock(mutex_);
        noFolder_ = true;
      }
      tell("the kept games' folder '" + folder_.string() +
           "' is not a folder; the game goes on, and its games are not kept while this lasts");
    }
    IndexFile index = noFolder_ ? IndexFile{std::nullopt, "there was none"}
                                : readIndex(folder_ / keep::kIndexName);
    {
      const std::lock_guard lock(mutex_);
      indexText_ = std::move(index.text);
      indexProblem_ = std::move(index.problem);
    }
    // Comes after the index is read, since listFolder() takes what it remembers from indexText_,
    // and before the first job, so the listing shows the folder as it was found.
    listFolder();
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        if (jobs_.empty()) break;  // stopping, and everything done
        // The job is taken out and the lock released before the disk is touched, so write() and
        // takeNews() do not wait for a slow sync.
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      switch (job.kind) {
        case Job::Kind::write:
          doWrite(job);
          break;
        case Job::Kind::remove:
          doRemove(job);
          break;
        case Job::Kind::index:
          writeIndex(job.text);
          break;
        case Job::Kind::keepLeftover:
        case Job::Kind::dropLeftover:
          doLeftover(job);
          break;
      }
    }
  } catch (const std::exception& error) {
    tell(std::string("keeping games stopped: ") + error.what());
    const std::lock_guard lock(mutex_);
    // Says that the listing is over even though it may have been cut short, so that nobody waits
    // for more of it. The writes still queued are reported as failed by name.
    news_.foundAll = true;
    for (const Job& job : jobs_)
      if (job.kind == Job::Kind::write) news_.failed.push_back({job.name, "keeping games stopped"});
    jobs_.clear();
  }
}

void KeptFolder::listFolder() {
  std::vector<keep::FoundGame> found;
  // What the index remembers of each, for the keeper to take instead of a
  // replay while the file is as it was.
  keep::IndexRead index;
  {
    const std::lock_guard lock(mutex_);
    // Parsed under the lock because listed() drops the text on the other thread.
    if (indexText_) index = keep::parseIndex(*indexText_);
  }
  // Moves the list out, so it has to be the last step. Games and end mark appear under one lock: a
  // reader never sees the mark without the games.
  const auto done = [&] {
    const std::lock_guard lock(mutex_);
    news_.found = std::move(found);
    news_.foundAll = true;
  };
  {
    const std::lock_guard lock(mutex_);
    if (noFolder_) {
      news_.foundAll = true;
      return;
    }
  }
  std::error_code error;
  std::filesystem::directory_iterator it(folder_, error), end;
  if (error) {
    // A missing folder means no game has been kept yet and is not worth a message.
    if (error != std::errc::no_such_file_or_directory)
      tell("cannot look into the kept games' folder '" + folder_.string() +
           "': " + error.message());
    return done();
  }
  std::size_t seen = 0;
  for (; it != end; it.increment(error)) {
    if (error) break;
    // Counts every entry, whatever its name, so that a huge folder of unrelated files cannot keep
    // the thread busy.
    if (++seen > kMaxFolderScan) {
      tell("the kept games' folder '" + folder_.string() + "' holds more than " +
           std::to_string(kMaxFolderScan) + " entries; only the first are looked at");
      break;
    }
    if (found.size() >= kMaxFolderEntries) {
      tell("the kept games' folder '" + folder_.string() + "' holds more than " +
           std::to_string(kMaxFolderEntries) + " files named like kept games; only the first " +
           "are looked at");
      break;
    }
    const std::string name = it->path().filename().string();
    // Handled before the games' names, and skipped whether stale or not, so an index being written
    // is never listed as a game.
    if (isIndexTemporary(name)) {
      if (isStale(*it)) {
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
      }
      continue;
    }
    if (const std::optional<std::string> kept = partOf(name)) {
      if (!isStale(*it)) continue;
      // A program stopped in the middle of a write: between its sync and
      // its rename the game is whole, and kept if it replays.
      std::error_code ignored;
      // If the game also stands under its proper name, that one counts and the part file goes.
      // Otherwise it is listed under the proper name but with the part file's path, and waits for
      // leftover() to settle it.
      if (std::filesystem::exists(folder_ / *kept, ignored))
        std::filesystem::remove(it->path(), ignored);
      else
        found.push_back(keep::FoundGame{*kept, it->path(), std::nullopt, true});
      continue;
    }
    if (!keep::keptTime(name)) continue;
    std::error_code kind;
    if (!it->is_regular_file(kind)) {
      tell("'" + it->path().string() + "' is named like a kept game but is no file; left alone");
      continue;
    }
    const auto remembered = index.entries.find(name);
    found.push_back(keep::FoundGame{
        name, it->path(),
        remembered == index.entries.end() ? std::nullopt : std::optional(remembered->second)});
  }
  done();
}

// Success is silent; a failure is reported with the game's name. Without a folder the reason stays
// empty, because run() has already given it.
void KeptFolder::doWrite(const Job& job) {
  {
    const std::lock_guard lock(mutex_);
    if (noFolder_) {
      news_.failed.push_back({job.name, {}});  // said at start
      return;
    }
  }
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  std::optional<std::string> failure;
  if (error)
    failure = "cannot make the folder '" + folder_.string() + "': " + error.message();
  else
    failure = writeWhole(folder_ / job.name, job.text);
  if (!failure) return;
  const std::lock_guard lock(mutex_);
  news_.failed.push_back({job.name, *failure});
}

void KeptFolder::doRemove(const Job& job) {
  std::error_code error;
  std::filesystem::remove(folder_ / job.name, error);
  // A file that is already gone is what was wanted, so it is no error.
  if (error && error != std::errc::no_such_file_or_directory)
    tell("cannot delete the kept game '" + (folder_ / job.name).string() + "': " + error.message());
}

void KeptFolder::doLeftover(const Job& job) {
  const std::filesystem::path part = folder_ / ("." + job.name + std::string(kPart));
  const std::filesystem::path kept = folder_ / job.name;
  std::error_code error;
  // A rename would replace a game of that name, so it is looked for once more: one may have been
  // written since the listing. In that case the part file is deleted, as when it is to be dropped.
  if (job.kind == Job::Kind::keepLeftover && !std::filesystem::exists(kept, error))
    std::filesystem::rename(part, kept, error);
  else
    std::filesystem::remove(part, error);
  if (error && error != std::errc::no_such_file_or_directory)
    tell("cannot tidy '" + part.string() + "': " + error.message());
}

void KeptFolder::writeIndex(const std::string& text) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder_, error)) return;  // nothing kept yet
  const std::filesystem::path index = folder_ / keep::kIndexName;
  // Looks at the link itself and not at its target, so an index that is a link is left alone, just
  // as readIndex() refuses to read through one.
  std::filesystem::file_status status = std::filesystem::symlink_status(index, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return;
  // Under a name of this program's own: two programs never write one file.
  const std::filesystem::path mine = folder_ / ("." + std::string(keep::kIndexName) + "-" + tag_);
  // writeWhole() gives nothing on success, so this branch is the good case. With the tag 42 the
  // text passes through "..index.txt-42.part" and ".index.txt-42" to "index.txt". On a failure the
  // earlier index stays, and the games can still be listed from their files.
  if (!writeWhole(mine, text)) {
    std::filesystem::rename(mine, index, error);
    if (error) std::filesystem::remove(mine, error);
  }
}

}  // namespace vendra::host

namespace vendra::host {

void sayOnStderr(const std::string& message) {
  std::fprintf(stderr, "Vendra: %s\n", message.c_str());
  std::fflush(stderr);
}

// Both kinds of message look the same on stderr, so the kind is not used.
void sayKept(keep::Tell, const std::string& message) {
  sayOnStderr(message);
}

namespace {

// Sets `folder` when it finds one and `problem` when it gives nothing.
std::optional<std::vector<KeptEntry>> checkedGames(const std::filesystem::path& dataFolder,
                                                   std::filesystem::path& folder,
                                                   std::string& problem) {
  const std::optional<std::filesystem::path> found = gameDataFolder();
  if (!found) {
    problem = "no folder for kept games: neither XDG_DATA_HOME nor HOME is set";
    return std::nullopt;
  }
  folder = *found;
  // Declared before the keeper, which refers to it and so has to be destroyed first. The store's
  // destructor then finishes the queued jobs before this function returns.
  KeptFolder store(folder, sayOnStderr, std::to_string(::getpid()));
  keep::Keeper keeper(store, pictureFolder(dataFolder.string()), sayKept,
                      keep::Keeper::Options(std::to_string(::getpid())));
  keeper.checkAll();
  return keeper.entries();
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
  std::printf("Kept games in %s\n%s", folder.c_str(),
              keep::tableText(*games, keep::localTimeText,
                              keep::Recency{std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count(),
                                            {}})
                  .c_str());
  return 0;
}

// `rank` counts from 1, the best game, and must not be less. On failure `problem` holds the text
// to show.
std::optional<Watched> findWatched(int rank, const std::filesystem::path& dataFolder,
                                   std::string& problem) {
  std::filesystem::path folder;
  const auto games = checkedGames(dataFolder, folder, problem);
  if (!games) return std::nullopt;
  // Points into `games` instead of copying, so `games` has to stay unchanged until the result is
  // built.
  const std::vector<const KeptEntry*> best = keep::bestFirst(*games);
  // Ranks go no further than the list of the best: with three games kept, rank 4 is refused, and
  // so is a rank above kBestKept however many games there are.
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
