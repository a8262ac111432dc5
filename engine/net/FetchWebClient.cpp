// The browser build's web client: the same WebClient over Emscripten's fetch (the page's own
// XMLHttpRequest), which runs beside the page's main thread and calls back on it. The browser
// does what libcurl's options do on the desktop: TLS is always verified, redirects are
// followed (to the browser's own bound; no connect time of its own), and the page's origin
// rules apply. An HTTP error's body is not kept. Transfers are closed from a call of their own
// on the page's event loop, never inside one of fetch's callbacks.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/WebClient.h"
#include "engine/net/WebRequestState.h"

namespace engine {

namespace {

bool IsWebAddress(const std::string& url) {
  std::string scheme;
  for (char c : url) {
    if (c == ':') break;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return (scheme == "http" || scheme == "https") && url.size() > scheme.size() + 3 &&
         url.compare(scheme.size(), 3, "://") == 0;
}

const char* AcceptValue(WebRequestKind kind) {
  switch (kind) {
    case WebRequestKind::Picture:
      return "image/*";
    case WebRequestKind::Bundle:
      return "application/octet-stream";
    case WebRequestKind::Text:
      break;
  }
  return "*/*";
}

std::string ContentType(emscripten_fetch_t* fetch) {
  const size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0) return {};
  std::string headers(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
  char** pairs = emscripten_fetch_unpack_response_headers(headers.c_str());
  std::string type;
  for (char** p = pairs; p && p[0] && p[1]; p += 2) {
    std::string name = p[0];
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "content-type") {
      type = p[1];
      while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back())))
        type.pop_back();
      while (!type.empty() && std::isspace(static_cast<unsigned char>(type.front())))
        type.erase(type.begin());
    }
  }
  emscripten_fetch_free_unpacked_response_headers(pairs);
  return type;
}

}  // namespace

struct WebClient::Worker : std::enable_shared_from_this<WebClient::Worker> {
  // One transfer in flight; owned by `active` until a sweep closes it.
  struct Transfer {
    std::shared_ptr<WebRequestState> state;
    emscripten_fetch_t* fetch = nullptr;
    Worker* worker = nullptr;
    bool finished = false;  // fetch called back for the last time
    bool overLimit = false;
  };

  std::vector<std::unique_ptr<Transfer>> active;
  bool sweepDue = false;

  // Sweeps on the page's next turn, outside whatever callback asks.
  void ScheduleSweep() {
    if (sweepDue) return;
    sweepDue = true;
    auto* weak = new std::weak_ptr<Worker>(weak_from_this());
    emscripten_async_call(
        [](void* argument) {
          std::unique_ptr<std::weak_ptr<Worker>> owner(
              static_cast<std::weak_ptr<Worker>*>(argument));
          if (auto worker = owner->lock()) {
            worker->sweepDue = false;
            worker->Sweep();
          }
        },
        weak, 0);
  }

  static void OnSuccess(emscripten_fetch_t* fetch);
  static void OnError(emscripten_fetch_t* fetch);
  static void OnProgress(emscripten_fetch_t* fetch);
  void Start(const std::shared_ptr<WebRequestState>& state);
  void Close(Transfer& transfer, const char* why);
  void Sweep();
};

void WebClient::Worker::OnSuccess(emscripten_fetch_t* fetch) {
  auto& transfer = *static_cast<Transfer*>(fetch->userData);
  if (transfer.finished) return;
  transfer.finished = true;
  transfer.worker->ScheduleSweep();
  const WebRequestOptions& options = transfer.state->options;
  if (fetch->numBytes > options.maxBodyBytes) {
    transfer.state->Finish(
        "response body larger than the limit of " + std::to_string(options.maxBodyBytes) + " bytes",
        fetch->status, {}, {});
    return;
  }
  std::string body(fetch->data, static_cast<size_t>(fetch->numBytes));
  transfer.state->receivedBytes.store(body.size(), std::memory_order_relaxed);
  transfer.state->Finish({}, fetch->status, std::move(body), ContentType(fetch));
}

