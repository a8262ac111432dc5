#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace testsupport {

// A TCP proxy on loopback between clients and a server, on the test's io_context, that holds
// every chunk of bytes for a delay and a seeded jitter of the test's manual clock before passing
// it on (in order), and drops every connection when asked. Call Release with the clock's time
// as it goes.
class TestProxy {
 public:
  TestProxy(boost::asio::io_context& io, uint16_t serverPort, int64_t delayMs, int64_t jitterMs,
            uint32_t seed);
  ~TestProxy();

  uint16_t port() const { return acceptor_.local_endpoint().port(); }
  // Passes on what is due by `now` (ms).
  void Release(int64_t now);
  // Closes every connection through it, both ends, as a network that fails would.
  void DropAll();
  int dropped() const { return dropped_; }

 private:
  struct Link;
  void Accept();

  boost::asio::io_context& io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  uint16_t serverPort_;
  int64_t delay_, jitter_;
  std::mt19937 random_;
  int64_t now_ = 0;
  int dropped_ = 0;
  std::vector<std::shared_ptr<Link>> links_;
};

}  // namespace testsupport
