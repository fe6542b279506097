// Text laid out in lines, and a notice written over a picture.
#include "gfx/notice.h"

#include <algorithm>
#include <utility>

#include "gfx/text.h"

namespace gfx {

namespace {

constexpr int kMargin = 8;    // white around the lines
constexpr int kMaxLines = 4;  // a notice is a sentence or two; room to spare

constexpr std::string_view kEllipsis = "...";

// The end of the UTF-8 character that starts at `at`.
std::size_t nextCharacter(std::string_view text, std::size_t at) {
  ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// The longest start of `word` that fits `maxWidth`: whole characters, at
// least one; cut after its last '/' when that leaves something.
std::size_t fittingPrefix(std::string_view word, int maxWidth,
                          const std::function<int(std::string_view)>& width) {
  std::size_t fits = nextCharacter(word, 0);
  for (std::size_t end = fits; end < word.size();) {
    const std::size_t next = nextCharacter(word, end);
    if (width(word.substr(0, next)) > maxWidth) break;
    fits = end = next;
  }
  const std::size_t slash = word.substr(0, fits).rfind('/');
  if (slash != std::string_view::npos && slash + 1 < fits) return slash + 1;
  return fits;
}

}  // namespace

std::vector<std::string> wrapMessage(std::string_view message, int maxWidth, int maxLines,
                                     const std::function<int(std::string_view)>& width) {
  std::vector<std::string> lines;
  bool cut = false;
  auto push = [&](std::string line) {
    if (static_cast<int>(lines.size()) < maxLines)
      lines.push_back(std::move(line));
    else
      cut = true;
  };
  std::size_t start = 0;
  while (start <= message.size() && !cut) {
    const std::size_t end = std::min(message.find('\n', start), message.size());
    const std::string_view paragraph = message.substr(start, end - start);
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size() && !cut) {
      if (paragraph[at] == ' ') {
        ++at;
        continue;
      }
      std::size_t wordEnd = std::min(paragraph.find(' ', at), paragraph.size());
      std::string_view word = paragraph.substr(at, wordEnd - at);
      if (!line.empty() && width(line + ' ' + std::string(word)) <= maxWidth) {
        line += ' ';
        line += word;
      } else {
        if (!line.empty()) push(std::exchange(line, {}));
        // A word too long for a line of its own is broken up.
        while (width(word) > maxWidth && !cut) {
          const std::size_t prefix = fittingPrefix(word, maxWidth, width);
          push(std::string(word.substr(0, prefix)));
          word.remove_prefix(prefix);
        }
        line = word;
      }
      at = wordEnd;
    }
    if (!line.empty() || paragraph.empty()) push(std::move(line));
    start = end + 1;
  }
  if (cut && !lines.empty()) {
    std::string& last = lines.back();
    while (!last.empty() && width(last + std::string(kEllipsis)) > maxWidth) {
      std::size_t drop = last.size() - 1;
      while (drop > 0 && (static_cast<unsigned char>(last[drop]) & 0xC0) == 0x80) --drop;
      last.erase(drop);
    }
    last += kEllipsis;
  }
  return lines;
}

void drawNotice(Bitmap& picture, std::string_view text) {
  const int room = picture.width() - 4 * kMargin;
  if (room <= 0 || text.empty()) return;
  const std::vector<std::string> lines = wrapMessage(text, room, kMaxLines, textWidth);
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, textWidth(line));
  const int panelWidth = widest + 2 * kMargin;
  const int panelHeight = static_cast<int>(lines.size()) * kTextCellHeight + 2 * kMargin;
  const int left = (picture.width() - panelWidth) / 2;
  const int top = (picture.height() - panelHeight) / 2;
  draw(picture, left, top, Bitmap(panelWidth, panelHeight, kWhite));
  for (std::size_t i = 0; i < lines.size(); ++i)
    textOut(picture, (picture.width() - textWidth(lines[i])) / 2,
            top + kMargin + static_cast<int>(i) * kTextCellHeight, lines[i]);
}

Bitmap withNotice(const Bitmap& picture, std::string_view text) {
  Bitmap copy = picture;
  drawNotice(copy, text);
  return copy;
}

}  // namespace gfx
