#include "engine/video/MovieDownload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/net/WebClient.h"

namespace engine {

// What the writing thread is given and hands back; shared, so neither side outlives it.
struct MovieDownload::Write {
  std::string body;
  std::filesystem::path file;  // set once made, removed again when the write fails
  std::string error;           // empty on success
  std::atomic<bool> done{false};

  void Run() {
    std::error_code ignored;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ignored);
    if (folder.empty()) folder = "/tmp";
    std::string name = (folder / "knucklebout-movie-XXXXXX").string();
    // mkstemp: a new file of a name no one could guess, readable by its owner only.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
      error = "cannot make a temporary file in " + folder.string() + ": " + std::strerror(errno);
    } else {
      file = name;
      size_t written = 0;
      while (written < body.size()) {
        const ssize_t n = ::write(fd, body.data() + written, body.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          error = "cannot write " + name + ": " + std::strerror(errno);
          break;
        }
        written += static_cast<size_t>(n);
      }
      if (::close(fd) != 0 && error.empty())
        error = "cannot write " + name + ": " + std::strerror(errno);
      if (!error.empty()) {
        std::filesystem::remove(file, ignored);
        file.clear();
      }
    }
    std::string().swap(body);
    done.store(true, std::memory_order_release);
  }
};

bool MovieDownload::IsWebAddress(std::string_view text) {
  const auto starts = [text](std::string_view scheme) {
    return text.size() > scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), text.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  return starts("http://") || starts("https://");
}

MovieDownload::MovieDownload(WebClient& client, std::string url)
    // The text kind asks for any type ("Accept: */*"); its body is bytes all the same.
    : url_(std::move(url)),
      request_(client.Get(WebRequestKind::Text, url_, 0, client.defaults())) {}

MovieDownload::~MovieDownload() {
  if (writer_.joinable()) writer_.join();
  if (write_ && !write_->file.empty()) {
    std::error_code ignored;
    std::filesystem::remove(write_->file, ignored);
  }
}

const std::filesystem::path& MovieDownload::file() const {
  static const std::filesystem::path none;
  return write_ && stage_ == Stage::Ready ? write_->file : none;
}

void MovieDownload::Fail(std::string why) {
  stage_ = Stage::Failed;
  error_ = std::move(why);
}

MovieDownload::Stage MovieDownload::Poll() {
  if (stage_ == Stage::Downloading && request_.isDone()) {
    if (!request_.succeeded()) {
      Fail(request_.error());
      return stage_;
    }
    write_ = std::make_shared<Write>();
    write_->body = request_.TakeBody();
    request_ = WebRequest();
    stage_ = Stage::Writing;
    try {
      writer_ = std::thread([write = write_] { write->Run(); });
    } catch (const std::system_error&) {
      write_->Run();  // no threads here (a browser without them): the page writes to memory
    }
  }
  if (stage_ == Stage::Writing && write_->done.load(std::memory_order_acquire)) {
    if (writer_.joinable()) writer_.join();
    if (write_->error.empty())
      stage_ = Stage::Ready;
    else
      Fail(write_->error);
  }
  return stage_;
}

}  // namespace engine
