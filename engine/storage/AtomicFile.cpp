#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

std::string TemporaryPrefix(const fs::path& path) {
  return "." + path.filename().string() + ".tmp-";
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

}  // namespace

std::string AtomicFile::Write(const fs::path& path, std::span<const uint8_t> bytes) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return "cannot create the folder " + folder.string() + ": " + error.message();

  std::string temporary = (folder / (TemporaryPrefix(path) + "XXXXXX")).string();
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Errno("cannot create a temporary file in " + folder.string());
  // mkstemp makes the file 0600; a preference or record file is the user's own, so keep that.
  bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  std::string problem = written ? "" : Errno("cannot write " + temporary);
  if (::close(fd) != 0 && problem.empty()) problem = Errno("cannot close " + temporary);
  if (problem.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
    problem = Errno("cannot rename " + temporary + " to " + path.string());
  if (!problem.empty()) {
    ::unlink(temporary.c_str());
    return problem;
  }
  // The rename is only durable once the folder's entry is on the disk.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return "";
}

std::string AtomicFile::Write(const fs::path& path, std::string_view text) {
  return Write(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

AtomicFile::ReadResult AtomicFile::Read(const fs::path& path, uint64_t maxBytes) {
  ReadResult result;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = Errno("cannot open " + path.string());
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result.error = path.string() + " is not a regular file";
  } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    result.error = path.string() + " is too large (" + std::to_string(info.st_size) + " bytes)";
  } else {
    result.bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < result.bytes.size()) {
      ssize_t n = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A file that shrank while being read is read as far as it goes.
    result.bytes.resize(done);
  }
  ::close(fd);
  if (!result.ok()) result.bytes.clear();
  return result;
}

void AtomicFile::RemoveStaleTemporaries(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string prefix = TemporaryPrefix(path);
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

AtomicFile::MoveAsideResult AtomicFile::MoveAside(const fs::path& path) {
  MoveAsideResult result;
  result.aside = path;
  result.aside += ".corrupt";
  std::error_code error;
  for (int n = 2; fs::exists(result.aside, error); ++n) {
    result.aside = path;
    result.aside += ".corrupt." + std::to_string(n);
  }
  fs::rename(path, result.aside, error);
  if (error) result.error = error.message();
  return result;
}

}  // namespace engine
