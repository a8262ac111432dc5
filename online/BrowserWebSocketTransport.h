#pragma once

#include <memory>
#include <string>

#include "online/NetTransport.h"

// NetTransport over the browser's own WebSocket (the browser build): "ws://HOST:PORT/", or
// "wss://" from a page served over https, where browsers refuse plain ws. The browser does
// the input and output between frames and hands each message over as it arrives; Poll only
// enforces the time limit on connecting. Limits and error sentences are the desktop
// transport's: binary messages of at most NetMessage::kMaxBytes (a text message or a larger
// one closes the connection), 20 s to connect and be answered.
class BrowserWebSocketTransport final : public NetTransport {
 public:
  // Starts connecting to `address` ("HOST:PORT") at once.
  explicit BrowserWebSocketTransport(const std::string& address);
  ~BrowserWebSocketTransport() override;

  void Send(std::vector<uint8_t> message) override;
  std::vector<std::vector<uint8_t>> Receive() override;
  void Poll() override;
  void Close() override;
  State state() const override;
  const std::string& error() const override;

  // The address a page gives the socket for `address`: "ws://HOST:PORT/" ("wss://" when
  // `secure`), or "" when `address` is not HOST:PORT (a name, IPv4 numbers or [IPv6]).
  static std::string UrlFor(const std::string& address, bool secure);

 private:
  struct Impl;
  // Owned by the browser's callbacks once this is gone, until the socket has closed.
  Impl* impl_;
};
