// The runner's JSON output as text.
#include "sim/json_text.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

namespace vendra::sim {

namespace {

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

// The shortest decimal that reads back as `value`, laid out as
// std::to_chars lays it out: plain (as printf's %f) or with an exponent,
// whichever is shorter, plain on a tie. The digits come from {fmt}'s shortest round-trip
// conversion: the browser build's C++ library has no to_chars for reals.
std::string shortestText(double value) {
  std::string digits = fmt::format("{}", value);  // "158", "0.001", "-1.2345678901234568e+17"
  std::string sign;
  if (digits.front() == '-') {
    sign = "-";
    digits.erase(0, 1);
  }
  int exponent = 0;
  if (const auto e = digits.find('e'); e != std::string::npos) {
    exponent = std::stoi(digits.substr(e + 1));
    digits.resize(e);
  }
  // The value is 0.DIGITS times ten to the power of `point`.
  const auto dot = digits.find('.');
  int point = static_cast<int>(dot == std::string::npos ? digits.size() : dot) + exponent;
  if (dot != std::string::npos) digits.erase(dot, 1);
  while (digits.size() > 1 && digits.front() == '0') {
    digits.erase(0, 1);
    --point;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return sign + "0";

  const int count = static_cast<int>(digits.size());
  std::string plain;
  if (point >= count) {
    // A whole number written out in full shows all of its exact digits, as
    // printf's %f does, not the shortest digits padded with zeros.
    plain = fmt::format("{:.0f}", std::fabs(value));
  } else if (point > 0) {
    plain = digits.substr(0, static_cast<std::size_t>(point)) + "." +
            digits.substr(static_cast<std::size_t>(point));
  } else {
    plain = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  }
  const int power = point - 1;
  std::string scientific = digits.substr(0, 1);
  if (count > 1) scientific += "." + digits.substr(1);
  scientific += fmt::format("e{}{:02}", power < 0 ? '-' : '+', power < 0 ? -power : power);
  return sign + (plain.size() <= scientific.size() ? plain : scientific);
}

}  // namespace

std::string realText(double value) {
  if (!std::isfinite(value)) return "null";
  std::string text = shortestText(value);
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
