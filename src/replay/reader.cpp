// Reading replay files: one pass over the text, line by line, every rule of
// the format checked, and the first broken one reported with its line. A
// file is read in slices, so that its length never decides the memory taken.
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

#include "replay/checksum_text.h"
#include "replay/comment_text.h"
#include "replay/replay.h"
#include "replay/words.h"

namespace vendra::replay {

namespace {

// How much of a file is read at a time.
constexpr std::size_t kSliceSize = 64 * 1024;

// A body line has at most its tick, its word and two values.
constexpr std::size_t kMaxFields = 4;

std::string inQuotes(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string tooLarge(const std::string& name) {
  return name + ": larger than a replay file may be (" + std::to_string(kMaxFileSize >> 20) +
         " MiB)";
}

// Only the digits of a plain decimal number, with a "-" allowed in front: no
// "+", no leading zeros, no "-0". True with its value, false for anything
// else; a number too large for 64 bits gives a value past every bound.
bool plainNumber(std::string_view text, std::int64_t& value) {
  const std::size_t start = text.starts_with('-') ? 1 : 0;
  const std::string_view digits = text.substr(start);
  if (digits.empty() || (digits[0] == '0' && (digits.size() > 1 || start == 1))) return false;
  for (const char c : digits)
    if (c < '0' || c > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) value = start ? INT64_MIN : INT64_MAX;
  return true;
}

}  // namespace

Reader::Reader(std::string_view text, std::string name) : name_(std::move(name)), text_(text) {
  fileAtEnd_ = true;
  readHeader();
}

Reader::Reader(const std::filesystem::path& file) : name_(file.string()) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (error) fail("cannot be read: " + error.message());
  if (std::filesystem::is_directory(status)) fail("is a folder, not a replay file");
  if (!std::filesystem::is_regular_file(status)) fail("not a regular file, not a replay file");
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (!error && size > kMaxFileSize) throw ReplayError(tooLarge(name_));
  errno = 0;
  file_ = std::fopen(name_.c_str(), "rb");
  if (!file_) fail("cannot be read: " + std::generic_category().message(errno));
  slice_.resize(kSliceSize);
  try {
    refill();
    readHeader();
  } catch (...) {
    std::fclose(file_);
    throw;
  }
}

Reader::~Reader() {
  if (file_) std::fclose(file_);
}

void Reader::fail(const std::string& what) const {
  throw ReplayError(name_ + ": " + what);
}

void Reader::failHere(const std::string& what) const {
  fail("line " + std::to_string(lineNumber_) + ": " + what);
}

bool Reader::refill() {
  if (fileAtEnd_) return false;
  const std::size_t got = std::fread(slice_.data(), 1, slice_.size(), file_);
  if (std::ferror(file_)) fail("cannot be read: a read error");
  // The file may have grown since it was measured.
  bytesRead_ += got;
  if (bytesRead_ > kMaxFileSize) throw ReplayError(tooLarge(name_));
  if (got < slice_.size()) fileAtEnd_ = true;
  text_ = std::string_view(slice_.data(), got);
  position_ = 0;
  return got > 0;
}

// The next whole line, without its newline; false at the end of the text. A
// last line without its newline is dropped. Every line is checked to be
// short, also one that runs across two slices of a file.
bool Reader::nextLine(std::string_view& line) {
  carry_.clear();
  for (;;) {
    const std::size_t end = text_.find('\n', position_);
    const std::size_t length = (end == std::string_view::npos ? text_.size() : end) - position_;
    if (carry_.size() + length > kMaxLineLength) {
      ++lineNumber_;
      failHere("longer than " + std::to_string(kMaxLineLength) + " characters");
    }
    if (end != std::string_view::npos) {
      ++lineNumber_;
      if (carry_.empty()) {
        line = text_.substr(position_, length);
      } else {
        carry_.append(text_.substr(position_, length));
        line = carry_;
      }
      position_ = end + 1;
      return true;
    }
    carry_.append(text_.substr(position_));
    position_ = text_.size();
    if (!refill()) break;
  }
  if (!carry_.empty()) {
    droppedPartialLine_ = true;
    partial_ = carry_;
  }
  return false;
}

// Comments hold UTF-8 text; every other line is printable ASCII. Control
// characters are nowhere allowed.
void Reader::checkBytes(std::string_view line) const {
  const bool comment = line.starts_with('#');
  bool ascii = true;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    ascii = ascii && byte < 0x80;
    if (byte == '\r') failHere("a carriage return: lines must end with a newline alone");
    if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && !comment)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x", byte);
      failHere(std::string("byte ") + hex + " is not printable text");
    }
  }
  // Bytes past ASCII are only in comments, and only as UTF-8.
  if (!ascii)
    if (const std::string fault = commentTextFault(line); !fault.empty()) failHere(fault);
}

// The next line that is neither a comment nor empty.
bool Reader::nextItem(std::string_view& line) {
  while (nextLine(line)) {
    checkBytes(line);
    if (!line.empty() && !line.starts_with('#')) return true;
  }
  return false;
}

