// The board's panels.
#include "board_client/panel.h"

#include <algorithm>

#include "board_client/words.h"
#include "gfx/text.h"
#include "keep/table.h"

namespace vendra::board {

namespace {

// The art's palette (tools/art/pixels.py): navy plates, brass rims, the
// near-black outline, cream lettering.
constexpr gfx::Colour kInk = gfx::rgb(16, 16, 24);
constexpr gfx::Colour kNavyDeep = gfx::rgb(20, 28, 44);
constexpr gfx::Colour kNavy = gfx::rgb(32, 44, 66);
constexpr gfx::Colour kNavyLight = gfx::rgb(48, 64, 94);
constexpr gfx::Colour kNavyLit = gfx::rgb(72, 92, 128);
constexpr gfx::Colour kBrassDark = gfx::rgb(120, 84, 30);
constexpr gfx::Colour kBrass = gfx::rgb(178, 132, 48);
constexpr gfx::Colour kBrassBright = gfx::rgb(226, 184, 78);
constexpr gfx::Colour kGold = gfx::rgb(252, 222, 134);
constexpr gfx::Colour kCream = gfx::rgb(250, 240, 214);

int channel(gfx::Colour c, int shift) {
  return static_cast<int>((c >> shift) & 0xFF);
}

gfx::Colour mix(gfx::Colour below, gfx::Colour ink, int coverage) {
  gfx::Colour out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int v =
        (channel(below, shift) * (255 - coverage) + channel(ink, shift) * coverage + 127) / 255;
    out |= static_cast<gfx::Colour>(v) << shift;
  }
  return out;
}

// The game's lettering in `ink` over what is there: textOut's black on
// white, read as how much ink each pixel holds.
void inkText(gfx::Bitmap& target, int x, int y, const std::string& text, gfx::Colour ink) {
  const int width = gfx::textWidth(text);
  if (width <= 0) return;
  gfx::Bitmap cell(width, gfx::kTextCellHeight, gfx::kWhite);
  gfx::textOut(cell, 0, 0, text);
  for (int row = 0; row < cell.height(); ++row) {
    for (int column = 0; column < cell.width(); ++column) {
      const int coverage = 255 - channel(cell.pixel(column, row), 0);
      if (coverage == 0 || !target.contains(x + column, y + row)) continue;
      target.setPixel(x + column, y + row, mix(target.pixel(x + column, y + row), ink, coverage));
    }
  }
}

void inkTextRight(gfx::Bitmap& target, int right, int y, const std::string& text, gfx::Colour ink) {
  inkText(target, right - gfx::textWidth(text), y, text, ink);
}

// `text` cut short with "..." to fit `width` pixels, between characters.
std::string fitted(const std::string& text, int width) {
  if (gfx::textWidth(text) <= width) return text;
  std::string cut = text;
  while (!cut.empty()) {
    do {
      cut.pop_back();
    } while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80);
    if (!cut.empty() && static_cast<unsigned char>(cut.back()) >= 0xC0) cut.pop_back();
    if (gfx::textWidth(cut + "...") <= width) return cut + "...";
  }
  return "...";
}

void fillRect(gfx::Bitmap& target, int x0, int y0, int x1, int y1, gfx::Colour colour) {
  for (int y = std::max(y0, 0); y < std::min(y1, target.height()); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, target.width()); ++x)
      target.setPixel(x, y, colour);
  }
}

void frame(gfx::Bitmap& target, int x0, int y0, int x1, int y1, gfx::Colour top,
           gfx::Colour bottom) {
  fillRect(target, x0, y0, x1, y0 + 1, top);
  fillRect(target, x0, y1 - 1, x1, y1, bottom);
  fillRect(target, x0, y0, x0 + 1, y1, top);
  fillRect(target, x1 - 1, y0, x1, y1, bottom);
}

void dim(gfx::Bitmap& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    gfx::Colour* row = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) row[x] = mix(row[x], kInk, 150);
  }
}

// A navy plate with a brass rim, as the game's own panels are drawn.
void plate(gfx::Bitmap& target, int x, int y, int width, int height) {
  const int x1 = x + width;
  const int y1 = y + height;
  fillRect(target, x, y, x1, y1, kNavy);
  fillRect(target, x, y, x1, y + 34, kNavyLight);
  frame(target, x, y, x1, y1, kInk, kInk);
  frame(target, x + 1, y + 1, x1 - 1, y1 - 1, kGold, kBrass);
  frame(target, x + 2, y + 2, x1 - 2, y1 - 2, kBrassDark, kBrassDark);
}

// The columns, from the plate's left edge: the rank's and the numbers'
// right edges, the name's and the date's left ones.
constexpr int kRankRight = 58;
constexpr int kNameLeft = 72;
constexpr int kNameWidth = 186;
constexpr int kScoreRight = 344;
constexpr int kLevelRight = 404;
constexpr int kLengthRight = 470;
constexpr int kDateLeft = 494;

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

void drawBoardPanel(gfx::Bitmap& picture, const BoardPanel& panel) {
  dim(picture);
  const int x = kPanelX;
  const int y = kPanelY;
  plate(picture, x, y, kPanelWidth, kPanelHeight);
  inkText(picture, x + 18, y + 7, panel.title, kGold);
  int line = y + 44;
  if (panel.state != BoardPanel::State::shown) {
    const std::string text =
        panel.state == BoardPanel::State::loading ? "Asking the board..." : panel.message;
    inkText(picture, x + 24, line + kPanelLineHeight, fitted(text, kPanelWidth - 48), kCream);
  } else {
    inkTextRight(picture, x + kRankRight, line, "#", kGold);
    inkText(picture, x + kNameLeft, line, "name", kGold);
    inkTextRight(picture, x + kScoreRight, line, "score", kGold);
    inkTextRight(picture, x + kLevelRight, line, "level", kGold);
    inkTextRight(picture, x + kLengthRight, line, "time", kGold);
    inkText(picture, x + kDateLeft, line, "date", kGold);
    line += kPanelLineHeight + 4;
    fillRect(picture, x + 14, line - 4, x + kPanelWidth - 14, line - 3, kBrassDark);
    const std::vector<const Entry*> listed = listedEntries(panel);
    if (listed.empty())
      inkText(picture, x + kNameLeft, line, "No games on this board yet.", kCream);
    const std::size_t topCount = std::min<std::size_t>(panel.top.size(), 10);
    for (std::size_t i = 0; i < listed.size(); ++i) {
      if (i == topCount && i > 0) {
        // The player's own part of the board, set apart from the top.
        inkText(picture, x + kNameLeft, line - 6, "...", kBrassBright);
        line += 10;
      }
      const Entry& entry = *listed[i];
      const bool lit = static_cast<int>(i) == panel.selected;
      if (lit || entry.mine) {
        fillRect(picture, x + 10, line - 1, x + kPanelWidth - 10, line + kPanelLineHeight - 1,
                 lit ? kNavyLit : kNavyDeep);
        if (lit)
          frame(picture, x + 10, line - 1, x + kPanelWidth - 10, line + kPanelLineHeight - 1, kGold,
                kBrass);
      }
      entryLine(picture, x, line, entry, entry.mine ? kGold : kCream);
      line += kPanelLineHeight;
    }
  }
  if (!panel.footer.empty()) {
    const std::string footer = fitted(panel.footer, kPanelWidth - 36);
    inkText(picture, x + (kPanelWidth - gfx::textWidth(footer)) / 2, y + kPanelHeight - 30, footer,
            kBrassBright);
  }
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
