// The ports where nothing is shown, heard or written to a disk: for the
// tests and vendra-sim. Each keeps what it was given, so that a test can
// look at it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "play/ports.h"

namespace vendra::play {

// Keeps the last picture shown and counts them.
class NullScreen : public Screen {
 public:
  void show(const gfx::Bitmap& picture) override {
    last = picture;
    ++shown;
  }
  gfx::Bitmap last;
  std::size_t shown = 0;
};

// Keeps every cue started, the engine as last told, and the mute.
class NullSpeaker : public Speaker {
 public:
  explicit NullSpeaker(bool device = true) : device_(device) {}
  void cue(const sound::Cue& cue) override { cues.push_back(cue); }
  void engine(const std::optional<sound::EngineCue>& engine) override { lastEngine = engine; }
  void setMuted(bool on) override { muted = on; }
  bool heard() const override { return device_; }

  std::vector<sound::Cue> cues;
  std::optional<sound::EngineCue> lastEngine;
  bool muted = false;

 private:
  bool device_;
};

// Kept games in memory. Games put in `found` before the keeper's first
// look are handed over as found at start; names in `failing` fail to be
// written.
class MemoryStore : public KeptStore {
 public:
  void write(const std::string& name, std::string text) override;
  void remove(const std::string& name) override;
  keep::StoreNews takeNews() override;
  void listed(const std::vector<keep::KeptEntry>& entries, bool settled) override {
    lastListed = entries;
    listedSettled = settled;
  }

  std::map<std::string, std::string> games;  // what is stored now
  std::vector<keep::FoundGame> found;        // handed over at the first look
  std::set<std::string> failing;             // writes of these names fail
  bool failAll = false;                      // every write fails
  std::vector<std::string> removed;
  std::vector<keep::KeptEntry> lastListed;
  bool listedSettled = false;

 private:
  bool told_ = false;
  std::vector<keep::WriteFailure> failed_;
};

// Keeps the recording's text.
class MemoryRecording : public RecordingOut {
 public:
  void append(std::string_view more) override { text.append(more); }
  std::string text;
};

}  // namespace vendra::play
