// The file a recorded session goes into: written as FILE.part beside FILE,
// flushed to the disk at least once a second by a thread of its own (so a
// slow disk never holds up a tick), and renamed to FILE when the session
// ends. A session cut short leaves FILE.part, a valid replay up to its last
// flush. While the session goes on, FILE.part is locked (flock), so that a
// second game asked to record into FILE tells the two apart.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "play/ports.h"

namespace vendra::host {

// How often the text handed over reaches the disk.
inline constexpr std::chrono::milliseconds kRecordingFlushPeriod{500};

class RecordingFile : public play::RecordingOut {
 public:
  // Creates FILE.part, never over one that is there (what a session cut
  // short leaves is for replaying, not for overwriting; another game may
  // still be recording into it). Throws std::runtime_error with a message
  // naming the file when it cannot, saying which of the two it is.
  explicit RecordingFile(const std::filesystem::path& file);
  // Without finish() or discard(): what was handed over is written, and
  // FILE.part stays.
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  const std::filesystem::path& file() const { return file_; }
  const std::filesystem::path& partFile() const { return part_; }

  // Queues text to be written by the next flush. Cheap: the caller's tick
  // never waits for the disk. After a write error, text is dropped.
  void append(std::string_view text) override;

  // The first write error, once, with a message naming the file; after it
  // nothing more is written and FILE.part keeps what was.
  std::optional<std::string> takeError();
  bool failed();

  // Writes what is queued, syncs the file, renames FILE.part to FILE
  // (replacing an older FILE only now) and syncs the folder. Throws
  // std::runtime_error naming the file on a write error, also one met
  // earlier; FILE.part then stays.
  // Text appended afterwards is dropped: the file holds one session.
  void finish();
  bool finished() const { return finished_; }
  // Removes FILE.part: the session never started.
  void discard();

 private:
  void writeLoop();
  void stopWriter();
  std::string failure(const char* what, int err) const;
  void releaseLock();

  std::filesystem::path file_;
  std::filesystem::path part_;
  int fd_ = -1;
  int lockFd_ = -1;  // holds the lock on FILE.part while it is this session's
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string queued_;       // guarded by mutex_
  bool stopping_ = false;    // guarded by mutex_
  bool finished_ = false;    // the game's thread's
  std::string error_;        // guarded by mutex_; empty while all is well
  bool errorTaken_ = false;  // guarded by mutex_
  std::thread writer_;
};

}  // namespace vendra::host
