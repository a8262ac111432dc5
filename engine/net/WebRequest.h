#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Routine.h"
#include "engine/net/WebRequestKind.h"

namespace engine {

struct WebRequestState;

// Handle to one web request made by a WebClient. The transfer runs on the client's worker
// thread; the main thread polls this handle (or a routine awaits it with `co_await request;`,
// checked once a frame). Destroying the handle or calling Abort() stops the transfer.
// Move-only; a default-made handle is done with the error "no request".
class WebRequest {
 public:
  WebRequest() = default;
  explicit WebRequest(std::shared_ptr<WebRequestState> state);
  WebRequest(WebRequest&&) noexcept = default;
  WebRequest& operator=(WebRequest&& other) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  bool isDone() const;
  // Empty on success; otherwise why the request failed (an HTTP status of 400 or more names
  // the code). Empty until done.
  const std::string& error() const;
  bool succeeded() const { return isDone() && error().empty(); }
  // The last HTTP status received (0 when no answer came). 0 until done.
  long responseCode() const;

  // The body, once done (empty until then, and after a transport failure). Kept for HTTP
  // errors, where servers often explain the fault.
  const std::string& text() const;
  std::span<const uint8_t> bytes() const;
  // Moves the body out (for a cache that keeps it); text() and bytes() are empty afterwards.
  std::string TakeBody();
  // The Content-Type header of the answer, e.g. "image/png"; empty when there was none.
  const std::string& contentType() const;

  WebRequestKind kind() const;
  const std::string& url() const;
  // The bundle version the caller asked for (0 for other kinds).
  int version() const;

  // Body bytes received so far, and the fraction of the announced length (0 while the length
  // is unknown; 1 once done successfully).
  uint64_t downloadedBytes() const;
  float downloadProgress() const;

  // Stops the transfer; the request is done at once with the error "aborted". No effect once
  // done.
  void Abort();

  // `co_await request;` inside a routine: resumes in the first frame after the request is done.
  WaitUntil operator co_await() const;

 private:
  std::shared_ptr<WebRequestState> state_;
};

}  // namespace engine