void Reader::readFormatLine() {
  if (text_.empty()) fail("the file is empty: not a replay file");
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
std::string_view Reader::headerValue(std::string_view key, std::string_view form) {
  std::string_view line;
  if (!nextItem(line)) fail("truncated: no " + std::string(key) + " line");
  const std::string prefix = std::string(key) + " ";
  if (!line.starts_with(prefix) || line.size() == prefix.size())
    failHere("expected " + inQuotes(form) + ", found " + inQuotes(line));
  return line.substr(prefix.size());
}

namespace {

// A number field in its bounds; `problem` says what is wrong with it.
std::int64_t numberField(std::string_view text, std::string_view what, std::int64_t low,
                         std::int64_t high, std::string& problem) {
  std::int64_t value = 0;
  if (!plainNumber(text, value)) {
    problem = std::string(what) + " " + inQuotes(text) +
              " is not a plain decimal number (no \"+\", no leading zeros)";
  } else if (value < low || value > high) {
    problem = std::string(what) + " " + std::string(text) + " is out of range " +
              std::to_string(low) + ".." + std::to_string(high);
  }
  return value;
}

// A checksum field; `problem` says what is wrong with it.
std::uint64_t checksumField(std::string_view text, std::string& problem) {
  bool hex = text.size() == kChecksumDigits;
  for (const char c : text) hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
  if (!hex) {
    problem = "checksum " + inQuotes(text) + " is not " + std::to_string(kChecksumDigits) +
              " lower-case hex digits";
    return 0;
  }
  std::uint64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return value;
}

// Splits a body line at single spaces into `fields`; their count, or 0 when
// two spaces meet or one stands at either end.
std::size_t split(std::string_view line, std::array<std::string_view, kMaxFields>& fields) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = line.find(' ', start);
    const std::string_view field =
        line.substr(start, space == std::string_view::npos ? line.npos : space - start);
    if (field.empty()) return 0;
    // Past the most a line may have, they are only counted.
    if (count < kMaxFields) fields[count] = field;
    ++count;
    if (space == std::string_view::npos) return count;
    start = space + 1;
  }
}

}  // namespace

void Reader::readHeader() {
  readFormatLine();
  const std::string_view version = headerValue("game", "game VERSION");
  for (const char c : version)
    if (c == ' ') failHere("the game's version " + inQuotes(version) + " has a space");
  header_.gameVersion = version;
  std::string problem;
  const std::int64_t seed =
      numberField(headerValue("seed", "seed N"), "seed", 0, UINT32_MAX, problem);
  if (!problem.empty()) failHere(problem);
  header_.seed = static_cast<std::uint32_t>(seed);
}

std::optional<Line> Reader::next() {
  std::string_view line;
  std::array<std::string_view, kMaxFields> fields;
  std::string problem;
  const auto number = [&](std::string_view text, std::string_view what, std::int64_t low,
                          std::int64_t high) {
    const std::int64_t value = numberField(text, what, low, high, problem);
    if (!problem.empty()) failHere(problem);
    return value;
  };
  while (!bodyOver_ || endLine_) {
    if (!nextItem(line)) {
      bodyOver_ = true;
      endLine_ = 0;
      return std::nullopt;
    }
    if (endLine_)
      failHere("nothing but comments may follow the end line (line " + std::to_string(endLine_) +
               ")");
    const std::size_t count = split(line, fields);
    if (count == 0) failHere("fields are separated by one space, with none at either end");
    const auto tick = static_cast<std::uint32_t>(number(fields[0], "tick", 0, kMaxTick));
    if (tick < lastTick_)
      failHere("tick " + std::to_string(tick) + " comes after tick " + std::to_string(lastTick_));
    lastTick_ = tick;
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
      endTick_ = tick;
      endChecksum_ = checksumField(fields[2], problem);
      if (!problem.empty()) failHere(problem);
      // What follows may only be comments: read to the end now.
      bodyOver_ = true;
      endLine_ = lineNumber_;
      continue;
    }
    if (word->name == kCheckWord) {
      const std::uint64_t checksum = checksumField(fields[2], problem);
      if (!problem.empty()) failHere(problem);
      return Line::check(tick, checksum);
    }
    Input input{*word->input, 0, 0};
    switch (input.kind) {
      case Input::Kind::keyDown:
      case Input::Kind::keyUp:
        input.a = static_cast<int>(number(fields[2], "key code", 0, kMaxKeyCode));
        break;
      case Input::Kind::mouseMove:
        input.a = static_cast<int>(number(fields[2], "x", kMinCoordinate, kMaxCoordinate));
        input.b = static_cast<int>(number(fields[3], "y", kMinCoordinate, kMaxCoordinate));
        break;
      case Input::Kind::click:
        break;
    }
    return Line::call(tick, input);
  }
  return std::nullopt;
}

void Reader::drain() {
  while (next()) {
  }
}

namespace {

Replay readWhole(Reader& reader) {
  Replay replay;
  replay.gameVersion = reader.header().gameVersion;
  replay.seed = reader.header().seed;
  while (std::optional<Line> line = reader.next()) replay.lines.push_back(*line);
  replay.endTick = reader.endTick();
  replay.endChecksum = reader.endChecksum();
  replay.droppedPartialLine = reader.droppedPartialLine();
  return replay;
}

}  // namespace

Replay parseReplay(std::string_view text, const std::string& name) {
  Reader reader(text, name);
  return readWhole(reader);
}

Replay readReplayFile(const std::filesystem::path& file) {
  Reader reader(file);
  return readWhole(reader);
}

Header checkReplayFile(const std::filesystem::path& file) {
  Reader reader(file);
  reader.drain();
  return reader.header();
}

}  // namespace vendra::replay
