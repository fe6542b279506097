// Reading replay files: one pass over the text, line by line, every rule of
// the format checked, and the first broken one reported with its line.
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "replay/checksum_text.h"
#include "replay/replay.h"

namespace vendra::replay {

namespace {

std::string inQuotes(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The words of a body line, after its tick, and what each takes.
struct Word {
  std::string_view name;
  Line::Kind kind;  // unused for "end"
  int values;
  std::string_view form;
};
constexpr std::string_view kEndWord = "end";
constexpr std::array kWords = {
    Word{"down", Line::Kind::keyDown, 1, "T down K"},
    Word{"up", Line::Kind::keyUp, 1, "T up K"},
    Word{"move", Line::Kind::mouseMove, 2, "T move X Y"},
    Word{"click", Line::Kind::click, 0, "T click"},
    Word{"check", Line::Kind::check, 1, "T check H"},
    Word{kEndWord, Line::Kind::check, 1, "T end H"},
};

// A body line has at most its tick, its word and two values.
constexpr std::size_t kMaxFields = 4;

class Reader {
 public:
  Reader(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  Replay read() {
    if (text_.empty()) fail("the file is empty: not a replay file");
    readFormatLine();
    readGameLine();
    readSeedLine();
    readBody();
    return std::move(replay_);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw ReplayError(name_ + ": " + what); }
  [[noreturn]] void failHere(const std::string& what) const {
    fail("line " + std::to_string(lineNumber_) + ": " + what);
  }

  // The next whole line, without its newline; false at the end of the text.
  // A last line without its newline is dropped. Every line is checked to be
  // short.
  bool nextLine(std::string_view& line) {
    if (position_ == text_.size()) return false;
    ++lineNumber_;
    const std::size_t end = text_.find('\n', position_);
    const std::size_t length = (end == std::string_view::npos ? text_.size() : end) - position_;
    if (length > kMaxLineLength)
      failHere("longer than " + std::to_string(kMaxLineLength) + " characters");
    if (end == std::string_view::npos) {
      replay_.droppedPartialLine = true;
      partial_ = text_.substr(position_);
      position_ = text_.size();
      --lineNumber_;
      return false;
    }
    line = text_.substr(position_, length);
    position_ = end + 1;
    return true;
  }

  // Comments may hold any text (UTF-8 included); every other line is
  // printable ASCII. Control bytes are nowhere allowed.
  void checkBytes(std::string_view line) const {
    const bool comment = line.starts_with('#');
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte == '\r') failHere("a carriage return: lines must end with a newline alone");
      if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && !comment)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x", byte);
        failHere(std::string("byte ") + hex + " is not printable text");
      }
    }
  }

  // The next line that is neither a comment nor empty.
  bool nextItem(std::string_view& line) {
    while (nextLine(line)) {
      checkBytes(line);
      if (!line.empty() && !line.starts_with('#')) return true;
    }
    return false;
  }

  void readFormatLine() {
    const std::string header = std::string(kFormatName) + " " + std::to_string(kFormatVersion);
    const std::string notReplay =
        "not a replay file (the first line must be " + inQuotes(header) + ")";
    const std::string prefix = std::string(kFormatName) + " ";
    // Anything else is told at once, however long its first line.
    if (!std::string_view(prefix).starts_with(text_.substr(0, prefix.size()))) {
      lineNumber_ = 1;
      failHere(notReplay);
    }
    std::string_view line;
    if (!nextLine(line)) {
      // A first line cut short by the end of the file.
      if (std::string_view(header).starts_with(partial_)) fail("truncated: no header line");
      lineNumber_ = 1;
      failHere(notReplay);
    }
    if (line == header) return;
    if (line.starts_with(prefix)) {
      const std::string_view version = line.substr(prefix.size());
      std::int64_t value = 0;
      if (plainNumber(version, value))
        failHere("format version " + std::string(version) + " is not supported (only " +
                 std::to_string(kFormatVersion) + ")");
    }
    failHere(notReplay);
  }

  // "KEY VALUE" with a known key: the value.
  std::string_view headerValue(std::string_view key, std::string_view form) {
    std::string_view line;
    if (!nextItem(line)) fail("truncated: no " + std::string(key) + " line");
    const std::string prefix = std::string(key) + " ";
    if (!line.starts_with(prefix) || line.size() == prefix.size())
      failHere("expected " + inQuotes(form) + ", found " + inQuotes(line));
    return line.substr(prefix.size());
  }

  void readGameLine() {
    const std::string_view version = headerValue("game", "game VERSION");
    for (const char c : version)
      if (c == ' ') failHere("the game's version " + inQuotes(version) + " has a space");
    replay_.gameVersion = version;
  }

  void readSeedLine() {
    replay_.seed =
        static_cast<std::uint32_t>(number(headerValue("seed", "seed N"), "seed", 0, UINT32_MAX));
  }

