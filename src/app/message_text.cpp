// The lettering of the host's own windows (the error box).
#include "app/message_text.h"

#include <string>

#include "gfx/text.h"

namespace vendra::host {

namespace {

const gfx::Font& messageFont() {
  static const gfx::Font font(kMessageLineHeight);
  return font;
}

}  // namespace

int messageLineWidth(std::string_view text) {
  return messageFont().renderCell(std::string(text)).width();
}

void drawMessageLine(gfx::Bitmap& target, int x, int y, std::string_view text) {
  messageFont().textOut(target, x, y, std::string(text));
}

}  // namespace vendra::host
