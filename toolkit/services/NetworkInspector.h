#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "toolkit/components/Singleton.h"
#include "toolkit/services/IManager.h"

namespace DIvade {

// Internet reachability and text downloads with retries, as routines on the inspector that
// report through callbacks; nothing blocks and nothing is logged:
//
//   NetworkInspector& net = NetworkInspector::Instance();
//   net.isInternetWorking([](bool online) { ... });
//   net.downloadTextFile(url, [](std::optional<std::string> text) { ... }, 2);
//
// Every request is bounded by the engine web client's time-out and size limit. The retrying
// routines end with their callback or when the inspector is destroyed. Main thread only.
class NetworkInspector final : public Singleton<NetworkInspector>, public IManager {
 public:
  using CheckCallback = std::function<void(bool)>;
  using ConnectedCallback = std::function<void()>;
  // The text, or nullopt after the last failed attempt.
  using TextCallback = std::function<void(std::optional<std::string>)>;

  // A bare host name, no scheme and no path; a check succeeds when a request to it completes
  // without an error (its answer is not read).
  static constexpr const char* kDefaultReachabilityHost = "example.com";

  // The live inspector, or a new one on a new object "NetworkInspector".
  static NetworkInspector& Instance();

  // What every check requests. A routine copies it when it starts.
  std::string reachabilityHost = kDefaultReachabilityHost;

  void isInternetWorking(CheckCallback onComplete);
  void onInternetWorking(ConnectedCallback onComplete);
  void downloadTextFile(std::string url, TextCallback onComplete, int numTry);

  // One check; `onComplete(true)` when it succeeded.
  engine::Routine isInternetConnected(CheckCallback onComplete);
  // Checks once a frame until one succeeds, then calls `onComplete` (when given).
  engine::Routine onInternetConnected(ConnectedCallback onComplete);
  // Downloads `url`; after a failure, with `numTry` not 0, runs one check and tries again,
  // lowering a positive `numTry` by one. So n gives at most n + 1 downloads; a negative count
  // retries until the inspector is destroyed.
  engine::Routine loadTextFile(std::string url, TextCallback onComplete, int numTry);
};

}  // namespace DIvade
