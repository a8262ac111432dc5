#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>

#include "engine/storage/DurableWrites.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// ".<name>.tmp-<pid>-": the writer's process id tells a live writer's file from a dead one's.
std::string TemporaryPrefix(const fs::path& path) {
  return "." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-";
}

std::function<void(const fs::path&)>& BeforeRenameHook() {
  static std::function<void(const fs::path&)> hook;  // process-wide: a test's pause point
  return hook;
}

// A temporary of a writer that may still be at work: its process lives (a process id reused
// by another program keeps it longer, which is harmless) and it is less than a day old, as
// every write is. A name without a process id is an older build's, removed as it always was.
bool MayBeInProgress(std::string_view idPart, const fs::path& file) {
  using namespace std::chrono_literals;
  pid_t pid = 0;
  const auto [end, problem] = std::from_chars(idPart.data(), idPart.data() + idPart.size(), pid);
  if (problem != std::errc() || end != idPart.data() + idPart.size() || pid <= 0) return false;
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  std::error_code error;
  const auto written = fs::last_write_time(file, error);
  return !error && fs::file_time_type::clock::now() - written < 24h;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The process's umask, read without changing it (umask() itself would, for every thread).
mode_t CurrentUmask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status))
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  return 022;
}

// Follows symbolic links to the file they name, so a save replaces the target and keeps the
// link (a user may keep the file elsewhere). A link loop or a chain of more than 32 is an error.
bool ResolveLinks(fs::path& path, std::string& problem) {
  for (int hops = 0; hops < 32; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) return true;
    const fs::path target = fs::read_symlink(path, error);
    if (error) {
      problem = "cannot read the link " + path.string() + ": " + error.message();
      return false;
    }
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  problem = "too many links to follow at " + path.string();
  return false;
}

// Removes ".<target>.tmp-<pid>-XXXXXX" (or, from older builds, ".<target>.tmp-XXXXXX") in
// `folder` for every target name `wanted` accepts, unless its writer may still be at work.
template <class Wanted>
void RemoveTemporariesWhere(const fs::path& folder, Wanted wanted) {
  constexpr std::string_view kMarker = ".tmp-";
  constexpr size_t kRandomPart = 6;  // mkstemp's XXXXXX
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() < 1 + kMarker.size() + kRandomPart || name[0] != '.') continue;
    const std::string_view view(name);
    const size_t marker = view.substr(0, name.size() - kRandomPart).rfind(kMarker);
    if (marker == std::string_view::npos || marker == 0) continue;
    // Between the marker and the random part: "<pid>-", or nothing in an older name.
    std::string_view idPart =
        view.substr(marker + kMarker.size(), name.size() - kRandomPart - marker - kMarker.size());
    if (!idPart.empty()) {
      if (idPart.back() != '-') continue;
      idPart.remove_suffix(1);
    }
    if (!wanted(view.substr(1, marker - 1))) continue;
    if (MayBeInProgress(idPart, it->path())) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

}  // namespace

Result<> AtomicFile::Write(const fs::path& requested, std::span<const uint8_t> bytes,
                           Access access) {
  fs::path path = requested;
  if (std::string problem; !ResolveLinks(path, problem)) return Failure(problem);
  std::error_code error;
  // Renaming over a device, a pipe or a folder would replace it: only plain files are written.
  const fs::file_status status = fs::status(path, error);
  if (fs::exists(status) && !fs::is_regular_file(status))
    return Failure(path.string() + " is not a regular file");
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  fs::create_directories(folder, error);
  if (error) return Failure("cannot create the folder " + folder.string() + ": " + error.message());

  std::string temporary = (folder / (TemporaryPrefix(path) + "XXXXXX")).string();
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Failure(Errno("cannot create a temporary file in " + folder.string()));
  // mkstemp makes the file 0600, right for the user's own data; a published file is opened up.
  std::string problem;
  if (access == Access::Published) {
    struct stat existing {};
    const mode_t mode =
        ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0666 & ~CurrentUmask();
    if (::fchmod(fd, mode) != 0) problem = Errno("cannot set the mode of " + temporary);
  }
  const bool written =
      problem.empty() && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  if (!written && problem.empty()) problem = Errno("cannot write " + temporary);
  if (::close(fd) != 0 && problem.empty()) problem = Errno("cannot close " + temporary);
  if (problem.empty() && BeforeRenameHook()) BeforeRenameHook()(temporary);
  if (problem.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
    problem = Errno("cannot rename " + temporary + " to " + path.string());
  if (!problem.empty()) {
    ::unlink(temporary.c_str());
    return Failure(problem);
  }
  // The rename is only durable once the folder's entry is on the disk.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  MakeWritesDurable();
  return {};
}

Result<> AtomicFile::Write(const fs::path& path, std::string_view text, Access access) {
  return Write(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), access);
}

Result<std::vector<uint8_t>> AtomicFile::Read(const fs::path& path, uint64_t maxBytes) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; it is refused below.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Failure(Errno("cannot open " + path.string()));
  std::string problem;
  std::vector<uint8_t> bytes;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = path.string() + " is not a regular file";
  } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    problem = path.string() + " is too large (" + std::to_string(info.st_size) + " bytes)";
  } else {
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) problem = Errno("cannot read " + path.string());
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A file that shrank while being read is read as far as it goes.
    bytes.resize(done);
  }
  ::close(fd);
  if (!problem.empty()) return Failure(problem);
  return bytes;
}

void AtomicFile::SetBeforeRenameHookForTests(std::function<void(const fs::path&)> hook) {
  BeforeRenameHook() = std::move(hook);
}

void AtomicFile::RemoveStaleTemporaries(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string target = path.filename().string();
  RemoveTemporariesWhere(folder, [&target](std::string_view name) { return name == target; });
}

void AtomicFile::RemoveStaleTemporariesIn(const fs::path& folder, std::string_view suffix) {
  RemoveTemporariesWhere(folder, [suffix](std::string_view name) {
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
  });
}

Result<fs::path> AtomicFile::MoveAside(const fs::path& path) {
  fs::path aside = path;
  aside += ".corrupt";
  std::error_code error;
  for (int n = 2; fs::exists(aside, error); ++n) {
    aside = path;
    aside += ".corrupt." + std::to_string(n);
  }
  fs::rename(path, aside, error);
  if (error) return Failure(error.message());
  return aside;
}

}  // namespace engine
