// The player's settings and their file (see settings.h).
#include "menus/settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

namespace vendra::menus {

namespace {

// A line longer than this is no setting (a name of 16 characters and seven
// keys fit in far less).
constexpr std::size_t kMaxLineLength = 1024;
// What the message quotes of a line.
constexpr std::size_t kQuotedLength = 40;
// Bounds each side of window_size as it is read: 16384 passes, while 16385 makes the whole line
// skipped.
constexpr int kMaxWindowSide = 16384;

// Starts with '#', so readLine takes it as blank and later writes carry it over as it stands.
constexpr std::string_view kHeader = "# Vendra's settings (lines the game does not know are kept)";

std::string_view trimmed(std::string_view text) {
  // '\r' counts as blank too, so a stray carriage return at the end of a line does not become part
  // of a value.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // Setting bit 0x20 folds ASCII capitals onto small letters ('T' 0x54 becomes 't' 0x74). It also
  // pairs some signs, such as '@' and '`', so this only suits comparing with words made of
  // letters.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20);
         });
}

// Takes a whole decimal number from low to high, both included. Empty text, a leading '+' and a
// number too large for int all give nullopt.
std::optional<int> number(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first character it cannot use, so the end must be checked as
  // well: "80%" would otherwise read as 80.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

std::optional<bool> truth(std::string_view text) {
  if (equalIgnoringCase(text, "true")) return true;
  if (equalIgnoringCase(text, "false")) return false;
  return std::nullopt;
}

std::string truthText(bool value) {
  return value ? "true" : "false";
}

// The items of a list ("Space, X"): split at commas, each trimmed; none for
// an empty value.
std::vector<std::string_view> items(std::string_view value) {
  std::vector<std::string_view> out;
  if (value.empty()) return out;
  while (true) {
    // For "Space, X" the comma is at 5: "Space" goes out, " X" remains and is trimmed to "X". With
    // no comma left, substr up to npos takes the rest and the loop ends. A trailing comma gives
    // one last empty item.
    const std::size_t comma = value.find(',');
    out.push_back(trimmed(value.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return out;
}

// What a setting's line reads into the settings and writes from them.
struct Key {
  std::string name;
  // Reads `value` into the settings; the reason it cannot, else empty.
  std::function<std::string(std::string_view value, Settings&)> read;
  // Gives the value in a form that read takes back; empty text is written as a bare "name =".
  std::function<std::string(const Settings&)> write;
};

// Builds the entry for a bool setting. The pointer to member says which field both functions use,
// so one body serves every flag.
Key flag(std::string name, bool Settings::*field) {
  return {std::move(name),
          [field](std::string_view value, Settings& s) -> std::string {
            const std::optional<bool> v = truth(value);
            if (!v) return "not true or false";
            s.*field = *v;
            return {};
          },
          [field](const Settings& s) { return truthText(s.*field); }};
}

Key keysOf(Action action) {
  return {"key." + std::string(actionInfo(action).setting),
          [action](std::string_view value, Settings& s) -> std::string {
            // Collected first and set only after the loop, so one bad name leaves the action's
            // keys as they were.
            std::vector<KeyId> keys;
            for (const std::string_view item : items(value)) {
              const std::optional<KeyId> key = keyFromName(item);
              if (!key) return "no key is called \"" + std::string(item) + "\"";
              if (isReservedKey(*key)) return std::string(item) + " is not a key to set";
              keys.push_back(*key);
            }
            // An empty value arrives here as an empty list, which is how a file says that an
            // action has no keys.
            s.bindings.setKeys(action, keys);
            return {};
          },
          [action](const Settings& s) {
            std::string text;
            for (const KeyId key : s.bindings.keys(action)) {
              // A key without a name for the file is left out of the line, as it could not be read
              // back.
              if (const std::optional<std::string> names = keyFileNames(key)) {
                if (!text.empty()) text += ", ";
                text += *names;
              }
            }
            return text;
          }};
}

Key padsOf(Action action) {
  return {"pad." + std::string(actionInfo(action).setting),
          [action](std::string_view value, Settings& s) -> std::string {
            std::vector<PadButton> buttons;
            for (const std::string_view item : items(value)) {
              const std::optional<PadButton> button = padButtonFromName(item);
              if (!button) return "no pad button is called \"" + std::string(item) + "\"";
              buttons.push_back(*button);
            }
            s.bindings.setPads(action, buttons);
            return {};
          },
          [action](const Settings& s) {
            std::string text;
            for (const PadButton button : s.bindings.pads(action)) {
              if (!text.empty()) text += ", ";
              text += padButtonName(button);
            }
            return text;
          }};
}

// Every setting, in the order a new file lists them.
const std::vector<Key>& keys() {
  // Built once, on the first call, and never changed after. Line::key and the `last` table in
  // writeSettings are indexes into this list, so its order must stay fixed while the program runs.
  static const std::vector<Key> all = [] {
    std::vector<Key> k;
    k.push_back({"volume",
                 [](std::string_view value, Settings& s) -> std::string {
                   const std::optional<int> v = number(value, 0, kMaxVolume);
                   if (!v) return "not a number from 0 to 100";
                   s.volume = *v;
                   return {};
                 },
                 [](const Settings& s) { return std::to_string(s.volume); }});
    k.push_back(flag("muted", &Settings::muted));
    k.push_back(flag("fullscreen", &Settings::fullscreen));
    k.push_back({"scale_mode",
                 [](std::string_view value, Settings& s) -> std::string {
                   if (equalIgnoringCase(value, "fit"))
                     s.scaleMode = ScaleMode::fit;
                   else if (equalIgnoringCase(value, "whole"))
                     s.scaleMode = ScaleMode::whole;
                   else
                     return "not fit or whole";
                   return {};
                 },
                 [](const Settings& s) {
                   return std::string(s.scaleMode == ScaleMode::whole ? "whole" : "fit");
                 }});
    k.push_back(flag("keep_games", &Settings::keepGames));
    k.push_back(flag("hit_cue", &Settings::hitCue));
    k.push_back({"name",
                 [](std::string_view value, Settings& s) -> std::string {
                   // An empty name passes, so the "name =" line written for a player without a
                   // name reads back without a message.
                   if (!validName(value))
                     return "not a name of at most 16 letters, digits or signs";
                   s.name = value;
                   return {};
                 },
                 [](const Settings& s) { return s.name; }});
    k.push_back({"window_size",
                 [](std::string_view value, Settings& s) -> std::string {
                   // Must be accepted, because the write function below gives empty text when no
                   // size is kept.
                   if (value.empty()) {  // none kept
                     s.windowWidth = s.windowHeight = 0;
                     return {};
                   }
                   // For "1200x900" the 'x' is at 4, giving 1200 and 900. Without an 'x' the
                   // height is nullopt, so a lone number is refused.
                   const std::size_t x = value.find('x');
                   const std::optional<int> w =
                       number(trimmed(value.substr(0, x)), 1, kMaxWindowSide);
                   const std::optional<int> h =
                       x == std::string_view::npos
                           ? std::nullopt
                           : number(trimmed(value.substr(x + 1)), 1, kMaxWindowSide);
                   if (!w || !h) return "not a size such as 1200x900";
                   s.windowWidth = *w;
                   s.windowHeight = *h;
                   return {};
                 },
                 [](const Settings& s) {
                   return s.windowWidth > 0 && s.windowHeight > 0
                              ? std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight)
                              : std::string();
                 }});
    k.push_back({"board",
                 [](std::string_view value, Settings& s) -> std::string {
                   // Checks only the form: a scheme in small letters, at most 512 characters and
                   // no space or tab. An empty value is taken too and means that no board is
                   // named.
                   const bool address =
                       (value.starts_with("http://") || value.starts_with("https://")) &&
                       value.size() <= 512 && value.find_first_of(" \t") == std::string_view::npos;
                   if (!value.empty() && !address) return "not an address such as http://host:8470";
                   s.board = value;
                   return {};
                 },
                 [](const Settings& s) { return s.board; }});
    k.push_back(flag("board_send", &Settings::boardSend));
    // Whatever it holds is taken, so that no message ever quotes it: a
    // key the game did not make is replaced by a new one when it is used.
    k.push_back({"board_key",
                 [](std::string_view value, Settings& s) -> std::string {
                   s.boardKey = value;
                   return {};
                 },
                 [](const Settings& s) { return s.boardKey; }});
    // Each action gives two settings, one prefixed "key." and one "pad.", so a new action gets its
    // lines in the file through kActions without an entry here.
    for (std::size_t a = 0; a < kActions; ++a) k.push_back(keysOf(static_cast<Action>(a)));
    for (std::size_t a = 0; a < kActions; ++a) k.push_back(padsOf(static_cast<Action>(a)));
    return k;
  }();
  return all;
}

// What one line of the file is.
struct Line {
  // Comments count as blank. Only skipped lines are reported by readSettings, while writeSettings
  // keeps blank and skipped ones alike.
  enum class Kind { blank, setting, skipped } kind = Kind::blank;
  std::size_t key = 0;  // for a setting: its index in keys()
  std::string problem;  // for a skipped line
};

// Reads `line` into `settings` (only when it is a readable setting).
Line readLine(std::string_view line, Settings& settings) {
  const std::string_view text = trimmed(line);
  // Tested before the length, so a comment of any length is kept without a message.
  if (text.empty() || text.front() == '#' || text.front() == ';') return {};
  if (line.size() > kMaxLineLength) return {Line::Kind::skipped, 0, "too long"};
  // The first '=' splits the line, so a value may itself hold one: "name = a=b" gives the name
  // "a=b".
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return {Line::Kind::skipped, 0, "not a line of the form key = value"};
  const std::string_view name = trimmed(text.substr(0, equals));
  const std::string_view value = trimmed(text.substr(equals + 1));
  const std::vector<Key>& all = keys();
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (all[k].name != name) continue;
    // Reading goes into a copy that replaces the settings only on success, so a refused value
    // cannot leave them half changed.
    Settings attempt = settings;
    std::string problem = all[k].read(value, attempt);
    if (!problem.empty()) return {Line::Kind::skipped, k, std::move(problem)};
    settings = std::move(attempt);
    return {Line::Kind::setting, k, {}};
  }
  return {Line::Kind::skipped, 0, "not a setting of the game"};
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    // Without a newline find gives npos, the largest value, and min turns it into the end of the
    // text. The min at the removal below likewise stops at the end when the last line has no
    // newline.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

std::string quotedLine(std::string_view line) {
  std::string text;
  // Bytes outside printable ASCII become '?', one for each byte, so the message stays plain
  // whatever the file holds.
  for (const char c : trimmed(line).substr(0, kQuotedLength)) text += c >= 32 && c <= 126 ? c : '?';
  if (trimmed(line).size() > kQuotedLength) text += "...";
  return text;
}

}  // namespace

// Refusing control characters also keeps a newline out of the name, which would otherwise split
// its setting over two lines of the file.
bool validName(std::string_view name) {
  return name.size() <= kMaxNameLength &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= 32 && c <= 126; });
}

