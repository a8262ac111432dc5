#include "engine/net/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/WebRequestState.h"

namespace engine {

namespace {

void InitialiseCurlOnce() {
  // Process-wide: libcurl's global set-up is one per process, whichever engine asks first.
  static std::once_flag once;
  // Concurrent callers block until the first has finished, so no client goes on to create handles
  // before the global set-up is done.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer in flight, owned by the worker thread.
struct Transfer {
  std::shared_ptr<WebRequestState> state;
  CURL* easy = nullptr;
  // libcurl does not copy this list, so it has to live as long as the easy handle uses it.
  curl_slist* headers = nullptr;
  std::string body;
  bool overLimit = false;
  // libcurl writes its detailed message here during the transfer; it stays empty if there is none.
  char errorBuffer[CURL_ERROR_SIZE] = {};

  explicit Transfer(std::shared_ptr<WebRequestState> s) : state(std::move(s)) {}
  // The easy handle must already be out of the multi handle when this runs, which is why Run
  // removes it before erasing a transfer.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
  // libcurl holds the address of this object and of errorBuffer, so it must stay in one place;
  // active therefore stores unique_ptrs.
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  // A short count makes libcurl stop the transfer with a write error.
  if (transfer.state->abortRequested.load(std::memory_order_relaxed)) return 0;
  // The body never grows past the limit, so the subtraction cannot wrap. With a limit of 100 and
  // 90 bytes held, a chunk of 10 fits and one of 11 is refused.
  if (length > transfer.state->options.maxBodyBytes - transfer.body.size()) {
    // Lets Complete tell this stop from other write errors, since libcurl reports only the short
    // count.
    transfer.overLimit = true;
    return 0;
  }
  transfer.body.append(data, length);
  // The announced length is known once the headers are in; published before the byte count
  // so a reader that sees the bytes also sees the length.
  if (transfer.state->expectedBytes.load(std::memory_order_relaxed) == 0) {
    // libcurl reports -1 for an unknown length; expectedBytes then stays 0 and the next chunk asks
    // again.
    curl_off_t announced = -1;
    if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
            CURLE_OK &&
        announced > 0)
      transfer.state->expectedBytes.store(static_cast<uint64_t>(announced),
                                          std::memory_order_relaxed);
  }
  transfer.state->receivedBytes.store(transfer.body.size(), std::memory_order_release);
  return length;
}

int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  // The total is 0 while unknown, and storing that would wipe out a length already published.
  if (downloadTotal > 0)
    transfer.state->expectedBytes.store(static_cast<uint64_t>(downloadTotal),
                                        std::memory_order_relaxed);
  // Non-zero makes libcurl abort the transfer. This also catches an abort while no body data is
  // arriving, when OnBody is not called.
  return transfer.state->abortRequested.load(std::memory_order_relaxed) ? 1 : 0;
}

const char* AcceptHeader(WebRequestKind kind) {
  switch (kind) {
    case WebRequestKind::Picture:
      return "Accept: image/*";
    case WebRequestKind::Bundle:
      return "Accept: application/octet-stream";
    // Leaves the switch for the accept-anything header below.
    case WebRequestKind::Text:
      break;
  }
  return "Accept: */*";
}

// Sets every option of the transfer; false when libcurl refuses one.
bool Configure(Transfer& transfer) {
  const WebRequestState& state = *transfer.state;
  const WebRequestOptions& options = state.options;
  CURL* easy = transfer.easy;
  transfer.headers = curl_slist_append(nullptr, AcceptHeader(state.kind));
  bool ok = true;
  // curl_easy_setopt is variadic, so each value must already have the exact type its option
  // expects, hence the long and curl_off_t casts. After the first refusal the remaining options
  // are skipped.
  auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, state.url.c_str());
  set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
  set(CURLOPT_ERRORBUFFER, transfer.errorBuffer);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_HTTPHEADER, transfer.headers);
  set(CURLOPT_USERAGENT, "knucklebout/0.1");
  set(CURLOPT_ACCEPT_ENCODING, "");  // whatever libcurl decodes; the limit counts decoded bytes
  // Only web addresses, for the first request and for every redirect.
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, options.maxRedirects)));
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(1, options.timeout.count())));
  set(CURLOPT_CONNECTTIMEOUT_MS,
      static_cast<long>(std::max<int64_t>(1, options.connectTimeout.count())));
  // Refuses an announced length over the limit before any body arrives; OnBody enforces it
  // for answers without one.
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_WRITEFUNCTION, &OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(&transfer));
  return ok;
}

