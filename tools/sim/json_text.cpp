// The runner's JSON output as text.
#include "sim/json_text.h"

#include <charconv>
#include <cmath>

namespace vendra::sim {

namespace {

// Turns a Json value into text that ends in a newline. One recursive writer walks the tree, and
// each container picks its own layout: with no object anywhere below it, it stays on one line,
// otherwise each child gets its own line, indented two spaces per level. Finite floats keep a mark
// of being real, and the other leaves use the library's own dump.
bool isContainer(const Json& value) {
  return value.is_object() || value.is_array();
}

// True when no object lies anywhere inside `value` (below `value` itself).
bool holdsNoObject(const Json& value) {
  for (const auto& item : value)
    if (item.is_object() || (item.is_array() && !holdsNoObject(item))) return false;
  return true;
}

void write(std::string& out, const Json& value, int depth) {
  if (value.is_number_float()) {
    out += realText(value.get<double>());
    return;
  }
  if (!isContainer(value)) {
    out += value.dump();
    return;
  }
  const bool object = value.is_object();
  out += object ? '{' : '[';
  if (value.empty()) {
    out += object ? '}' : ']';
    return;
  }
  const bool oneLine = holdsNoObject(value);
  // [1, [2, 3]] stays on one line, but [{"a": 1}] breaks around its object, which itself stays on
  // one line.
  const std::string inner = oneLine ? " " : "\n" + std::string(2 * (depth + 1), ' ');
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!first) out += ',';
    first = false;
    out += oneLine && it == value.begin() ? "" : inner;
    if (object) {
      out += Json(it.key()).dump();
      out += ": ";
    }
    write(out, it.value(), depth + 1);
  }
  if (!oneLine) out += "\n" + std::string(2 * depth, ' ');
  out += object ? '}' : ']';
}

}  // namespace

std::string realText(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // The shortest form of 3.0 is "3", which would read back as an integer, so it becomes "3.0".
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string jsonText(const Json& value) {
  std::string out;
  write(out, value, 0);
  out += '\n';
  return out;
}

}  // namespace vendra::sim
