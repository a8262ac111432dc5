#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One download in flight, polled on the main thread (the transfer itself may run anywhere).
// Destroying the handle abandons the transfer.
class FetchHandle {
 public:
  virtual ~FetchHandle() = default;
  virtual bool isDone() const = 0;
  // Empty on success. A transfer that failed, and an answer other than success (HTTP 2xx),
  // are errors, with a text saying which.
  virtual std::string error() const = 0;
  // The answer's body, once done without error.
  virtual const std::vector<uint8_t>& body() const = 0;
  // 0 to 1, as far as it is known.
  virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

// Downloads by address, for the bundle cache. The network service provides the real one;
// storage depends only on this.
class BundleFetcher {
 public:
  virtual ~BundleFetcher() = default;
  virtual std::unique_ptr<FetchHandle> Fetch(const std::string& url) = 0;
};

}  // namespace engine
