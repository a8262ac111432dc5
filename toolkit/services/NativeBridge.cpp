#include "toolkit/services/NativeBridge.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/PlatformServices.h"

namespace DIvade {

namespace {

struct NativeBridgeState {
  engine::Ref<NativeBridge> _Instance;
};

}  // namespace

NativeBridge& NativeBridge::Instance() {
  engine::Engine& e = engine::Engine::Current();
  engine::Ref<NativeBridge>& shared = e.PerEngine<NativeBridgeState>()._Instance;
  if (NativeBridge* live = shared.Get()) return *live;
  engine::GameObject& object = e.CreateObject("NativeBridge");
  e.DontDestroyOnLoad(object);
  NativeBridge& made = object.AddComponent<NativeBridge>();
  shared = &made;
  return made;
}

void NativeBridge::OnDestroy() {
  auto* state = engine().FindPerEngine<NativeBridgeState>();
  if (state && state->_Instance == this) state->_Instance = nullptr;
}

engine::PlatformServices& NativeBridge::services() const {
  auto* services = engine().GetSystem<engine::PlatformServices>();
  if (!services) throw engine::JavaError("NativeBridge: the engine has no platform services");
  return *services;
}

engine::JavaBridge& NativeBridge::java() const {
  return services().java();
}

engine::JavaObject NativeBridge::getActivityContext() {
  if (activityContext) return activityContext;
  engine::JavaBridge& bridge = java();
  engine::JavaObject activity = bridge
                                    .GetStaticField(engine::JavaBridge::kPlayerClass,
                                                    engine::JavaBridge::kCurrentActivityField)
                                    .asObject();
  // A null activity is not kept: every later call would fail on it.
  if (!activity && bridge.available())
    throw engine::JavaError("NativeBridge: there is no running activity yet (" +
                            std::string(engine::JavaBridge::kPlayerClass) + "." +
                            std::string(engine::JavaBridge::kCurrentActivityField) + " is null)");
  // Without Java this stores a null, which the test at the top treats as not obtained, so the next
  // call asks again.
  activityContext = activity;
  return activityContext;
}

engine::JavaObject NativeBridge::getAndroidLib() {
  if (androidLib) return androidLib;
  engine::JavaBridge& bridge = java();
  engine::JavaObject library = bridge.CallStatic(kLibraryClass, "getInstance").asObject();
  if (!library && bridge.available())
    throw engine::JavaError(std::string("NativeBridge: ") + kLibraryClass +
                            ".getInstance() gave null");
  androidLib = library;
  return androidLib;
}

// False means there is no Java. With Java present, a missing activity or library throws from the
// getters instead, so callers need no separate error path.
bool NativeBridge::Obtain(engine::JavaObject& activity, engine::JavaObject& library) {
  activity = getActivityContext();
  library = getAndroidLib();
  return activity && library;
}

void NativeBridge::hideNavigationBar() {
  engine::JavaObject activity, library;
  if (!Obtain(activity, library)) return;
  OnUiThread(library, "hideNavigationBar", {activity});
}

void NativeBridge::registerForPushNotification(int pushAllowed) {
  const bool accepted = pushAllowed == static_cast<int>(PushNotificationStatus::Accepted);
  const bool neverAsked = pushAllowed == static_cast<int>(PushNotificationStatus::NeverAsked);
  if (!accepted && !neverAsked) return;
  engine::JavaObject activity, library;
  if (!Obtain(activity, library)) return;
  if (accepted)
    OnUiThread(library, "registerForPushNotification", {activity});
  else
    OnUiThread(library, "ShowDialogPopup",
               {activity, kDialogMessage, kDialogTitle, kDialogAllow, kDialogDeny});
}

void NativeBridge::OnUiThread(const engine::JavaObject& library, const char* method,
                              engine::JavaArgs args) {
  // The runnable may run after this engine, its services or this bridge are gone (queued just
  // before the activity ends): it holds the Java bridge only through the link and copies the rest.
  std::weak_ptr<engine::JavaBridge> link = services().javaLink();
  java().RunOnUiThread([link, library, method, args = std::move(args)] {
    if (std::shared_ptr<engine::JavaBridge> bridge = link.lock())
      bridge->CallMethod(library, method, args);
  });
}

std::string NativeBridge::getCountryCode() {
  engine::Log::Error("Sending native call for country code");
  engine::JavaObject activity, library;
  if (!Obtain(activity, library)) return "";
  // Nothing is caught here, so a failing Java call reaches the caller, unlike in
  // CheckInternetStatus.
  return java().CallMethod(library, "getCountryCode", {activity}).asString();
}

bool NativeBridge::CheckInternetStatus() {
  engine::JavaObject activity, library;
  if (!Obtain(activity, library)) return false;

  struct Answer {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    bool connected = false;
  };
  auto answer = std::make_shared<Answer>();
  std::weak_ptr<engine::JavaBridge> link = services().javaLink();
  const std::chrono::milliseconds timeout = services().config().uiThreadTimeout;
  java().RunOnUiThread([link, answer, activity, library] {
    bool connected = false;
    // Whatever happens here, the waiting caller must hear back.
    try {
      if (std::shared_ptr<engine::JavaBridge> bridge = link.lock())
        connected =
            bridge->CallMethod(library, "CheckActiveInternetConnection", {activity}).asBool();
    } catch (const std::exception& error) {
      engine::Log::Warning(std::string("CheckInternetStatus: ") + error.what());
    }
    {
      std::lock_guard lock(answer->mutex);
      answer->connected = connected;
      answer->done = true;
    }
    answer->ready.notify_all();
  });
  std::unique_lock lock(answer->mutex);
  // The UI thread may be gone or itself waiting for this thread: never wait for it forever.
  if (!answer->ready.wait_for(lock, timeout, [&] { return answer->done; })) {
    if (!toldNoUiAnswer_)
      engine::Log::Warning("CheckInternetStatus: the UI thread did not answer within " +
                           std::to_string(timeout.count()) + " ms; taken as no connection");
    toldNoUiAnswer_ = true;
    return false;
  }
  return answer->connected;
}

}  // namespace DIvade
