// A comment's text: well-formed UTF-8 (checked by utfcpp) and no C1 control
// character.
#include "replay/comment_text.h"

#include <utf8cpp/utf8.h>

#include <cstdio>

namespace vendra::replay {

std::string commentTextFault(std::string_view comment) {
  char hex[8];
  const std::size_t bad = utf8::find_invalid(comment);
  if (bad != std::string_view::npos) {
    std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned char>(comment[bad]));
    return "byte " + std::to_string(bad + 1) + " (" + hex +
           ") is not UTF-8 text: a comment must be UTF-8";
  }
  // In well-formed UTF-8 every 0xc2 leads a character of two bytes;
  // U+0080 to U+009F are 0xc2 0x80 to 0xc2 0x9f.
  for (std::size_t at = comment.find('\xc2'); at != std::string_view::npos;
       at = comment.find('\xc2', at + 2)) {
    const auto second = static_cast<unsigned char>(comment[at + 1]);
    if (second < 0xa0) {
      std::snprintf(hex, sizeof hex, "%04X", second);
      return std::string("character U+") + hex + " is not printable text";
    }
  }
  return "";
}

}  // namespace vendra::replay
