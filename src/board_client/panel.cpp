// The board's panels.
#include "board_client/panel.h"

#include <algorithm>

#include "board_client/words.h"
#include "gfx/panel.h"
#include "gfx/text.h"
#include "keep/table.h"

namespace vendra::board {

namespace {

namespace look = gfx::look;

void inkText(gfx::Bitmap& target, int x, int y, const std::string& text, gfx::Colour ink) {
  gfx::drawLettering(target, x, y, text, ink);
}

void inkTextRight(gfx::Bitmap& target, int right, int y, const std::string& text, gfx::Colour ink) {
  inkText(target, right - gfx::textWidth(text), y, text, ink);
}

std::string fitted(const std::string& text, int width) {
  return gfx::fitText(text, width);
}

void fillRect(gfx::Bitmap& target, int x0, int y0, int x1, int y1, gfx::Colour colour) {
  for (int y = std::max(y0, 0); y < std::min(y1, target.height()); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, target.width()); ++x)
      target.setPixel(x, y, colour);
  }
}

// The columns, from the plate's left edge: the rank's and the numbers'
// right edges, the name's and the date's left ones. A date with its time
// ("2027-01-03 06:49") still ends inside the rim; a date alone leaves about
// as much room on the right as the ranks leave on the left.
constexpr int kRankRight = 70;
constexpr int kNameLeft = 84;
constexpr int kNameWidth = 196;
constexpr int kScoreRight = 360;
constexpr int kLevelRight = 420;
constexpr int kLengthRight = 484;
constexpr int kDateLeft = 504;

void entryLine(gfx::Bitmap& target, int x, int y, const Entry& entry, gfx::Colour ink) {
  inkTextRight(target, x + kRankRight, y, std::to_string(entry.rank) + ".", ink);
  inkText(target, x + kNameLeft, y, fitted(entry.name, kNameWidth), ink);
  inkTextRight(target, x + kScoreRight, y, std::to_string(entry.score), ink);
  inkTextRight(target, x + kLevelRight, y, std::to_string(entry.level), ink);
  const auto ticks = static_cast<std::uint32_t>(std::min<std::uint64_t>(entry.ticks, 0xFFFFFFFFu));
  inkTextRight(target, x + kLengthRight, y, keep::lengthText(ticks), ink);
  inkText(target, x + kDateLeft, y, dateWords(entry.date), ink);
}

}  // namespace

std::vector<const Entry*> listedEntries(const BoardPanel& panel) {
  std::vector<const Entry*> listed;
  for (const Entry& entry : panel.top) {
    if (listed.size() == 10) break;
    listed.push_back(&entry);
  }
  const std::size_t topCount = listed.size();
  std::size_t added = 0;
  for (const Entry& entry : panel.around) {
    if (added == kAroundLines) break;
    const bool shown =
        std::any_of(listed.begin(), listed.begin() + static_cast<std::ptrdiff_t>(topCount),
                    [&](const Entry* e) { return e->game == entry.game; });
    if (shown) continue;
    listed.push_back(&entry);
    ++added;
  }
  return listed;
}

namespace {

// The first listed line's top, below the headings and their rule.
constexpr int kFirstLineY = kPanelY + 44 + kPanelLineHeight + 4;
// The gap, with its "..." across its middle, before the player's own part
// of the board.
constexpr int kAroundGap = 12;
constexpr int kAroundDotsUp = 22;  // the "..." lettering's top above the next line's

// Whether the player's own part of the board is set apart from the top:
// ranks are left out between them. One that follows on from the top's
// last rank goes on without a gap.
bool setApart(const std::vector<const Entry*>& listed, std::size_t topCount) {
  return topCount > 0 && listed.size() > topCount &&
         listed[topCount]->rank > listed[topCount - 1]->rank + 1;
}

}  // namespace

std::vector<gfx::Rect> entryBands(const BoardPanel& panel) {
  std::vector<gfx::Rect> bands;
  if (panel.state != BoardPanel::State::shown) return bands;
  const std::vector<const Entry*> listed = listedEntries(panel);
  const std::size_t topCount = std::min<std::size_t>(panel.top.size(), 10);
  const bool apart = setApart(listed, topCount);
  int line = kFirstLineY;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (i == topCount && apart) line += kAroundGap;
    bands.push_back(gfx::Rect{kPanelX + 10, line - 1, kPanelWidth - 20, kPanelLineHeight});
    line += kPanelLineHeight;
  }
  return bands;
}

gfx::Rect boardNameBand(int board) {
  // The top of the plate down to the rule under the column headings: a
  // finger's height even where the picture is small.
  return gfx::Rect{kPanelX + board * (kPanelWidth / 2), kPanelY, kPanelWidth / 2,
                   kFirstLineY - 4 - kPanelY};
}

int boardNameAt(const BoardPanel& panel, int x, int y) {
  if (panel.boards[0].empty()) return -1;
  for (int board = 0; board < 2; ++board) {
    if (boardNameBand(board).contains(x, y)) return board;
  }
  return -1;
}

