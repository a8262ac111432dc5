/*
 * Chooses the path of the user's data folder from the flag, the environment and the account
 * record, and separately makes that folder usable on disk. Resolve creates nothing, so a path it
 * returns may not exist until Prepare has run on it. Resolve reports failure by throwing, Prepare
 * through its returned Result.
 */
#include "app/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// getpwuid gives null when the user id has no entry, and a later call may overwrite its record, so
// the folder is copied into a string at once.
std::string AccountHome() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

}  // namespace

std::filesystem::path DataFolder::Resolve(const std::string& flag) {
  if (!flag.empty()) return flag;
  if (auto dir = Environment("KNUCKLEBOUT_DATA_DIR"); !dir.empty()) return dir;
  // An unset variable gives an empty path, which is not absolute either, so both cases fall
  // through to HOME.
  if (std::filesystem::path xdg = Environment("XDG_DATA_HOME"); xdg.is_absolute())
    return xdg / "knucklebout";
  std::string home = Environment("HOME");
  if (home.empty()) home = AccountHome();
  if (home.empty()) throw std::runtime_error("no home folder for the user data; use --data-dir");
  return std::filesystem::path(home) / ".local" / "share" / "knucklebout";
}

engine::Result<> DataFolder::Prepare(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    return engine::Failure("cannot make the data folder " + folder.string() + ": " +
                           error.message());
  if (!std::filesystem::is_directory(folder, error))
    return engine::Failure("the data folder " + folder.string() + " is not a folder");
  // Making files inside a folder takes search permission (X_OK) as well as write permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return engine::Failure("the data folder " + folder.string() +
                           " is not writable: " + std::strerror(errno));
  return {};
}
