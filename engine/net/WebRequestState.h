#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "engine/net/WebRequestKind.h"
#include "engine/net/WebRequestOptions.h"

namespace engine {

// What a request handle and the client's worker thread share (internal to the net service).
// The worker writes the result once, under `finishMutex`, then sets `done` (release); the main
// thread reads the result only after seeing `done` (acquire), so the result needs no lock. An
// abort from the main thread finishes the request first and the worker's later result is dropped.
struct WebRequestState {
  WebRequestState(WebRequestKind k, std::string u, int v, WebRequestOptions o)
      : kind(k), url(std::move(u)), version(v), options(o) {}

  const WebRequestKind kind;
  const std::string url;
  const int version;
  const WebRequestOptions options;

  std::atomic<bool> done{false};
  std::atomic<bool> abortRequested{false};
  std::atomic<uint64_t> receivedBytes{0};
  std::atomic<uint64_t> expectedBytes{0};  // 0 while unknown

  // Set once by the client; wakes its worker so an abort stops the transfer promptly. Safe to
  // call after the client is gone.
  std::function<void()> wakeWorker;

  // The result, written once before `done`.
  std::string error;
  long responseCode = 0;
  std::string body;
  std::string contentType;

  // Records the result unless the request already finished; true when it was recorded.
  bool Finish(std::string errorText, long code, std::string bodyBytes, std::string type) {
    std::lock_guard lock(finishMutex);
    if (done.load(std::memory_order_relaxed)) return false;
    error = std::move(errorText);
    responseCode = code;
    body = std::move(bodyBytes);
    contentType = std::move(type);
    done.store(true, std::memory_order_release);
    return true;
  }

 private:
  std::mutex finishMutex;
};

}  // namespace engine