bool IsWebAddress(std::string_view url) {
  const auto starts = [url](std::string_view scheme) {
    return url.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  return starts("http://") || starts("https://");
}

std::string CurlReason(const Transfer& transfer, CURLcode code) {
  // The buffer text is more specific than the generic string for the code, so it wins when
  // present.
  if (transfer.errorBuffer[0] != '\0') return transfer.errorBuffer;
  return curl_easy_strerror(code);
}

// Records how the transfer ended on its request.
void Complete(Transfer& transfer, CURLcode code) {
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  const char* type = nullptr;
  curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &type);
  std::string contentType = type ? type : "";
  const WebRequestOptions& options = transfer.state->options;

  std::string error;
  if (transfer.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
    error =
        "response body larger than the limit of " + std::to_string(options.maxBodyBytes) + " bytes";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    error = "timed out: " + CurlReason(transfer, code);
  } else if (code == CURLE_TOO_MANY_REDIRECTS) {
    error = "too many redirects (more than " + std::to_string(options.maxRedirects) + ")";
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL && status == 0 &&
             IsWebAddress(transfer.state->url)) {
    // A web address was asked and no status came back: the reply itself is what curl refused
    // (HTTP/0.9, a garbled status line). A refused redirect has its 3xx status.
    error = "the server's reply is not HTTP/1.0 or later: " + CurlReason(transfer, code);
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    error = "only http and https addresses are fetched: " + CurlReason(transfer, code);
  } else if (code == CURLE_OUT_OF_MEMORY) {
    // libcurl refuses a header line over 100 KiB this way (the body has its own limit, above).
    error = "the server's reply headers are too large to read (or memory ran out)";
  } else if (code != CURLE_OK) {
    error = CurlReason(transfer, code);
  } else if (status >= 400) {
    error = "HTTP error " + std::to_string(status);
  }

  // A transport failure leaves a partial body that nobody should trust; an HTTP error keeps it.
  const bool transportFailed = code != CURLE_OK || transfer.overLimit;
  std::string body = transportFailed ? std::string() : std::move(transfer.body);
  if (!transportFailed) transfer.state->receivedBytes.store(body.size(), std::memory_order_relaxed);
  transfer.state->Finish(std::move(error), status, std::move(body), std::move(contentType));
}

}  // namespace

// State shared between the client and its thread. Transfers in flight are not here but local to
// Run, so they need no lock.
struct WebClient::Worker {
  std::mutex mutex;
  std::vector<std::shared_ptr<WebRequestState>> pending;  // under mutex
  bool stopping = false;                                  // under mutex
  CURLM* multi = nullptr;  // cleared under mutex before cleanup, so late wakes are harmless
  std::thread thread;

  void Wake() {
    std::lock_guard lock(mutex);
    // A request can outlive the client; the destructor has then set multi to null under this mutex
    // and the wake does nothing.
    if (multi) curl_multi_wakeup(multi);
  }

  void Start(std::shared_ptr<WebRequestState> state,
             std::vector<std::unique_ptr<Transfer>>& active) {
    // A request aborted while still queued never reaches libcurl.
    if (state->abortRequested.load(std::memory_order_relaxed)) return;
    auto transfer = std::make_unique<Transfer>(std::move(state));
    transfer->easy = curl_easy_init();
    if (!transfer->easy || !Configure(*transfer)) {
      // state was moved from above, so the request is reached through the transfer, whose
      // destructor frees whatever was set up.
      transfer->state->Finish("could not set up the request", 0, {}, {});
      return;
    }
    if (curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
      transfer->state->Finish("could not start the request", 0, {}, {});
      return;
    }
    active.push_back(std::move(transfer));
  }

