#pragma once

#include <memory>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestOptions.h"

namespace engine {

// Makes web requests (HTTP GET) and runs them on one worker thread that drives every transfer
// at once, so no request blocks the main thread. Plug it in with engine.AddSystem<WebClient>()
// or keep one as a plain object. TLS peer and host verification are always on; only http and
// https addresses are fetched, and redirects are followed only to http or https, a bounded
// number of times. Destroying the client ends every request still running with an error.
class WebClient final : public EngineSystem {
 public:
  explicit WebClient(WebRequestOptions defaults = {});
  ~WebClient() override;
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // The engine's web client, added on first use with the default bounds. A program or test
  // that wants other bounds adds its own first: engine.AddSystem<WebClient>(options).
  static WebClient& Of(Engine& engine);

  const WebRequestOptions& defaults() const { return defaults_; }

  WebRequest GetText(std::string url) {
    return Get(WebRequestKind::Text, std::move(url), 0, defaults_);
  }
  WebRequest GetText(std::string url, const WebRequestOptions& options) {
    return Get(WebRequestKind::Text, std::move(url), 0, options);
  }
  WebRequest GetPicture(std::string url) {
    return Get(WebRequestKind::Picture, std::move(url), 0, defaults_);
  }
  WebRequest GetPicture(std::string url, const WebRequestOptions& options) {
    return Get(WebRequestKind::Picture, std::move(url), 0, options);
  }
  WebRequest GetBundle(std::string url, int version) {
    return Get(WebRequestKind::Bundle, std::move(url), version, defaults_);
  }
  WebRequest GetBundle(std::string url, int version, const WebRequestOptions& options) {
    return Get(WebRequestKind::Bundle, std::move(url), version, options);
  }

  WebRequest Get(WebRequestKind kind, std::string url, int version,
                 const WebRequestOptions& options);

 private:
  struct Worker;

  WebRequestOptions defaults_;
  std::shared_ptr<Worker> worker_;
};

}  // namespace engine
