#pragma once

#include <memory>
#include <string>

#include "online/NetTransport.h"

namespace boost::asio {
class io_context;
}

// NetTransport over a WebSocket to "ws://HOST:PORT/". It runs on `io`, which the owner polls
// (Poll polls it), or on the caller's own io_context, run by someone else on the same thread.
class WebSocketTransport final : public NetTransport {
 public:
  // Starts connecting to `address` ("HOST:PORT") at once.
  WebSocketTransport(boost::asio::io_context& io, const std::string& address);
  ~WebSocketTransport() override;

  void Send(std::vector<uint8_t> message) override;
  std::vector<std::vector<uint8_t>> Receive() override;
  void Poll() override;
  void Close() override;
  State state() const override;
  const std::string& error() const override;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};
