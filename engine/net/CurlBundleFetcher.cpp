#include "engine/net/CurlBundleFetcher.h"

#include <utility>
#include <vector>

namespace engine {

namespace {

class WebFetchHandle final : public FetchHandle {
 public:
  explicit WebFetchHandle(WebRequest request) : request_(std::move(request)) {}

  bool isDone() const override { return request_.isDone(); }

  std::string error() const override {
    if (!request_.isDone()) return {};
    if (!request_.error().empty()) return request_.error();
    // Not followed, not an error to the web client, but no bundle either (a 304 or a 1xx).
    const long status = request_.responseCode();
    if (status < 200 || status > 299)
      return "HTTP status " + std::to_string(status) + " is not a success";
    return {};
  }

  const std::vector<uint8_t>& body() const override {
    // Moved out of the request once, on first read.
    if (!taken_ && request_.isDone()) {
      const std::string bytes = request_.TakeBody();
      body_.assign(bytes.begin(), bytes.end());
      taken_ = true;
    }
    return body_;
  }

  float progress() const override { return request_.downloadProgress(); }

 private:
  mutable WebRequest request_;
  mutable std::vector<uint8_t> body_;
  mutable bool taken_ = false;
};

}  // namespace

CurlBundleFetcher::CurlBundleFetcher(WebRequestOptions options)
    : CurlBundleFetcher(std::make_shared<WebClient>(options), options) {}

CurlBundleFetcher::CurlBundleFetcher(std::shared_ptr<WebClient> client, WebRequestOptions options)
    : client_(std::move(client)), options_(options) {}

std::unique_ptr<FetchHandle> CurlBundleFetcher::Fetch(const std::string& url) {
  // The cache keeps versions itself; the request only carries the bytes.
  return std::make_unique<WebFetchHandle>(client_->GetBundle(url, 0, options_));
}

}  // namespace engine