void WebClient::Worker::OnError(emscripten_fetch_t* fetch) {
  auto& transfer = *static_cast<Transfer*>(fetch->userData);
  if (transfer.finished) return;
  transfer.finished = true;
  transfer.worker->ScheduleSweep();
  const WebRequestOptions& options = transfer.state->options;
  std::string error;
  if (transfer.overLimit) {
    error =
        "response body larger than the limit of " + std::to_string(options.maxBodyBytes) + " bytes";
  } else if (fetch->status >= 400) {
    error = "HTTP error " + std::to_string(fetch->status);
  } else if (fetch->readyState < 2 && fetch->status == 0) {
    // No answer at all: the browser does not tell a refused connection from a blocked
    // cross-origin request or a time-out.
    error = "no answer (network error, time-out, or refused by the browser)";
  } else {
    error = std::string("request failed: ") + fetch->statusText;
  }
  transfer.state->Finish(std::move(error), fetch->status, {}, ContentType(fetch));
}

void WebClient::Worker::OnProgress(emscripten_fetch_t* fetch) {
  auto& transfer = *static_cast<Transfer*>(fetch->userData);
  const uint64_t received = fetch->dataOffset + fetch->numBytes;
  if (fetch->totalBytes > 0)
    transfer.state->expectedBytes.store(fetch->totalBytes, std::memory_order_relaxed);
  transfer.state->receivedBytes.store(received, std::memory_order_relaxed);
  const uint64_t limit = transfer.state->options.maxBodyBytes;
  if (received > limit || fetch->totalBytes > limit) {
    transfer.overLimit = true;
    transfer.worker->ScheduleSweep();
  }
}

void WebClient::Worker::Start(const std::shared_ptr<WebRequestState>& state) {
  if (!IsWebAddress(state->url)) {
    state->Finish("only http and https addresses are fetched: " + state->url, 0, {}, {});
    return;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->state = state;
  transfer->worker = this;
  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  std::strcpy(attributes.requestMethod, "GET");
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attributes.timeoutMSecs =
      static_cast<unsigned long>(std::max<int64_t>(1, state->options.timeout.count()));
  const char* headers[] = {"Accept", AcceptValue(state->kind), nullptr};
  attributes.requestHeaders = headers;
  attributes.userData = transfer.get();
  attributes.onsuccess = &OnSuccess;
  attributes.onerror = &OnError;
  attributes.onprogress = &OnProgress;
  transfer->fetch = emscripten_fetch(&attributes, state->url.c_str());
  if (!transfer->fetch) {
    state->Finish("could not start the request", 0, {}, {});
    return;
  }
  active.push_back(std::move(transfer));
}

void WebClient::Worker::Close(Transfer& transfer, const char* why) {
  // Marked finished first: a close of a running fetch calls its onerror from inside.
  transfer.finished = true;
  if (transfer.fetch) emscripten_fetch_close(transfer.fetch);
  transfer.fetch = nullptr;
  // A close before the end finishes nothing by itself; the request learns why.
  transfer.state->Finish(why, 0, {}, {});
}

// Closes what is over: finished, aborted by its handle, or past its size limit.
void WebClient::Worker::Sweep() {
  std::erase_if(active, [this](const std::unique_ptr<Transfer>& transfer) {
    if (transfer->overLimit && !transfer->finished) {
      const std::string why = "response body larger than the limit of " +
                              std::to_string(transfer->state->options.maxBodyBytes) + " bytes";
      Close(*transfer, why.c_str());
      return true;
    }
    const bool aborted = transfer->state->abortRequested.load(std::memory_order_relaxed);
    if (!transfer->finished && !aborted) return false;
    Close(*transfer, "aborted");
    return true;
  });
}

WebClient::WebClient(WebRequestOptions defaults)
    : defaults_(defaults), worker_(std::make_shared<Worker>()) {}

WebClient::~WebClient() {
  for (auto& transfer : worker_->active) worker_->Close(*transfer, "web client stopped");
  worker_->active.clear();
}

WebClient& WebClient::Of(Engine& engine) {
  if (auto* client = engine.GetSystem<WebClient>()) return *client;
  return engine.AddSystem<WebClient>();
}

WebRequest WebClient::Get(WebRequestKind kind, std::string url, int version,
                          const WebRequestOptions& options) {
  auto state = std::make_shared<WebRequestState>(kind, std::move(url), version, options);
  // An aborted or dropped handle is done at once; its transfer stops in the sweep this asks for.
  state->wakeWorker = [weak = std::weak_ptr<Worker>(worker_)] {
    if (auto worker = weak.lock()) worker->ScheduleSweep();
  };
  worker_->Start(state);
  return WebRequest(std::move(state));
}

}  // namespace engine
