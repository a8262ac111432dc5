#include "online/BrowserWebSocketTransport.h"

#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <string>
#include <utility>

#include "online/NetMessage.h"

namespace {

// clang-format off
EM_JS(int, kb_page_is_secure, (), {
  return typeof location === 'object' && location.protocol === 'https:' ? 1 : 0;
});
// clang-format on

// The desktop's limits: 10 s to connect and 10 s for the WebSocket handshake. A browser does
// both in one step and tells neither apart.
constexpr double kConnectLimitMs = 20000;

// The standard's name for a close code a player might meet.
std::string CloseWhy(const EmscriptenWebSocketCloseEvent& event) {
  std::string why = "closed with code " + std::to_string(event.code);
  if (event.code == 1006) why = "the connection was lost";
  if (event.code == 1009) why = "a message was too large";
  if (event.reason[0] != '\0') why += ": " + std::string(event.reason);
  return why;
}

}  // namespace

struct BrowserWebSocketTransport::Impl {
  // What the browser calls back with; each reaches this through its user data.
  static EM_BOOL Opened(int, const EmscriptenWebSocketOpenEvent*, void* data) {
    auto& c = *static_cast<Impl*>(data);
    if (c.state == State::Closed && !c.closing) return true;
    if (c.closing) {
      // Asked to close while connecting: what was queued goes first (the browser sends it
      // before its close).
      c.Flush();
      emscripten_websocket_close(c.socket, 1000, "");
      return true;
    }
    c.state = State::Open;
    c.Flush();
    return true;
  }

  static EM_BOOL Message(int, const EmscriptenWebSocketMessageEvent* event, void* data) {
    auto& c = *static_cast<Impl*>(data);
    if (c.state != State::Open) return true;
    if (event->isText) {
      c.Fail("the relay sent text, not a game message");
      return true;
    }
    // The browser has read it whole; past the limit the connection goes, as on the desktop.
    if (event->numBytes > NetMessage::kMaxBytes) {
      c.Fail("the relay sent a message of " + std::to_string(event->numBytes) + " bytes (at most " +
             std::to_string(NetMessage::kMaxBytes) + ")");
      return true;
    }
    c.inbox.emplace_back(event->data, event->data + event->numBytes);
    return true;
  }

  // Always followed by a close event, which says more.
  static EM_BOOL Errored(int, const EmscriptenWebSocketErrorEvent*, void*) { return true; }

  static EM_BOOL Closed(int, const EmscriptenWebSocketCloseEvent* event, void* data) {
    auto* c = static_cast<Impl*>(data);
    if (c->state == State::Connecting)
      c->Fail(c->url + " did not answer (" + CloseWhy(*event) + ")");
    else
      c->Fail("the connection to the relay dropped (" + CloseWhy(*event) + ")");
    c->Release();
    return true;
  }

  void Flush() {
    for (auto& message : outbox)
      emscripten_websocket_send_binary(socket, message.data(),
                                       static_cast<uint32_t>(message.size()));
    outbox.clear();
  }

  void Fail(std::string why) {
    if (state == State::Closed && !closing) return;
    if (closing) {
      // Closed on request: nothing to report.
      closing = false;
    } else {
      error = std::move(why);
    }
    state = State::Closed;
    outbox.clear();
    if (socket > 0) emscripten_websocket_close(socket, 1000, "");
  }

  // The browser is done with the socket: its handle goes, and this too once its owner has.
  void Release() {
    if (socket > 0) emscripten_websocket_delete(socket);
    socket = 0;
    if (ownerGone) delete this;
  }

  EMSCRIPTEN_WEBSOCKET_T socket = 0;
  std::string url;
  double startedAt = 0;
  std::vector<std::vector<uint8_t>> outbox;  // until the connection is open
  std::vector<std::vector<uint8_t>> inbox;
  bool closing = false;    // asked to close: what is queued goes first
  bool ownerGone = false;  // the transport is gone; the browser's callbacks still hold this
  State state = State::Connecting;
  std::string error;
};

BrowserWebSocketTransport::BrowserWebSocketTransport(const std::string& address) : impl_(new Impl) {
  Impl& c = *impl_;
  c.startedAt = emscripten_get_now();
  c.url = UrlFor(address, kb_page_is_secure() != 0);
  if (c.url.empty()) {
    c.state = State::Closed;
    c.error = "the relay's address is not HOST:PORT: " + address;
    return;
  }
  EmscriptenWebSocketCreateAttributes attributes;
  emscripten_websocket_init_create_attributes(&attributes);
  attributes.url = c.url.c_str();
  attributes.createOnMainThread = true;
  const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
  if (socket <= 0) {
    c.state = State::Closed;
    c.error = "this browser cannot open a WebSocket to " + c.url;
    return;
  }
  c.socket = socket;
  emscripten_websocket_set_onopen_callback(socket, &c, Impl::Opened);
  emscripten_websocket_set_onmessage_callback(socket, &c, Impl::Message);
  emscripten_websocket_set_onerror_callback(socket, &c, Impl::Errored);
  emscripten_websocket_set_onclose_callback(socket, &c, Impl::Closed);
}

BrowserWebSocketTransport::~BrowserWebSocketTransport() {
  Close();
  impl_->ownerGone = true;
  // Still open in the browser: its close event frees the rest.
  if (impl_->socket <= 0) delete impl_;
}

void BrowserWebSocketTransport::Send(std::vector<uint8_t> message) {
  Impl& c = *impl_;
  if (c.state == State::Closed) return;
  c.outbox.push_back(std::move(message));
  if (c.state == State::Open) c.Flush();
}

std::vector<std::vector<uint8_t>> BrowserWebSocketTransport::Receive() {
  return std::exchange(impl_->inbox, {});
}

void BrowserWebSocketTransport::Poll() {
  Impl& c = *impl_;
  if (c.state == State::Connecting && emscripten_get_now() - c.startedAt > kConnectLimitMs)
    c.Fail(c.url + " did not answer in " +
           std::to_string(static_cast<int>(kConnectLimitMs / 1000)) + " s");
}

void BrowserWebSocketTransport::Close() {
  Impl& c = *impl_;
  if (c.state == State::Closed) return;
  const bool open = c.state == State::Open;
  c.state = State::Closed;
  if (c.socket <= 0) return;
  if (!open && !c.outbox.empty()) {
    // Still connecting: the opening sends what is queued and closes.
    c.closing = true;
    return;
  }
  c.outbox.clear();
  // Open: the browser sends what it holds before its close frame.
  emscripten_websocket_close(c.socket, 1000, "");
}

NetTransport::State BrowserWebSocketTransport::state() const {
  return impl_->state;
}
const std::string& BrowserWebSocketTransport::error() const {
  return impl_->error;
}
