// Scenario files as text: read with a size limit, parsed as JSON in time
// linear in their length, with every fault reported as a ScenarioError that
// names the step it lies in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/fields.h"

namespace vendra::sim {

// The largest scenario file read: far beyond any real scenario (200,000
// steps take about 3.4 MB), small enough that its parsed form fits in memory.
constexpr std::uint64_t kMaxScenarioBytes = 64u << 20;

// The deepest nesting of arrays and objects a scenario may have. No
// scenario needs more; the checks and messages that walk a document
// recursively rely on it.
constexpr int kMaxNesting = 64;

// The whole of the file `name`, or of standard input for "-". Throws
// ScenarioError naming the file when it cannot be read or is larger than
// kMaxScenarioBytes, and for "-" when standard input is a terminal.
std::string readScenarioFile(const std::string& name);

// Parses `text` as one JSON document. A duplicate key keeps its first place
// and its last value, as the JSON library does. Throws ScenarioError, with
// `name` and, when the fault lies inside the "steps" array, the step named:
// for text that is not JSON, for a number too large for a double and for
// nesting deeper than kMaxNesting.
Json parseScenarioText(std::string_view text, const std::string& name);

// Empties `document` leaf by leaf, from the last, without allocating. The
// JSON library's destructor first gathers all the parts of a container in
// a new list; when memory has run out that allocation fails inside the
// destructor and ends the program, so large documents are emptied first.
void dismantle(Json& document) noexcept;

// Dismantles a document when it goes out of scope, on every way out.
class DismantleOnExit {
 public:
  explicit DismantleOnExit(Json& document) : document_(document) {}
  ~DismantleOnExit() { dismantle(document_); }
  DismantleOnExit(const DismantleOnExit&) = delete;
  DismantleOnExit& operator=(const DismantleOnExit&) = delete;

 private:
  Json& document_;
};

}  // namespace vendra::sim
