/*
 * Reads a request's shared state for its handle and ends the request when the handle lets go of
 * it. Result accessors check the done flag first and give an empty or zero value until it is set,
 * so they never read fields the worker may still be writing. Destruction and move assignment both
 * go through Abort, which does nothing for a moved-from or finished handle.
 */
#include "engine/net/WebRequest.h"

#include <utility>

#include "engine/net/WebRequestState.h"

namespace engine {

namespace {

const std::string& Empty() {
  // Static, because accessors return references that must outlive the call.
  static const std::string empty;
  return empty;
}

const std::string& NoRequest() {
  static const std::string text = "no request";
  return text;
}

}  // namespace

WebRequest::WebRequest(std::shared_ptr<WebRequestState> state) : state_(std::move(state)) {}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    // Must come before the state is replaced, or the old transfer would run on with no handle to
    // stop it.
    Abort();
    state_ = std::move(other.state_);
  }
  return *this;
}

WebRequest::~WebRequest() {
  Abort();
}

bool WebRequest::isDone() const {
  return !state_ || state_->done.load(std::memory_order_acquire);
}

const std::string& WebRequest::error() const {
  if (!state_) return NoRequest();
  return isDone() ? state_->error : Empty();
}

long WebRequest::responseCode() const {
  return state_ && isDone() ? state_->responseCode : 0;
}

const std::string& WebRequest::text() const {
  return state_ && isDone() ? state_->body : Empty();
}

std::span<const uint8_t> WebRequest::bytes() const {
  const std::string& body = text();
  return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
}

std::string WebRequest::TakeBody() {
  if (!state_ || !isDone()) return {};
  // The exchange leaves a definitely empty string, which a plain move would not guarantee.
  return std::exchange(state_->body, {});
}

const std::string& WebRequest::contentType() const {
  return state_ && isDone() ? state_->contentType : Empty();
}

WebRequestKind WebRequest::kind() const {
  return state_ ? state_->kind : WebRequestKind::Text;
}

const std::string& WebRequest::url() const {
  return state_ ? state_->url : Empty();
}

int WebRequest::version() const {
  return state_ ? state_->version : 0;
}

uint64_t WebRequest::downloadedBytes() const {
  return state_ ? state_->receivedBytes.load(std::memory_order_relaxed) : 0;
}

float WebRequest::downloadProgress() const {
  if (!state_) return 0;
  if (succeeded()) return 1;
  const uint64_t received = state_->receivedBytes.load(std::memory_order_acquire);
  const uint64_t expected = state_->expectedBytes.load(std::memory_order_relaxed);
  if (expected == 0) return 0;
  // 300 of 1200 bytes gives 0.25; a count past the announced length is held at 1.
  return received >= expected ? 1.0f : static_cast<float>(received) / static_cast<float>(expected);
}

void WebRequest::Abort() {
  if (!state_ || isDone()) return;
  state_->abortRequested.store(true, std::memory_order_relaxed);
  // If the worker finished since the check above, Finish keeps that result and drops this one.
  state_->Finish("aborted", 0, {}, {});
  if (state_->wakeWorker) state_->wakeWorker();
}

WaitUntil WebRequest::operator co_await() const {
  // The condition keeps the state alive, so the wait stays valid if this handle moves.
  return WaitUntil{
      [state = state_] { return !state || state->done.load(std::memory_order_acquire); }};
}

}  // namespace engine
