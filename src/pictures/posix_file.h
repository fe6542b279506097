// Small helpers for reading and writing files with POSIX calls, shared by
// the BMP loader and the BMP writer.
#pragma once

#include <unistd.h>

#include <string>
#include <system_error>

namespace gfx {

// Closes a file descriptor when it goes.
class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() { ::close(fd_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

inline std::string errnoText(int err) {
  return std::generic_category().message(err);
}

}  // namespace gfx
