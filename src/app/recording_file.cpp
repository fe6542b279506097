// The file a recorded session goes into: FILE.part, flushed by a thread of
// its own, renamed to FILE at the end.
#include "app/recording_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "pictures/posix_file.h"

namespace vendra::host {

namespace {

using gfx::errnoText;

// Writes all of `text`; 0, or the errno of the failure.
int writeAll(int fd, const std::string& text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return gfx::writeAll(fd, {bytes, text.size()}) ? 0 : errno;
}

// Whether a running game holds the lock on `part`, the FILE.part it records
// into. The lock dies with its process, so a part file no one holds was left
// by a recording cut short.
bool recordingNow(const std::filesystem::path& part) {
  // Without waiting: a pipe put in its place must not hold up the start.
  const int fd = ::open(part.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace

RecordingFile::RecordingFile(const std::filesystem::path& file)
    : file_(file), part_(file.string() + ".part") {
  fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd_ < 0) {
    const int err = errno;
    if (err == EEXIST && recordingNow(part_))
      throw std::runtime_error("cannot record into '" + part_.string() +
                               "': another vendra is recording into '" + file_.string() +
                               "' now; record into another file, or wait until that game ends");
    if (err == EEXIST)
      throw std::runtime_error("cannot record into '" + part_.string() +
                               "': it is there already, left by a recording cut short; replay it "
                               "with --replay or move it away");
    throw std::runtime_error("cannot record into '" + part_.string() + "': " + errnoText(err));
  }
  // The lock tells a second game asked for FILE that this one records into
  // it. A duplicate descriptor holds it, so that finish() can close the
  // written one first and still hold the lock until the rename. Waiting for
  // it can only meet a second game looking at this very moment. Where the
  // file system has no locks the game records all the same, and a second
  // game takes FILE.part for one cut short.
  if (::flock(fd_, LOCK_EX) == 0) lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  writer_ = std::thread([this] { writeLoop(); });
}

RecordingFile::~RecordingFile() {
  stopWriter();
  if (fd_ >= 0) {
    ::fsync(fd_);
    ::close(fd_);
  }
  releaseLock();
}

void RecordingFile::releaseLock() {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

std::string RecordingFile::failure(const char* what, int err) const {
  return std::string("cannot ") + what + " '" + part_.string() + "': " + errnoText(err);
}

void RecordingFile::append(std::string_view text) {
  if (text.empty() || finished_) return;
  const std::lock_guard lock(mutex_);
  if (error_.empty()) queued_ += text;
}

std::optional<std::string> RecordingFile::takeError() {
  const std::lock_guard lock(mutex_);
  if (error_.empty() || errorTaken_) return std::nullopt;
  errorTaken_ = true;
  return error_;
}

bool RecordingFile::failed() {
  const std::lock_guard lock(mutex_);
  return !error_.empty();
}

void RecordingFile::writeLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The wait releases the mutex and ends after 500 ms or on a stop. append() doesn't notify, so
    // text waits for the next round. The result is kept until the round's end, so a stop still
    // writes what is queued.
    const bool stopping = wake_.wait_for(lock, kRecordingFlushPeriod, [this] { return stopping_; });
    if (!queued_.empty() && error_.empty()) {
      std::string batch;
      // Taking the whole queue by swap lets the disk work run unlocked; append() contends only for
      // this short moment.
      batch.swap(queued_);
      lock.unlock();
      int err = writeAll(fd_, batch);
      const char* what = "write";
      if (err == 0 && ::fdatasync(fd_) != 0) {
        err = errno;
        what = "flush";
      }
      lock.lock();
      if (err != 0) {
        error_ = failure(what, err) + "; the recording stops here";
        // Drops text that arrived during the failed write, so nothing lands after a gap.
        queued_.clear();
      }
    }
    if (stopping) return;
  }
}

void RecordingFile::stopWriter() {
  // Already joined, as when the destructor runs after finish() or discard().
  if (!writer_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex, so the writer can't miss the wake between testing the flag and going to
    // sleep.
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
}

void RecordingFile::finish() {
  finished_ = true;
  stopWriter();  // its last round writes what is queued
  if (fd_ < 0) throw std::runtime_error("'" + part_.string() + "' was closed already");
  {
    const std::lock_guard lock(mutex_);
    if (!error_.empty()) throw std::runtime_error(error_);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    throw std::runtime_error(failure("flush", err));
  }
  if (::close(fd) != 0) throw std::runtime_error(failure("close", errno));
  if (::rename(part_.c_str(), file_.c_str()) != 0)
    throw std::runtime_error("cannot rename '" + part_.string() + "' to '" + file_.string() +
                             "': " + errnoText(errno));
  // The rename itself reaches the disk with the folder.
  std::filesystem::path folder = file_.parent_path();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  releaseLock();
}

void RecordingFile::discard() {
  stopWriter();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  ::unlink(part_.c_str());
  releaseLock();
}

}  // namespace vendra::host