  // Only the digits of a plain decimal number, with a "-" allowed in front:
  // no "+", no leading zeros, no "-0". True with its value, false for
  // anything else; a number too large for 64 bits gives a value past every
  // bound.
  static bool plainNumber(std::string_view text, std::int64_t& value) {
    const std::size_t start = text.starts_with('-') ? 1 : 0;
    const std::string_view digits = text.substr(start);
    if (digits.empty() || (digits[0] == '0' && (digits.size() > 1 || start == 1))) return false;
    for (const char c : digits)
      if (c < '0' || c > '9') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) value = start ? INT64_MIN : INT64_MAX;
    return true;
  }

  std::int64_t number(std::string_view text, std::string_view what, std::int64_t low,
                      std::int64_t high) const {
    std::int64_t value = 0;
    if (!plainNumber(text, value))
      failHere(std::string(what) + " " + inQuotes(text) +
               " is not a plain decimal number (no \"+\", no leading zeros)");
    if (value < low || value > high)
      failHere(std::string(what) + " " + std::string(text) + " is out of range " +
               std::to_string(low) + ".." + std::to_string(high));
    return value;
  }

  std::uint64_t checksum(std::string_view text) const {
    bool hex = text.size() == kChecksumDigits;
    for (const char c : text) hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!hex)
      failHere("checksum " + inQuotes(text) + " is not " + std::to_string(kChecksumDigits) +
               " lower-case hex digits");
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
  }

  // Splits a body line at single spaces into `fields`; their count.
  std::size_t split(std::string_view line, std::array<std::string_view, kMaxFields>& fields) const {
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
      const std::size_t space = line.find(' ', start);
      const std::string_view field =
          line.substr(start, space == std::string_view::npos ? line.npos : space - start);
      if (field.empty()) failHere("fields are separated by one space, with none at either end");
      // Past the most a line may have, they are only counted.
      if (count < kMaxFields) fields[count] = field;
      ++count;
      if (space == std::string_view::npos) return count;
      start = space + 1;
    }
  }

  void readBody() {
    std::string_view line;
    std::uint32_t lastTick = 0;
    std::size_t endLine = 0;
    std::array<std::string_view, kMaxFields> fields;
    while (nextItem(line)) {
      if (endLine)
        failHere("nothing but comments may follow the end line (line " + std::to_string(endLine) +
                 ")");
      const std::size_t count = split(line, fields);
      const auto tick = static_cast<std::uint32_t>(number(fields[0], "tick", 0, kMaxTick));
      if (tick < lastTick)
        failHere("tick " + std::to_string(tick) + " comes after tick " + std::to_string(lastTick));
      lastTick = tick;
      if (count == 1) failHere("nothing after the tick");
      const Word* word = nullptr;
      for (const Word& w : kWords)
        if (w.name == fields[1]) word = &w;
      if (!word)
        failHere("unknown word " + inQuotes(fields[1]) +
                 " (a line is down, up, move, click, check or end)");
      if (count != static_cast<std::size_t>(word->values) + 2)
        failHere(inQuotes(word->name) + " takes " + std::to_string(word->values) +
                 (word->values == 1 ? " value" : " values") + " (" + std::string(word->form) +
                 "), not " + std::to_string(count - 2));
      if (word->name == kEndWord) {
        replay_.endTick = tick;
        replay_.endChecksum = checksum(fields[2]);
        endLine = lineNumber_;
        continue;
      }
      Line item;
      item.tick = tick;
      item.kind = word->kind;
      switch (word->kind) {
        case Line::Kind::keyDown:
        case Line::Kind::keyUp:
          item.a = static_cast<int>(number(fields[2], "key code", 0, kMaxKeyCode));
          break;
        case Line::Kind::mouseMove:
          item.a = static_cast<int>(number(fields[2], "x", kMinCoordinate, kMaxCoordinate));
          item.b = static_cast<int>(number(fields[3], "y", kMinCoordinate, kMaxCoordinate));
          break;
        case Line::Kind::click:
          break;
        case Line::Kind::check:
          item.checksum = checksum(fields[2]);
          break;
      }
      replay_.lines.push_back(item);
    }
  }

  std::string_view text_;
  const std::string& name_;
  std::size_t position_ = 0;
  std::size_t lineNumber_ = 0;
  std::string_view partial_;
  Replay replay_;
};

// Closes a C file when it goes.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

Replay parseReplay(std::string_view text, const std::string& name) {
  return Reader(text, name).read();
}

Replay readReplayFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (error) throw ReplayError(name + ": cannot be read: " + error.message());
  if (std::filesystem::is_directory(status))
    throw ReplayError(name + ": is a folder, not a replay file");
  if (!std::filesystem::is_regular_file(status))
    throw ReplayError(name + ": not a regular file, not a replay file");
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  const std::string tooLarge =
      name + ": larger than a replay file may be (" + std::to_string(kMaxFileSize >> 20) + " MiB)";
  if (!error && size > kMaxFileSize) throw ReplayError(tooLarge);

  errno = 0;
  const std::unique_ptr<std::FILE, FileCloser> in(std::fopen(name.c_str(), "rb"));
  if (!in) throw ReplayError(name + ": cannot be read: " + std::generic_category().message(errno));
  // The file may have grown since it was measured: read no more than a
  // replay may hold, and one byte to tell.
  std::string text;
  text.resize(error ? 0 : static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (true) {
    if (got == text.size()) {
      if (text.size() > kMaxFileSize) throw ReplayError(tooLarge);
      text.resize(std::min<std::size_t>(text.size() + 65536, kMaxFileSize + 1));
    }
    const std::size_t n = std::fread(text.data() + got, 1, text.size() - got, in.get());
    got += n;
    if (n == 0) break;
  }
  if (std::ferror(in.get())) throw ReplayError(name + ": cannot be read: a read error");
  text.resize(got);
  if (got > kMaxFileSize) throw ReplayError(tooLarge);
  return parseReplay(text, name);
}

}  // namespace vendra::replay
