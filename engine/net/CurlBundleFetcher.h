#pragma once

#include <memory>
#include <string>

#include "engine/net/WebClient.h"
#include "engine/net/WebRequestOptions.h"
#include "engine/storage/BundleFetcher.h"

namespace engine {

// The bundle cache's downloader, over web requests: each fetch is a bundle request with the
// usual bounds (TLS verified, http/https only, time and size limits). Only a 2xx answer is a
// success. Hand one to the storage service:
//   StorageSystem::Of(engine).SetBundleFetcher(std::make_shared<CurlBundleFetcher>());
class CurlBundleFetcher final : public BundleFetcher {
 public:
  // Uses a client of its own, so the fetcher stays valid for as long as the cache holds it.
  explicit CurlBundleFetcher(WebRequestOptions options = {});
  // Shares `client`, which the fetcher keeps alive.
  CurlBundleFetcher(std::shared_ptr<WebClient> client, WebRequestOptions options);

  std::unique_ptr<FetchHandle> Fetch(const std::string& url) override;

 private:
  std::shared_ptr<WebClient> client_;
  WebRequestOptions options_;
};

}  // namespace engine
