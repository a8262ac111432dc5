#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A client's connection to the relay: whole binary messages both ways, in order. The desktop
// speaks WebSocket through WebSocketTransport; a browser build gives its own form. Nothing in
// it waits: Poll does the input and output that is ready and returns.
class NetTransport {
 public:
  enum class State { Connecting, Open, Closed };

  virtual ~NetTransport() = default;
  // Queued until the connection is open; dropped once it is closed.
  virtual void Send(std::vector<uint8_t> message) = 0;
  // The messages that arrived since the last call, oldest first.
  virtual std::vector<std::vector<uint8_t>> Receive() = 0;
  virtual void Poll() = 0;
  virtual void Close() = 0;
  virtual State state() const = 0;
  // Why it closed, when it did on its own ("" while open).
  virtual const std::string& error() const = 0;
};
