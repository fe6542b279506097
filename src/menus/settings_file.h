// The settings file on a disk: where the desktop keeps it, reading it
// (a missing file is the defaults; anything else wrong is one message) and
// writing it whole under a temporary name, then renamed over the old one.
#pragma once

#include <functional>
#include <string>

#include "menus/settings.h"

namespace vendra::menus {

// $XDG_CONFIG_HOME/vendra/settings.ini, else ~/.config/vendra/settings.ini;
// empty when neither variable is set. `variable` reads the environment.
std::string settingsPath(const std::function<const char*(const char*)>& variable);

// The file's settings; for a file that cannot be read (not there: no
// message), the defaults. Reads at most kMaxSettingsFileSize bytes and a
// little over, to tell that there was more.
SettingsText readSettingsFile(const std::string& path);

// Writes `text` as the file at `path`: to a temporary file beside it,
// flushed to the disk, then renamed over it, so that the file is always
// the old one or the new one whole; the folder is made when missing. The
// problem, else empty.
std::string writeSettingsFile(const std::string& path, const std::string& text);

}  // namespace vendra::menus
