#include "toolkit/services/NetworkInspector.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/net/WebClient.h"
#include "engine/net/WebRequest.h"

namespace DIvade {

namespace {

// The engine's inspector; reads as absent once it is destroyed.
struct InspectorLink {
  engine::Ref<NetworkInspector> inspector;
};

engine::WebRequest Request(engine::WebClient& web, const std::string& url) {
  return web.GetText(url);
}

}  // namespace

NetworkInspector& NetworkInspector::Instance() {
  engine::Engine& engine = engine::Engine::Current();
  InspectorLink& link = engine.PerEngine<InspectorLink>();
  if (NetworkInspector* live = link.inspector.Get()) return *live;
  // One a scene placed is the inspector.
  if (auto* placed = engine.FindObjectOfType<NetworkInspector>()) {
    link.inspector = placed;
    return *placed;
  }
  NetworkInspector& made = engine.CreateObject("NetworkInspector").AddComponent<NetworkInspector>();
  link.inspector = &made;
  return made;
}

void NetworkInspector::isInternetWorking(CheckCallback onComplete) {
  StartRoutine(isInternetConnected(std::move(onComplete)));
}

void NetworkInspector::onInternetWorking(ConnectedCallback onComplete) {
  StartRoutine(onInternetConnected(std::move(onComplete)));
}

void NetworkInspector::downloadTextFile(std::string url, TextCallback onComplete, int numTry) {
  StartRoutine(loadTextFile(std::move(url), std::move(onComplete), numTry));
}

// The routines read the inspector only before their first wait, so one run on another
// component is safe after the inspector is gone.
engine::Routine NetworkInspector::isInternetConnected(CheckCallback onComplete) {
  const std::string host = reachabilityHost;
  engine::WebClient& web = engine::WebClient::Of(engine());  // the engine's: outlives the routine
  bool reached = false;
  {
    engine::WebRequest request = Request(web, host);
    co_await request;
    reached = request.succeeded();
  }  // released before the callback, which may start another check
  if (onComplete) onComplete(reached);
}

engine::Routine NetworkInspector::onInternetConnected(ConnectedCallback onComplete) {
  const std::string host = reachabilityHost;
  engine::WebClient& web = engine::WebClient::Of(engine());  // the engine's: outlives the routine
  for (;;) {
    engine::WebRequest request = Request(web, host);
    co_await request;
    if (request.succeeded()) break;
    co_await engine::NextFrame{};
  }
  if (onComplete) onComplete();
}

engine::Routine NetworkInspector::loadTextFile(std::string url, TextCallback onComplete,
                                               int numTry) {
  const std::string host = reachabilityHost;
  engine::WebClient& web = engine::WebClient::Of(engine());  // the engine's: outlives the routine
  for (;;) {
    std::optional<std::string> text;
    {
      engine::WebRequest request = Request(web, url);
      co_await request;
      if (request.succeeded()) text = request.TakeBody();
    }
    if (text) {
      if (onComplete) onComplete(std::move(text));
      co_return;
    }
    if (numTry == 0) {
      if (onComplete) onComplete(std::nullopt);
      co_return;
    }
    {
      // A check between attempts; its answer is not used.
      engine::WebRequest check = Request(web, host);
      co_await check;
    }
    if (numTry > 0) --numTry;
  }
}

}  // namespace DIvade