SettingsText readSettings(std::string_view text, std::string_view fileName) {
  SettingsText out;
  const bool tooLarge = text.size() > kMaxSettingsFileSize;
  // Cutting after the last newline within the limit avoids reading half a setting as a whole one.
  // With no newline there, rfind gives npos, adding 1 wraps to 0 and nothing is read.
  if (tooLarge) {
    // The rest of the file is left out, from the line it ends in.
    text = text.substr(0, text.rfind('\n', kMaxSettingsFileSize) + 1);
  }
  out.lines = splitLines(text);
  std::size_t skipped = 0;
  for (std::size_t i = 0; i < out.lines.size(); ++i) {
    // All lines read into the same settings, so of two valid lines for one key the later wins.
    const Line line = readLine(out.lines[i], out.settings);
    if (line.kind != Line::Kind::skipped) continue;
    // Only the first skipped line is quoted; the rest are counted. Three skipped lines give one
    // quote and "2 more line(s) skipped".
    if (skipped++ == 0)
      out.message = std::string(fileName) + ": line " + std::to_string(i + 1) + " (" +
                    quotedLine(out.lines[i]) + ") skipped: " + line.problem;
  }
  if (skipped > 1) out.message += "; " + std::to_string(skipped - 1) + " more line(s) skipped";
  if (tooLarge) {
    if (!out.message.empty())
      out.message += "; ";
    else
      out.message = std::string(fileName) + ": ";
    out.message += "only its first 64 KiB read";
  }
  return out;
}

