/*
 * Sweeps leftover folders out of a base folder, then makes a new one that carries this process's
 * id. The sweep ignores its errors, so a folder that cannot be removed does not prevent the new
 * one.
 */
#include "app/ProcessFolder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>

namespace ProcessFolder {
namespace {

namespace fs = std::filesystem;

// For "4711-AbCdEf" the id is 4711. Signal 0 sends nothing and only asks whether the process
// exists; any error but ESRCH, such as a missing permission, keeps the folder.
bool Stale(const fs::path& folder, std::string_view rest) {
  const size_t dash = rest.find('-');
  pid_t pid = 0;
  if (dash != std::string_view::npos &&
      std::from_chars(rest.data(), rest.data() + dash, pid).ptr == rest.data() + dash && pid > 0)
    return ::kill(pid, 0) != 0 && errno == ESRCH;
  using namespace std::chrono_literals;
  std::error_code error;
  const auto written = fs::last_write_time(folder, error);
  return !error && fs::file_time_type::clock::now() - written > 24h;
}

}  // namespace

fs::path Make(const fs::path& base, std::string_view prefix) {
  std::error_code error;
  for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    std::error_code ignored;
    if (it->is_symlink(ignored) || !it->is_directory(ignored)) continue;
    if (Stale(it->path(), std::string_view(name).substr(prefix.size())))
      fs::remove_all(it->path(), ignored);
  }
  std::string pattern =
      (base / (std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
  // mkdtemp writes the chosen letters over the X's in place, so pattern then holds the real path.
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace ProcessFolder
