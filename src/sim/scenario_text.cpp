// Scenario files as text: reading them, and a JSON parser that builds the
// document, counts its nesting and knows which step it is in.
#include "sim/scenario_text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "sim/scenario.h"

namespace vendra::sim {

namespace {

std::string errnoText(int err) {
  return std::generic_category().message(err);
}

// Builds the document from the JSON library's parse events. The library's
// own document builder cannot limit the nesting; its filtering parser can,
// but rescans every closed object's parent and so takes time quadratic in
// the number of steps. Keys are looked up through an index once an object
// has many of them, so that no object makes the parse quadratic either.
class DocumentBuilder {
 public:
  DocumentBuilder(Json& root, std::string_view text) : root_(root), text_(text) {}

  bool null() { return value(nullptr); }
  bool boolean(bool v) { return value(v); }
  bool number_integer(Json::number_integer_t v) { return value(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return value(v); }
  bool binary(Json::binary_t& v) { return value(std::move(v)); }
  bool string(Json::string_t& v) {
    if (doComesNext_) kind_ = v;
    return value(std::move(v));
  }

  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& name) {
    // The object's entries in order (its own operator[] looks keys up).
    Json::object_t::Container& object = open_.back().container->get_ref<Json::object_t&>();
    Index& index = open_.back().index;
    const std::size_t depth = open_.size();
    if (depth == 1) rootKey_ = name;
    doComesNext_ = stepOpen_ && depth == 3 && name == "do";

    // Small objects are searched; a large one gets an index of its keys.
    constexpr std::size_t kSearchedKeys = 16;
    std::size_t found = object.size();
    if (index) {
      if (auto it = index->find(name); it != index->end()) found = it->second;
    } else {
      for (std::size_t i = 0; i < object.size(); ++i)
        if (object[i].first == name) found = i;
    }
    if (found == object.size()) {
      object.emplace_back(name, nullptr);
      if (!index && object.size() > kSearchedKeys) {
        index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
        for (std::size_t i = 0; i < object.size(); ++i) index->emplace(object[i].first, i);
      } else if (index) {
        index->emplace(name, found);
      }
    }
    slot_ = &object[found].second;
    return true;
  }

  template <class Exception>
  bool parse_error(std::size_t byte, const std::string& token, const Exception& error) {
    // A number too large for a double is the only out-of-range fault of the
    // text parser; in the steps array itself it is a step of its own.
    const bool overflow = error.id == 406;
    if (overflow && inSteps_ && open_.size() == 2) beginStep();
    const std::string where = stepOpen_ || (overflow && inSteps_ && open_.size() == 2)
                                  ? stepName(position_, kind_) + ": "
                                  : "";
    if (overflow)
      fault_ = ": " + where + "the number " + token + " at " +
               lineAndColumn(byte - std::min(byte, token.size())) + " does not fit in a double";
    else
      fault_ = " is not JSON: " + where + error.what();
    return false;
  }

  // What went wrong, to follow the file's name; empty when nothing did.
  const std::string& fault() const { return fault_; }

 private:
  using Index = std::unique_ptr<std::unordered_map<std::string, std::size_t>>;
  struct Open {
    Json* container;
    Index index;  // of an object's keys, once it has many
  };

  // Where a new value goes: the root, the end of the open array, or the
  // slot of the open object's last key.
  Json* place(Json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& container = *open_.back().container;
    if (container.is_array()) {
      Json::array_t& array = container.get_ref<Json::array_t&>();
      array.push_back(std::move(v));
      return &array.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }

  void beginStep() {
    ++position_;
    kind_.clear();
  }

  // A value or container directly in the steps array is the next step.
  void noteElement() {
    if (inSteps_ && open_.size() == 2) beginStep();
  }

  bool value(Json&& v) {
    noteElement();
    place(std::move(v));
    doComesNext_ = false;
    return true;
  }

  bool open(Json&& container) {
    if (open_.size() >= static_cast<std::size_t>(kMaxNesting)) {
      fault_ = ": " + (stepOpen_ ? stepName(position_, kind_) + ": " : std::string()) +
               "nested deeper than " + std::to_string(kMaxNesting) + " levels";
      return false;
    }
    noteElement();
    doComesNext_ = false;
    const bool steps = open_.size() == 1 && rootKey_ == "steps" && container.is_array() &&
                       open_.back().container->is_object();
    Json* placed = place(std::move(container));
    open_.push_back({placed, nullptr});
    if (steps) {
      inSteps_ = true;
      position_ = 0;
    }
    if (inSteps_ && open_.size() == 3) stepOpen_ = true;
    return true;
  }

  bool close() {
    open_.pop_back();
    if (inSteps_ && open_.size() == 2) stepOpen_ = false;
    if (inSteps_ && open_.size() == 1) inSteps_ = false;
    doComesNext_ = false;
    return true;
  }

  // "line 3, column 17" of the byte at `offset` (from 0) of the text.
  std::string lineAndColumn(std::size_t offset) const {
    const std::string_view before = text_.substr(0, offset);
    const std::size_t lineStart = before.rfind('\n') + 1;  // 0 when there is none
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
  }

  Json& root_;
  std::string_view text_;
  std::vector<Open> open_;
  Json* slot_ = nullptr;
  std::string fault_;

  // Where the parse is: the last key of the top object, whether the
  // "steps" array is open, the step reached, and its "do" once seen.
  std::string rootKey_;
  bool inSteps_ = false;
  bool stepOpen_ = false;
  bool doComesNext_ = false;
  int position_ = 0;
  std::string kind_;
};

}  // namespace

std::string readScenarioFile(const std::string& name) {
  const bool standardInput = name == "-";
  // Nobody types a scenario: on a terminal the read would wait for ever.
  if (standardInput && ::isatty(STDIN_FILENO))
    throw ScenarioError(
        "cannot read -: standard input is a terminal; pipe the scenario into it, or name its file");
  std::FILE* file = standardInput ? stdin : std::fopen(name.c_str(), "rb");
  if (!file) throw ScenarioError("cannot read " + name + ": " + errnoText(errno));
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(
      standardInput ? nullptr : file, [](std::FILE* f) { return std::fclose(f); });

  std::string text;
  std::vector<char> buffer(1 << 16);
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file)) {
    if (text.size() + n > kMaxScenarioBytes)
      throw ScenarioError("cannot read " + name + ": larger than " +
                          std::to_string(kMaxScenarioBytes >> 20) + " MiB");
    text.append(buffer.data(), n);
  }
  if (std::ferror(file)) throw ScenarioError("cannot read " + name + ": " + errnoText(errno));
  return text;
}

Json parseScenarioText(std::string_view text, const std::string& name) {
  Json document;
  try {
    DocumentBuilder builder(document, text);
    if (!Json::sax_parse(text, &builder)) {
      dismantle(document);
      throw ScenarioError(name + builder.fault());
    }
  } catch (const std::bad_alloc&) {
    dismantle(document);
    throw;
  }
  return document;
}

void dismantle(Json& document) noexcept {
  // Recursion as deep as the nesting, which the parser holds to kMaxNesting.
  if (document.is_array()) {
    Json::array_t& items = document.get_ref<Json::array_t&>();
    while (!items.empty()) {
      dismantle(items.back());
      items.pop_back();
    }
  } else if (document.is_object()) {
    Json::object_t::Container& entries = document.get_ref<Json::object_t&>();
    while (!entries.empty()) {
      dismantle(entries.back().second);
      entries.pop_back();
    }
  }
}

}  // namespace vendra::sim
