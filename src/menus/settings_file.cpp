// The settings file on a disk (see settings_file.h).
#include "menus/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace vendra::menus {

namespace {

// Finds, reads and writes the settings file with POSIX calls, and returns trouble as text instead
// of throwing it. The path from settingsPath is meant for the other two functions:
// readSettingsFile gathers the bytes and leaves their meaning to readSettings, while
// writeSettingsFile goes through a temporary file in the same folder. A read that fails part way
// gives up the bytes already gathered, so half a file is never taken for the settings.
std::string errnoText(int err) {
  return std::generic_category().message(err);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Makes `folder` and the folders above it that are missing.
bool makeFolders(const std::string& folder) {
  // Starts at 1 so that a leading slash is not taken for an empty name: "/a/b" tries "/a", then
  // "/a/b".
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string settingsPath(const std::function<const char*(const char*)>& variable) {
  const char* config = variable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is to be ignored.
  if (config && config[0] == '/') return std::string(config) + "/vendra/settings.ini";
  const char* home = variable("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.config/vendra/settings.ini";
  // writeSettingsFile turns this empty path into its own message.
  return {};
}

SettingsText readSettingsFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SettingsText none;
    if (errno != ENOENT) none.message = path + ": " + errnoText(errno) + "; the defaults are used";
    return none;
  }
  std::string text;
  std::vector<char> buffer(16 * 1024);
  bool failed = false;
  int err = 0;
  // The size is tested before each read, so `text` may end up to one buffer (16 KiB) over the
  // limit; that excess shows readSettings the file was too long.
  while (text.size() <= kMaxSettingsFileSize) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failed = true;
      err = errno;
      break;
    }
    if (n == 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (failed) {
    SettingsText none;
    none.message = path + ": " + errnoText(err) + "; the defaults are used";
    return none;
  }
  return readSettings(text, path);
}

std::string writeSettingsFile(const std::string& path, const std::string& text) {
  if (path.empty()) return "no place for the settings: neither XDG_CONFIG_HOME nor HOME is set";
  const std::string folder = folderOf(path);
  if (!makeFolders(folder)) return folder + ": " + errnoText(errno);
  std::string temporary = path + ".XXXXXX";
  // mkstemp fills in the X's inside `temporary` itself, so the later rename and unlink use the
  // real name.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return path + ": " + errnoText(errno);
  std::size_t done = 0;
  int err = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // mkstemp makes the file private to its owner, hence the wider mode. The first error skips the
  // remaining steps except close, and the rename must come after fsync.
  if (err == 0 && ::fchmod(fd, 0644) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temporary.c_str());
    return path + ": " + errnoText(err);
  }
  return {};
}

}  // namespace vendra::menus
