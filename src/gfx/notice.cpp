// Text laid out in lines, and a notice written over a picture.
#include "gfx/notice.h"

#include <algorithm>
#include <utility>

#include "gfx/panel.h"
#include "gfx/text.h"

namespace gfx {

namespace {

constexpr int kMargin = 14;     // the panel around the lines
constexpr int kHeadingGap = 4;  // between a heading and the text under it
// A cell's empty rows above the capitals and below the descenders, which
// the margins need not add to.
constexpr int kLetteringHead = 3;
constexpr int kLetteringFoot = 1;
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
  drawTitledNotice(picture, {}, text);
}

void drawTitledNotice(Bitmap& picture, std::string_view heading, std::string_view text) {
  drawTitledNotice(picture, heading, text, -1);
}

void drawTitledNotice(Bitmap& picture, std::string_view heading, std::string_view text, int top) {
  const int room = picture.width() - 4 * kMargin;
  if (room <= 0 || (text.empty() && heading.empty())) return;
  std::vector<std::string> lines;
  if (!heading.empty()) lines = wrapMessage(heading, room, 1, textWidth);
  const std::size_t headingLines = lines.size();
  if (!text.empty())
    for (std::string& line : wrapMessage(text, room, kMaxLines, textWidth))
      lines.push_back(std::move(line));
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, textWidth(line));
  const int gap = headingLines > 0 && lines.size() > headingLines ? kHeadingGap : 0;
  const int panelWidth = widest + 2 * kMargin;
  const int panelHeight = static_cast<int>(lines.size()) * kTextCellHeight + gap + 2 * kMargin -
                          kLetteringHead - kLetteringFoot;
  if (panelWidth > picture.width() || panelHeight > picture.height()) return;
  const int left = (picture.width() - panelWidth) / 2;
  if (top < 0) top = (picture.height() - panelHeight) / 2;
  top = std::min(top, picture.height() - panelHeight);
  dimPicture(picture);
  drawPanel(picture, {left, top, panelWidth, panelHeight});
  int y = top + kMargin - kLetteringHead;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool isHeading = i < headingLines;
    drawLetteringCentred(picture, left, panelWidth, y, lines[i],
                         isHeading ? look::kGold : look::kCream);
    y += kTextCellHeight + (i + 1 == headingLines ? gap : 0);
  }
}

Bitmap withNotice(const Bitmap& picture, std::string_view text) {
  Bitmap copy = picture;
  drawNotice(copy, text);
  return copy;
}

Bitmap withTitledNotice(const Bitmap& picture, std::string_view heading, std::string_view text) {
  Bitmap copy = picture;
  drawTitledNotice(copy, heading, text);
  return copy;
}

}  // namespace gfx