int entryAt(const BoardPanel& panel, int x, int y) {
  const std::vector<gfx::Rect> bands = entryBands(panel);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    if (bands[i].contains(x, y)) return static_cast<int>(i);
  }
  return -1;
}

void drawBoardPanel(gfx::Bitmap& picture, const BoardPanel& panel) {
  gfx::dimPicture(picture);
  const int x = kPanelX;
  const int y = kPanelY;
  gfx::drawPanel(picture, gfx::Rect{x, y, kPanelWidth, kPanelHeight});
  if (panel.boards[0].empty()) {
    gfx::drawLetteringCentred(picture, x, kPanelWidth, y + 9, panel.title, look::kGold);
  } else {
    // Both boards' names, the one shown in gold and underlined in brass.
    for (int board = 0; board < 2; ++board) {
      const std::string& name = panel.boards[static_cast<std::size_t>(board)];
      const gfx::Rect band = boardNameBand(board);
      const bool shown = board == panel.board;
      gfx::drawLetteringCentred(picture, band.x, band.width, y + 9, name,
                                shown ? look::kGold : look::kSteel);
      if (shown) {
        const int width = gfx::textWidth(name);
        const int left = band.x + (band.width - width) / 2;
        fillRect(picture, left, y + 30, left + width, y + 32, look::kBrassBright);
      }
    }
  }
  const int line = y + 44;
  if (panel.state != BoardPanel::State::shown) {
    const std::string text =
        panel.state == BoardPanel::State::loading ? "Asking the board..." : panel.message;
    inkText(picture, x + 24, line + kPanelLineHeight, fitted(text, kPanelWidth - 48), look::kCream);
  } else {
    inkTextRight(picture, x + kRankRight, line, "#", look::kGold);
    inkText(picture, x + kNameLeft, line, "name", look::kGold);
    inkTextRight(picture, x + kScoreRight, line, "score", look::kGold);
    inkTextRight(picture, x + kLevelRight, line, "level", look::kGold);
    inkTextRight(picture, x + kLengthRight, line, "time", look::kGold);
    inkText(picture, x + kDateLeft, line, "date", look::kGold);
    fillRect(picture, x + 14, kFirstLineY - 4, x + kPanelWidth - 14, kFirstLineY - 3,
             look::kBrassDark);
    const std::vector<const Entry*> listed = listedEntries(panel);
    const std::vector<gfx::Rect> bands = entryBands(panel);
    if (listed.empty())
      inkText(picture, x + kNameLeft, kFirstLineY, "No games on this board yet.", look::kCream);
    const std::size_t topCount = std::min<std::size_t>(panel.top.size(), 10);
    const bool apart = setApart(listed, topCount);
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const gfx::Rect& band = bands[i];
      const int text = band.y + 1;
      // The player's own part of the board, set apart from the top.
      if (i == topCount && apart)
        inkText(picture, x + kNameLeft, text - kAroundDotsUp, "...", look::kBrassBright);
      const Entry& entry = *listed[i];
      const bool lit = static_cast<int>(i) == panel.selected;
      if (lit) {
        gfx::drawLitEntry(picture, band);
      } else if (entry.mine) {
        fillRect(picture, band.x, band.y, band.x + band.width, band.y + band.height,
                 look::kNavyDeep);
      }
      entryLine(picture, x, text, entry,
                lit          ? look::kInk
                : entry.mine ? look::kGold
                             : look::kCream);
    }
  }
  if (!panel.footer.empty()) {
    const std::string footer = fitted(panel.footer, kPanelWidth - 36);
    inkText(picture, x + (kPanelWidth - gfx::textWidth(footer)) / 2, y + kPanelHeight - 28, footer,
            look::kBrassBright);
  }
}

void drawPlateLine(gfx::Bitmap& picture, int y, const std::string& text) {
  const std::string shown = fitted(text, picture.width() - 40);
  const int width = gfx::textWidth(shown) + 28;
  const int x = (picture.width() - width) / 2;
  gfx::drawPanel(picture, gfx::Rect{x, y, width, gfx::kTextCellHeight + 10});
  inkText(picture, x + 14, y + 5, shown, look::kCream);
}

std::string boardText(const std::string& heading, const Board& board) {
  std::string out = heading + "\n";
  if (board.entries.empty()) return out + "  (no games yet)\n";
  for (const Entry& entry : board.entries) {
    char line[256];
    const auto ticks =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(entry.ticks, 0xFFFFFFFFu));
    std::snprintf(line, sizeof line, "%4lld. %-16s %8lld  level %-3d %6s  %s%s\n",
                  static_cast<long long>(entry.rank), entry.name.c_str(),
                  static_cast<long long>(entry.score), static_cast<int>(entry.level),
                  keep::lengthText(ticks).c_str(), dateWords(entry.date).c_str(),
                  entry.mine ? "  (you)" : "");
    out += line;
  }
  return out;
}

}  // namespace vendra::board
