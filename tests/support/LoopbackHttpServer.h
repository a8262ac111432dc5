#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// A small HTTP/1.1 server on 127.0.0.1 (a port the system picks) for tests of web requests.
// It answers each path with a scripted answer, one request per connection, and counts what it
// sees. One thread polls every socket; nothing blocks it, so a client that stops reading or a
// connection held open never stalls the server or its shutdown.
class LoopbackHttpServer {
 public:
  enum class Delivery {
    Whole,           // status, headers, Content-Length and the body, then close
    CloseDelimited,  // no Content-Length: the body ends when the connection closes
    Truncated,       // Content-Length `missingBytes` more than is sent, then close
    Stalled,         // the same announced length and partial body, then the connection is held
    Silent,          // nothing at all; the connection is held until the server stops
    Overlong,        // Content-Length `extraBytes` less than the body, all of which is sent
    Gated,           // the whole answer, held back until `Open(target)` is called
    Raw,             // the body alone, as the whole reply (no status line, no headers), then close
  };

  struct Answer {
    int status = 200;
    std::string body{};
    std::vector<std::pair<std::string, std::string>> headers{};
    Delivery delivery = Delivery::Whole;
    size_t missingBytes = 0;  // Truncated and Stalled
    size_t extraBytes = 0;    // Overlong
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Scripts the answer for a request target (path and query, exactly). Unscripted paths get 404.
  void Serve(std::string target, Answer answer);
  void ServeText(std::string target, std::string body) {
    Serve(std::move(target), {200, std::move(body)});
  }
  void ServeRedirect(std::string target, std::string location, int status = 302);
  // Lets the Gated answers of `target` go out: those waiting now and every later one.
  void Open(std::string_view target);

  // `data` compressed in the gzip format, for answers sent with "Content-Encoding: gzip".
  static std::string Gzip(std::string_view data);

  int port() const { return port_; }
  std::string Url(std::string_view target) const;

  int RequestCount(std::string_view target) const;
  int TotalRequests() const;
  // The value of a header of the last request for `target` (name matched without case).
  std::string LastHeader(std::string_view target, std::string_view name) const;
  // Held connections (Stalled or Silent) that the client has closed.
  int ClosedHeldConnections() const;

 private:
  struct Connection;

  void Run();
  void HandleRequest(Connection& connection);
  void ReleaseOpened(std::vector<std::unique_ptr<Connection>>& connections);

  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;

  mutable std::mutex mutex_;
  std::map<std::string, Answer, std::less<>> answers_;
  std::map<std::string, int, std::less<>> counts_;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>, std::less<>> lastHeaders_;
  std::set<std::string, std::less<>> opened_;
  int total_ = 0;
  int closedHeld_ = 0;
  std::atomic<bool> stopping_{false};
};

}  // namespace testsupport
