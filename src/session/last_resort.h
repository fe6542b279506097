// The outermost handler of a program's main: whatever escapes the program's own
// handling ends with its exit code for the unexpected and one line on stderr.
#pragma once

#include <cstdio>
#include <exception>
#include <new>

namespace vendra {

template <class Run>
int runToTheEnd(const char* program, int unexpectedCode, Run run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", program);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: unexpected error: %s\n", program, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unexpected error of an unknown kind\n", program);
  }
  return unexpectedCode;
}

}  // namespace vendra
