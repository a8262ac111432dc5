#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/net/WebRequest.h"

namespace engine {

class WebClient;

// A movie at a web address, fetched for the full-screen player: the web client downloads it (its
// time and size bounds, its scheme and redirect rules) on its own thread, then another thread
// writes it into a private temporary file (owner only), which goes when this does. The main
// thread only polls, so the game keeps running while the movie arrives; FFmpeg never reads
// from the network.
class MovieDownload {
 public:
  enum class Stage {
    Downloading,
    Writing,  // the body is being written to the temporary file
    Ready,    // file() holds the movie
    Failed,   // error() says why; no file is left
  };

  // http and https addresses (scheme in any case); other text is no web address.
  static bool IsWebAddress(std::string_view text);

  // Starts at once through `client`, which must outlive the download.
  MovieDownload(WebClient& client, std::string url);
  // Waits for a write still running, then removes the temporary file.
  ~MovieDownload();
  MovieDownload(const MovieDownload&) = delete;
  MovieDownload& operator=(const MovieDownload&) = delete;

  // Moves the download on (once a frame) and says where it is.
  Stage Poll();
  const std::string& url() const { return url_; }
  const std::filesystem::path& file() const;
  const std::string& error() const { return error_; }

 private:
  struct Write;

  void Fail(std::string why);

  std::string url_;
  WebRequest request_;
  std::shared_ptr<Write> write_;
  std::thread writer_;
  Stage stage_ = Stage::Downloading;
  std::string error_;
};

}  // namespace engine
