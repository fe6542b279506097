// The runner's JSON output as text: reals in shortest round-trip form.
#pragma once

#include <string>

#include "sim/fields.h"

namespace vendra::sim {

// Formats a real as the shortest text that reads back to the same double,
// with ".0" added to a whole number so that it still reads as a real.
// Infinities and NaN, which JSON cannot hold, become null.
std::string realText(double value);

// The document as indented text. A container with no object inside it (a
// record, a point, a call's result) stays on one line.
std::string jsonText(const Json& value);

}  // namespace vendra::sim