std::string writeSettings(const Settings& settings, const std::vector<std::string>& previous) {
  const std::vector<Key>& all = keys();
  std::vector<Line> read;
  // previous.size() is no valid index, so it marks a setting that no line gives.
  std::vector<std::size_t> last(all.size(), previous.size());
  // Only there for readLine to write into: the lines are read again to learn their kind and key,
  // and the values come from `settings`.
  Settings scratch;
  for (std::size_t i = 0; i < previous.size(); ++i) {
    read.push_back(readLine(previous[i], scratch));
    if (read.back().kind == Line::Kind::setting) last[read.back().key] = i;
  }
  std::string text;
  auto put = [&](std::string_view line) {
    text += line;
    text += '\n';
  };
  auto setting = [&](std::size_t k) {
    const std::string value = all[k].write(settings);
    // No space follows the '=' when the value is empty.
    return all[k].name + (value.empty() ? " =" : " = " + value);
  };
  if (previous.empty()) put(kHeader);
  for (std::size_t i = 0; i < previous.size(); ++i) {
    // Comments, unknown settings and refused values go back untouched. After a refused "volume =
    // loud", a good volume line is still added at the end unless another line gives one.
    if (read[i].kind != Line::Kind::setting)
      put(previous[i]);
    else if (last[read[i].key] == i)
      put(setting(read[i].key));
    // An earlier line of a key written later is left out: the later won.
  }
  // Adds the settings no line gave, in the order of keys(); for a new file that is all of them,
  // below the header.
  for (std::size_t k = 0; k < all.size(); ++k)
    if (last[k] == previous.size()) put(setting(k));
  return text;
}

