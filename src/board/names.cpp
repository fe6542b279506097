// Players' names (see names.h), with ICU's normaliser and character classes.
#include "board/names.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cctype>
#include <vector>

namespace vendra::board {

// Checks a player's name and gives its one stored form, or a problem text in its place. The UTF-8
// goes to UTF-16 for ICU, is composed to NFC and comes back; each character is then tested, the
// outer spaces are cut, and length and the reserved name are checked on the result. The order
// matters: two spellings of the same accented letter count and compare alike only after composing.
NameCheck checkName(std::string_view utf8) {
  if (utf8.size() > 256) return {std::nullopt, "a name is at most 16 characters"};
  UErrorCode status = U_ZERO_ERROR;
  std::vector<UChar> wide(utf8.size() + 1);
  int32_t wideLength = 0;
  u_strFromUTF8(wide.data(), static_cast<int32_t>(wide.size()), &wideLength, utf8.data(),
                static_cast<int32_t>(utf8.size()), &status);
  if (U_FAILURE(status)) return {std::nullopt, "a name must be UTF-8 text"};
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  // NFC can make UTF-16 text up to three times as long, hence the factor.
  std::vector<UChar> normal(wideLength * 3 + 1);
  const int32_t normalLength = unorm2_normalize(nfc, wide.data(), wideLength, normal.data(),
                                                static_cast<int32_t>(normal.size()), &status);
  if (U_FAILURE(status)) return {std::nullopt, "a name must be UTF-8 text"};
  std::string out(static_cast<std::size_t>(normalLength) * 3 + 1, '\0');
  int32_t outLength = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outLength, normal.data(), normalLength,
              &status);
  if (U_FAILURE(status)) return {std::nullopt, "a name must be UTF-8 text"};
  out.resize(outLength);
  // Each character checked, counted, and the spaces at both ends trimmed.
  std::size_t characters = 0, first = std::string::npos, last = 0;
  bool previousIsLetter = false;
  for (int32_t i = 0; i < outLength;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(out.data(), i, outLength, c);
    const bool mark = (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
    const bool letter = u_isalpha(c) && !mark;
    // A combining mark counts only after a letter or another mark that follows one, so a name
    // cannot begin with a mark or put one on a digit or space.
    const bool ok = letter || (mark && previousIsLetter) ||
                    u_charType(c) == U_DECIMAL_DIGIT_NUMBER || c == ' ' || c == '-' || c == '_' ||
                    c == '.';
    if (!ok) return {std::nullopt, "a name holds only letters, digits, spaces and - _ ."};
    previousIsLetter = letter || (mark && previousIsLetter);
    if (c != ' ') {
      if (first == std::string::npos) first = static_cast<std::size_t>(start);
      // i already stands past this character, so last is an end and last - first a length.
      last = static_cast<std::size_t>(i);
    }
  }
  if (first == std::string::npos)
    return {std::nullopt, "a name needs a character other than spaces"};
  out = out.substr(first, last - first);
  // Counts code points, not bytes, and only after trimming; a mark that did not compose counts as
  // a character.
  for (int32_t i = 0; i < static_cast<int32_t>(out.size());) {
    UChar32 c;
    U8_NEXT(out.data(), i, static_cast<int32_t>(out.size()), c);
    ++characters;
  }
  if (characters > kMaxNameLength) return {std::nullopt, "a name is at most 16 characters"};
  std::string lower = out;
  // Only ASCII letters need lowering to match the reserved name, so "Deleted Player" is refused
  // too.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower == kDeletedPlayer) return {std::nullopt, "\"deleted player\" is not a name to take"};
  return {out, {}};
}

}  // namespace vendra::board
