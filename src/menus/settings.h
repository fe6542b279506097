// The player's settings and the file that keeps them: `key = value` lines
// (volume, muted, fullscreen, scale_mode, keep_games, hit_cue, name, the
// window's size, key.ACTION and pad.ACTION, and the board's: board,
// board_send, board_key). A line the game does not know
// or cannot read is skipped with one message and written back as it was;
// a damaged file never stops the game. Options of the command line hold for
// one run and are never written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menus/bindings.h"

namespace vendra::menus {

enum class ScaleMode : std::uint8_t { fit, whole };

inline constexpr int kMaxVolume = 100;
inline constexpr int kVolumeStep = 10;
inline constexpr std::size_t kMaxNameLength = 16;
// The settings file is a few hundred bytes; more than this is not read.
inline constexpr std::size_t kMaxSettingsFileSize = 64 * 1024;

struct Settings {
  int volume = kMaxVolume;  // 0 to 100
  bool muted = false;
  bool fullscreen = false;
  ScaleMode scaleMode = ScaleMode::fit;
  bool keepGames = true;
  bool hitCue = true;
  std::string name;  // printable ASCII, at most kMaxNameLength
  // The desktop window's size in screen pixels; 0 x 0 for none kept.
  int windowWidth = 0;
  int windowHeight = 0;
  // The board: its address (none by default), whether the games are sent
  // to it (off until the player turns it on), and the player's key there,
  // made once by the game and never shown.
  std::string board;
  bool boardSend = false;
  std::string boardKey;
  Bindings bindings = Bindings::defaults();

  friend bool operator==(const Settings&, const Settings&) = default;
};

// Whether `name` is a name the player may have: printable ASCII (the
// game's lettering has no other), at most kMaxNameLength characters.
bool validName(std::string_view name);

// The settings a file holds, and what of it could not be read.
struct SettingsText {
  Settings settings;               // the file's values, the defaults for the rest
  std::vector<std::string> lines;  // every line as read, to write back
  // One message naming the lines skipped ("settings.ini: line 3 (volume =
  // loud): not a number from 0 to 100; 1 more skipped"); empty when none.
  std::string message;
};

// Reads the text of a settings file; `fileName` names it in the message.
// Later lines of a key win over earlier ones.
SettingsText readSettings(std::string_view text, std::string_view fileName);

// The file's text for `settings`: every line of `previous` in its order,
// each setting's value written over its last readable line, the lines the
// game does not know or could not read as they were, and the settings the
// file lacked at the end.
std::string writeSettings(const Settings& settings, const std::vector<std::string>& previous);

// What the command line asked for this run only.
struct SettingsOverride {
  std::optional<int> volume;
  std::optional<bool> muted;
  std::optional<bool> fullscreen;
  std::optional<ScaleMode> scaleMode;
  std::optional<bool> keepGames;
  // `--board URL`: the board for this run, its options shown as with one
  // named in the settings, and never written there.
  std::optional<std::string> board;
};

// The settings of a run: the kept ones with the command line's over them.
// A setting the player changes in the menus is kept and the command line's
// choice for it no longer holds; the others' stay as the file had them.
class KeptSettings {
 public:
  KeptSettings() = default;
  KeptSettings(SettingsText file, SettingsOverride override);

  // What the run plays with.
  const Settings& current() const { return current_; }
  // What is kept (the file's text is made from it).
  const Settings& kept() const { return kept_; }
  // The player changed the settings to `wanted` (the menus' copy): every
  // setting that differs from current() is kept.
  void change(const Settings& wanted);
  // The file's text for what is kept.
  std::string text() const;

 private:
  Settings kept_;
  Settings current_;
  std::vector<std::string> lines_;
};

}  // namespace vendra::menus
