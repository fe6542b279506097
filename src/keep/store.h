// Where kept games are stored, as the keeper sees it: a port each front end
// fills (the desktop's folder behind a write-behind queue, the page's
// IndexedDB) and a null one for the tests. The keeper decides what to write
// and what to delete; the store only does it, and tells what it found and
// what failed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "keep/table.h"

namespace vendra::keep {

// A kept game a store holds from an earlier run: its name and its text, in
// memory (the page's) or as a file read a slice at a time (the desktop's).
struct FoundGame {
  std::string name;
  std::variant<std::string, std::filesystem::path> content;
  // The verdict the store's summary remembers for it (the index's line),
  // with its fingerprint's size, time and seal: taken instead of a replay
  // while the bytes are still those (keep/remembered.h).
  std::optional<KeptEntry> remembered = std::nullopt;
  // A write stopped between its sync and its rename left it under its
  // temporary name: kept if it replays, deleted if not (leftover()).
  bool leftover = false;
};

// A write that did not happen, and why, in one line (empty when the store
// has said why already).
struct WriteFailure {
  std::string name;
  std::string problem;
};

// What a store has to tell since it was last asked.
struct StoreNews {
  std::vector<FoundGame> found;  // games from earlier runs, in the order found
  bool foundAll = false;         // nothing more will be found
  std::vector<WriteFailure> failed;
  std::vector<std::string> messages;  // anything else the player is told (one line each)
};

class KeptStore {
 public:
  virtual ~KeptStore() = default;
  // Keeps `text` as the game `name`, now or soon; a failure comes back in
  // takeNews().
  virtual void write(const std::string& name, std::string text) = 0;
  // Deletes the game `name`.
  virtual void remove(const std::string& name) = 0;
  // The leftover found as `name` replays (`whole`: it is kept under that
  // name) or does not (it is deleted).
  virtual void leftover(const std::string& name, bool whole) {
    (void)name;
    (void)whole;
  }
  // The games found, the writes that failed and what else there is to say,
  // since the last call. The keeper asks after every tick.
  virtual StoreNews takeNews() = 0;
  // The keeper's list after each check or deletion: a store may keep a
  // summary beside the games (the desktop's index). `settled`: every game
  // found and kept so far is checked.
  virtual void listed(const std::vector<KeptEntry>& entries, bool settled) {
    (void)entries;
    (void)settled;
  }
};

}  // namespace vendra::keep