// kept_ is what the file should say and current_ what this run uses. The overrides go into
// current_ alone, so they do not reach the file by themselves.
KeptSettings::KeptSettings(SettingsText file, SettingsOverride override)
    : kept_(file.settings), current_(file.settings), lines_(std::move(file.lines)) {
  if (override.volume) current_.volume = *override.volume;
  if (override.muted) current_.muted = *override.muted;
  if (override.fullscreen) current_.fullscreen = *override.fullscreen;
  if (override.scaleMode) current_.scaleMode = *override.scaleMode;
  if (override.keepGames) current_.keepGames = *override.keepGames;
  if (override.board) current_.board = *override.board;
}

// Compares with current_, not kept_, to find what really changed. With 80 in the file and an
// override of 20, a change that leaves the volume at 20 keeps 80 for the file; moving it to 30
// keeps 30.
void KeptSettings::change(const Settings& wanted) {
  const auto take = [&](auto Settings::*field) {
    if (wanted.*field != current_.*field) kept_.*field = wanted.*field;
  };
  // Every field to be saved needs its own line here; one left out would change for this run but
  // not in the file.
  take(&Settings::volume);
  take(&Settings::muted);
  take(&Settings::fullscreen);
  take(&Settings::scaleMode);
  take(&Settings::keepGames);
  take(&Settings::hitCue);
  take(&Settings::name);
  take(&Settings::windowWidth);
  take(&Settings::windowHeight);
  take(&Settings::bindings);
  take(&Settings::board);
  take(&Settings::boardSend);
  take(&Settings::boardKey);
  // Must come after the comparisons, which need the old values.
  current_ = wanted;
}

std::string KeptSettings::text() const {
  // Writes from kept_ over the lines first read, so the player's comments and unknown lines
  // survive each save.
  return writeSettings(kept_, lines_);
}

}  // namespace vendra::menus
