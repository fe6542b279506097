// How a replay in the window ended, written over its last picture.
#include "app/replay_notice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/error_box.h"
#include "gfx/text.h"

namespace vendra::host {

namespace {

constexpr int kMargin = 8;    // white around the lines
constexpr int kMaxLines = 4;  // the outcome is one sentence; room to spare

}  // namespace

gfx::Bitmap withNotice(const gfx::Bitmap& picture, std::string_view text) {
  gfx::Bitmap copy = picture;
  const int room = picture.width() - 4 * kMargin;
  if (room <= 0 || text.empty()) return copy;
  const std::vector<std::string> lines = wrapMessage(text, room, kMaxLines, gfx::textWidth);
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, gfx::textWidth(line));
  const int panelWidth = widest + 2 * kMargin;
  const int panelHeight = static_cast<int>(lines.size()) * gfx::kTextCellHeight + 2 * kMargin;
  const int left = (picture.width() - panelWidth) / 2;
  const int top = (picture.height() - panelHeight) / 2;
  gfx::draw(copy, left, top, gfx::Bitmap(panelWidth, panelHeight, gfx::kWhite));
  for (std::size_t i = 0; i < lines.size(); ++i)
    gfx::textOut(copy, (picture.width() - gfx::textWidth(lines[i])) / 2,
                 top + kMargin + static_cast<int>(i) * gfx::kTextCellHeight, lines[i]);
  return copy;
}

}  // namespace vendra::host
