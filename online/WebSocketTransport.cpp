/*
 * Carries binary messages over one client WebSocket without blocking the caller. Connecting is a
 * chain of callbacks: a lookup if the host is a name, the TCP connect, the WebSocket handshake,
 * then a read loop that fills the inbox while writes drain the outbox one at a time. The callbacks
 * run when the io_context is run, by Poll or by its owner, and share their state without locks, so
 * calls belong on that same thread. Each callback holds a shared pointer to Impl, so closing can
 * finish after the transport is destroyed.
 */
#include "online/WebSocketTransport.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <deque>

#include "online/NetMessage.h"

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

struct WebSocketTransport::Impl : std::enable_shared_from_this<Impl> {
  explicit Impl(net::io_context& io) : io(io), resolver(io), ws(io) {}

  // Separate from the constructor because shared_from_this works only once make_shared owns the
  // object. The last colon splits host from port, so "[::1]:9000" gives "::1" and "9000".
  void Connect(const std::string& address) {
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size())
      return Fail("the relay's address is not HOST:PORT: " + address);
    host = address.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
      host = host.substr(1, host.size() - 2);
    const std::string port = address.substr(colon + 1);
    // An address given as numbers needs no lookup: the resolver would run it on a thread of its
    // own and hand the result back whenever that thread gets to it.
    beast::error_code notLiteral;
    const net::ip::address literal = net::ip::make_address(host, notLiteral);
    uint16_t number = 0;
    // The port must be all digits and fit 16 bits to be used directly: "90x" and "70000" both go
    // on to the resolver instead.
    const auto [end, bad] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (!notLiteral && bad == std::errc() && end == port.data() + port.size()) {
      beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(10));
      beast::get_lowest_layer(ws).async_connect(
          tcp::endpoint(literal, number),
          [self = shared_from_this()](beast::error_code error) { self->Connected(error); });
      return;
    }
    resolver.async_resolve(
        host, port,
        [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
          if (error) return self->Fail("cannot find the relay: " + error.message());
          beast::get_lowest_layer(self->ws).expires_after(std::chrono::seconds(10));
          beast::get_lowest_layer(self->ws).async_connect(
              found,
              [self](beast::error_code error, const tcp::endpoint&) { self->Connected(error); });
        });
  }

  void Connected(beast::error_code error) {
    if (error) return Fail("cannot reach the relay: " + error.message());
    Handshake();
  }

  void Handshake() {
    // Ends the ten-second connect limit, which would otherwise run on into the session; the
    // WebSocket layer's own timeouts, set below, take over.
    beast::get_lowest_layer(ws).expires_never();
    // Inputs are small and due at once: none waits to be sent with the next.
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
    websocket::stream_base::timeout timeout =
        websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeout.handshake_timeout = std::chrono::seconds(10);
    ws.set_option(timeout);
    // A longer message makes the read fail, which ends the connection through Fail.
    ws.read_message_max(NetMessage::kMaxBytes);
    ws.binary(true);
    ws.async_handshake(host, "/", [self = shared_from_this()](beast::error_code error) {
      if (error) return self->Fail("the relay did not answer: " + error.message());
      // Close was called while connecting: state is already Closed and stays so, no read starts,
      // and the queue is sent before the close.
      if (self->closing) {
        if (self->outbox.empty()) return self->CloseGracefully();
        return self->Write();
      }
      self->state = State::Open;
      self->Read();
      if (!self->outbox.empty()) self->Write();
    });
  }

  void Read() {
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code error, size_t) {
      if (self->closing) return;
      if (error) return self->Fail("the connection to the relay dropped: " + error.message());
      // A flat_buffer is one contiguous block, so pointer and size cover the whole message.
      // Consuming it all keeps the next message from being appended to this one.
      const auto data = self->buffer.cdata();
      const auto* begin = static_cast<const uint8_t*>(data.data());
      self->inbox.emplace_back(begin, begin + data.size());
      self->buffer.consume(self->buffer.size());
      self->Read();
    });
  }

  // Beast allows one write at a time, which `writing` guards. net::buffer copies nothing, so the
  // front message is popped in the completion handler, not here. Send may append meanwhile, as a
  // deque's push_back does not move existing elements.
  void Write() {
    writing = true;
    ws.async_write(net::buffer(outbox.front()),
                   [self = shared_from_this()](beast::error_code error, size_t) {
                     self->writing = false;
                     if (error)
                       return self->Fail("the connection to the relay dropped: " + error.message());
                     self->outbox.pop_front();
                     if (!self->outbox.empty())
                       self->Write();
                     else if (self->closing)
                       self->CloseGracefully();
                   });
  }

  // The other side hears a WebSocket close, not a dropped connection.
  void CloseGracefully() {
    ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws).socket().close(ignored);
    });
  }

  // The first reason is kept: once state is Closed, later errors, including those from work that
  // Close cancels, change nothing. Messages already in the inbox can still be received.
  void Fail(std::string why) {
    if (state == State::Closed) return;
    state = State::Closed;
    error = std::move(why);
    outbox.clear();
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
  }

  net::io_context& io;
  tcp::resolver resolver;
  websocket::stream<beast::tcp_stream> ws;
  beast::flat_buffer buffer;
  std::string host;
  std::deque<std::vector<uint8_t>> outbox;
  std::vector<std::vector<uint8_t>> inbox;
  bool writing = false;
  bool closing = false;  // asked to close: what is queued goes first
  State state = State::Connecting;
  std::string error;
};

WebSocketTransport::WebSocketTransport(net::io_context& io, const std::string& address)
    : impl_(std::make_shared<Impl>(io)) {
  impl_->Connect(address);
}

WebSocketTransport::~WebSocketTransport() {
  Close();
}

// While connecting, a message just waits in the outbox: the handshake's end starts the first
// write.
void WebSocketTransport::Send(std::vector<uint8_t> message) {
  if (impl_->state == State::Closed) return;
  impl_->outbox.push_back(std::move(message));
  if (impl_->state == State::Open && !impl_->writing) impl_->Write();
}

std::vector<std::vector<uint8_t>> WebSocketTransport::Receive() {
  return std::exchange(impl_->inbox, {});
}

void WebSocketTransport::Poll() {
  // An io_context that ran out of work stops, and polls nothing until restarted.
  if (impl_->io.stopped()) impl_->io.restart();
  impl_->io.poll();
}

// Reports Closed at once, but the rest of the closing needs the io_context to keep running.
void WebSocketTransport::Close() {
  Impl& c = *impl_;
  if (c.state == State::Closed) return;
  const bool open = c.state == State::Open;
  c.state = State::Closed;
  c.closing = true;
  if (!open) {
    // Still connecting: the handshake's end sends what is queued and closes.
    if (c.outbox.empty()) {
      beast::error_code ignored;
      c.resolver.cancel();
      beast::get_lowest_layer(c.ws).socket().close(ignored);
    }
    return;
  }
  // Open and not writing means the outbox is empty, since Send starts a write at once. Otherwise
  // the write's handler sends what is left and then closes.
  if (!c.writing) c.CloseGracefully();
}

NetTransport::State WebSocketTransport::state() const {
  return impl_->state;
}
const std::string& WebSocketTransport::error() const {
  return impl_->error;
}