  void Run() {
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
      std::vector<std::shared_ptr<WebRequestState>> incoming;
      {
        std::lock_guard lock(mutex);
        // Checked before the swap, so requests still queued at shutdown stay in pending for the
        // destructor to finish.
        if (stopping) break;
        // Emptying the queue in one swap keeps the lock short; Get is not held up while Start
        // configures transfers.
        incoming.swap(pending);
      }
      for (auto& state : incoming) Start(std::move(state), active);

      // Handles dropped or aborted on the main thread: stop their transfers now.
      std::erase_if(active, [&](const std::unique_ptr<Transfer>& transfer) {
        if (!transfer->state->abortRequested.load(std::memory_order_relaxed)) return false;
        curl_multi_remove_handle(multi, transfer->easy);
        return true;
      });

      int running = 0;
      // Body and progress callbacks run inside this call, on this thread, so they can touch the
      // Transfer without locking.
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        // Copied out because the message is no longer valid once its handle is removed from the
        // multi handle.
        const CURLcode code = message->data.result;
        auto it = std::find_if(active.begin(), active.end(),
                               [&](const auto& transfer) { return transfer->easy == easy; });
        if (it == active.end()) continue;
        // Needs the easy handle for status and content type, so it comes before the erase that
        // destroys the transfer.
        Complete(**it, code);
        curl_multi_remove_handle(multi, easy);
        active.erase(it);
      }
      // Returns early on socket activity, on a timeout libcurl needs, or on a wake.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& transfer : active) {
      curl_multi_remove_handle(multi, transfer->easy);
      // Gives unfinished requests a final result, so their holders do not wait on a stopped
      // thread.
      transfer->state->Finish("web client stopped", 0, {}, {});
    }
  }
};

WebClient::WebClient(WebRequestOptions defaults)
    : defaults_(defaults), worker_(std::make_shared<Worker>()) {
  InitialiseCurlOnce();
  // Must exist before the thread starts, because Run uses it without checking.
  worker_->multi = curl_multi_init();
  // A raw pointer is enough, as the destructor joins the thread before worker_ is released.
  worker_->thread = std::thread([worker = worker_.get()] { worker->Run(); });
}

WebClient::~WebClient() {
  {
    std::lock_guard lock(worker_->mutex);
    worker_->stopping = true;
    curl_multi_wakeup(worker_->multi);
  }
  // Joined without holding the mutex: Run has to lock it to see stopping, so holding it here would
  // deadlock.
  worker_->thread.join();
  CURLM* multi = nullptr;
  std::vector<std::shared_ptr<WebRequestState>> unstarted;
  {
    std::lock_guard lock(worker_->mutex);
    multi = std::exchange(worker_->multi, nullptr);
    unstarted.swap(worker_->pending);
  }
  for (auto& state : unstarted) state->Finish("web client stopped", 0, {}, {});
  // Run has removed its transfers and the thread has ended, so nothing uses the multi handle now.
  curl_multi_cleanup(multi);
}

WebClient& WebClient::Of(Engine& engine) {
  // Reuses the engine's client if there is one, so repeated calls share one worker thread.
  if (auto* client = engine.GetSystem<WebClient>()) return *client;
  return engine.AddSystem<WebClient>();
}

WebRequest WebClient::Get(WebRequestKind kind, std::string url, int version,
                          const WebRequestOptions& options) {
  auto state = std::make_shared<WebRequestState>(kind, std::move(url), version, options);
  // The weak pointer keeps a request from prolonging the worker's life; once the worker is gone
  // the wake is skipped.
  state->wakeWorker = [weak = std::weak_ptr<Worker>(worker_)] {
    if (auto worker = weak.lock()) worker->Wake();
  };
  {
    std::lock_guard lock(worker_->mutex);
    worker_->pending.push_back(state);
    // A wake sent while Run is not polling makes its next poll return at once, so a request queued
    // just after the swap does not wait out the one-second timeout.
    curl_multi_wakeup(worker_->multi);
  }
  return WebRequest(std::move(state));
}

}  // namespace engine
