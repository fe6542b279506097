// What a replay file's comment may hold: UTF-8 text without control
// characters, checked apart from the reader so that any reader can use it.
#pragma once

#include <string>
#include <string_view>

namespace vendra::replay {

// Why `comment`, a whole comment line, is not a comment's text, or empty
// when it is. Finds what the reader's byte check leaves to it: a byte that
// begins no well-formed UTF-8 character (a stray continuation byte, an
// overlong form, a surrogate, a code point past U+10FFFF, a sequence cut
// short), and the C1 control characters U+0080 to U+009F. The C0 controls
// and DEL are the byte check's, on every line.
std::string commentTextFault(std::string_view comment);

}  // namespace vendra::replay
