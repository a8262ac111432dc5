#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/platform/JavaValue.h"
#include "toolkit/services/PushNotificationStatus.h"

namespace engine {
class JavaBridge;
class PlatformServices;
}  // namespace engine

namespace DIvade {

// The studio's Android utility library, reached through the engine's Java bridge:
//
//   NativeBridge::Instance().hideNavigationBar();
//
// The activity and the library object are obtained on first use and kept; a Java failure while
// obtaining them reaches the caller (as engine::JavaError) and the next call tries again. Calls
// that touch the Android UI run on the UI thread and return at once; getCountryCode runs on the
// calling thread, and CheckInternetStatus waits for the UI thread's answer. Where there is no
// Java (the desktop) the bridge says so and the operations do nothing, answering "" and false.
class NativeBridge final : public engine::Component {
 public:
  static constexpr const char* kLibraryClass = "com.varnel.brightlane.AndroidUtil";
  // The permission dialog's texts, in the library's argument order after the activity.
  static constexpr const char* kDialogMessage = "";
  static constexpr const char* kDialogTitle = "Game Tital";
  static constexpr const char* kDialogAllow = "Allow";
  static constexpr const char* kDialogDeny = "Don't Allow";

  // The shared bridge of the current engine; the first read makes an object "NativeBridge" that
  // survives scene loads.
  static NativeBridge& Instance();

  // The running activity (the player's static "currentActivity"); throws JavaError while there
  // is none yet, and tries again on the next call.
  engine::JavaObject getActivityContext();
  // The library object (AndroidUtil.getInstance()).
  engine::JavaObject getAndroidLib();

  void hideNavigationBar();
  // Accepted (1): registers; NeverAsked (-1): asks with the permission dialog; otherwise nothing.
  void registerForPushNotification(int pushAllowed);
  std::string getCountryCode();
  // Whether a connection is active, as the library sees it on the UI thread; false when the call
  // fails there, and false (warned about once) when no answer comes within the platform
  // config's uiThreadTimeout. Safe to call from the UI thread itself (the activity runs the
  // check at once).
  bool CheckInternetStatus();
  void registerNetworkNotification() {}

 protected:
  void OnDestroy() override;

 private:
  engine::PlatformServices& services() const;
  engine::JavaBridge& java() const;
  // Posts library.method(args) to the UI thread; it is dropped there if the Java bridge has gone.
  void OnUiThread(const engine::JavaObject& library, const char* method, engine::JavaArgs args);
  // The activity and the library, or two nulls where there is no Java.
  bool Obtain(engine::JavaObject& activity, engine::JavaObject& library);

  engine::JavaObject androidLib;
  engine::JavaObject activityContext;
  bool toldNoUiAnswer_ = false;
};

}  // namespace DIvade
