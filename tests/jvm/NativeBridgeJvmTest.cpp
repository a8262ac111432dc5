/*
 * Checks which library calls NativeBridge makes in Java, with what arguments, on which thread and
 * how often. The bridge obtains the library object on the calling thread when first needed and
 * keeps it; the country code is then read on that same thread, while the other library calls go to
 * the activity's UI thread. A test therefore waits with AwaitUi before taking the call log, except
 * where the operation itself waits for its answer. Further tests take away the activity, the
 * library or the whole engine and check what the caller sees.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/jvm/JvmFixture.h"
#include "tests/jvm/TestJvm.h"
#include "toolkit/services/NativeBridge.h"
#include "toolkit/services/PushNotificationStatus.h"

namespace {

using DIvade::NativeBridge;
using DIvade::PushNotificationStatus;
using engine::JavaError;
using engine::LogLevel;

constexpr const char* kLibrary = "com.varnel.brightlane.AndroidUtil";

// The native bridge on the test VM: the studio library's stand-in records each call and the
// Java thread it ran on, "UI" being the activity's UI thread.
class NativeBridgeJvmTest : public jvmtest::JvmFixture {
 protected:
  void SetUp() override {
    JvmFixture::SetUp();
    java->CallStatic(kLibrary, "reset", {"NL", true});
    caller = " @" + ThreadName();
    TakeCalls();
  }

  std::string caller;  // " @<name of this test's thread>"
};

TEST_F(NativeBridgeJvmTest, EachOperationMakesItsLibraryCallOnItsThread) {
  NativeBridge& bridge = NativeBridge::Instance();
  struct Case {
    const char* what;
    std::function<void()> call;
    std::vector<std::string> calls;  // after the library object was obtained
  };
  // The cases share one bridge and run in this order. The push status decides the call: Accepted
  // registers, NeverAsked shows a dialog first, and Rejected or a value such as 7 reaches the
  // library not at all.
  const std::vector<Case> cases = {
      {"hideNavigationBar",
       [&] { bridge.hideNavigationBar(); },
       {"AndroidUtil.hideNavigationBar(Activity(main)) @UI"}},
      {"push accepted",
       [&] { bridge.registerForPushNotification(int(PushNotificationStatus::Accepted)); },
       {"AndroidUtil.registerForPushNotification(Activity(main)) @UI"}},
      {"push never asked",
       [&] { bridge.registerForPushNotification(int(PushNotificationStatus::NeverAsked)); },
       {"AndroidUtil.ShowDialogPopup(Activity(main), \"\", \"Game Tital\", \"Allow\", "
        "\"Don't Allow\") @UI"}},
      {"push rejected",
       [&] { bridge.registerForPushNotification(int(PushNotificationStatus::Rejected)); },
       {}},
      {"push, any other value", [&] { bridge.registerForPushNotification(7); }, {}},
      {"country code",
       [&] { EXPECT_EQ(bridge.getCountryCode(), "NL"); },
       {"AndroidUtil.getCountryCode(Activity(main))" + caller}},
      {"internet",
       [&] { EXPECT_TRUE(bridge.CheckInternetStatus()); },
       {"AndroidUtil.CheckActiveInternetConnection(Activity(main)) @UI"}},
      {"network notification", [&] { bridge.registerNetworkNotification(); }, {}},
  };
  bool first = true;
  for (const Case& c : cases) {
    c.call();
    // Calls meant for the UI thread may still be queued when the operation returns; without this
    // wait they could turn up in the next case's log.
    AwaitUi();
    std::vector<std::string> expected = c.calls;
    // The library object is obtained on the first call that needs it, and only then.
    if (first && !expected.empty()) {
      // Expected on the caller's thread although the call after it runs on "UI": the object is
      // obtained before the work is posted. The first case thus expects two entries and later ones
      // just their own.
      expected.insert(expected.begin(), "AndroidUtil.getInstance()" + caller);
      first = false;
    }
    EXPECT_EQ(TakeCalls(), expected) << c.what;
  }
  // The table asks for the country code once, and that request writes one line at Error level.
  EXPECT_EQ(log.Count(LogLevel::Error, "Sending native call for country code"), 1);
}

TEST_F(NativeBridgeJvmTest, TwoCountryCodeCallsObtainTheLibraryOnce) {
  NativeBridge& bridge = NativeBridge::Instance();
  EXPECT_EQ(bridge.getCountryCode(), "NL");
  java->CallStatic(kLibrary, "reset", {"PT", true});  // a fresh library object from now on
  // The new answer without a second getInstance in the log shows that the bridge keeps the library
  // object but asks for the code each time.
  EXPECT_EQ(bridge.getCountryCode(), "PT");
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                             "AndroidUtil.getInstance()" + caller,
                             "AndroidUtil.getCountryCode(Activity(main))" + caller,
                             "AndroidUtil.getCountryCode(Activity(main))" + caller,
                         }));
  EXPECT_EQ(log.Count(LogLevel::Error, "Sending native call for country code"), 2);
}

TEST_F(NativeBridgeJvmTest, CheckInternetStatusWaitsForTheUiThreadsAnswer) {
  NativeBridge& bridge = NativeBridge::Instance();
  EXPECT_TRUE(bridge.CheckInternetStatus());
  // Switches the answer to "not connected"; a result remembered from the first check would still
  // be true.
  java->CallStatic(kLibrary, "reset", {"NL", false});
  // No AwaitUi: the answer itself proves the call waited for the UI thread.
  EXPECT_FALSE(bridge.CheckInternetStatus());
  const std::string check = "AndroidUtil.CheckActiveInternetConnection(Activity(main)) @UI";
  EXPECT_EQ(TakeCalls(),
            (std::vector<std::string>{"AndroidUtil.getInstance()" + caller, check, check}));
}

TEST_F(NativeBridgeJvmTest, CheckInternetStatusFromTheUiThreadItselfDoesNotDeadlock) {
  NativeBridge& bridge = NativeBridge::Instance();
  bridge.getAndroidLib();  // obtained here, so the UI thread only checks
  std::promise<bool> answer;
  // CheckInternetStatus waits for an answer from the UI thread, so here that thread would wait for
  // itself if the check were queued behind this function. It ends because posting from the UI
  // thread runs at once.
  java->RunOnUiThread([&] { answer.set_value(bridge.CheckInternetStatus()); });
  std::future<bool> result = answer.get_future();
  // A dead-locked UI thread would never answer; fail rather than hang the whole run.
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_TRUE(result.get());
  // The answer is set from inside the posted function; this waits until that function has finished
  // as well.
  AwaitUi();
  EXPECT_EQ(TakeCalls().back(), "AndroidUtil.CheckActiveInternetConnection(Activity(main)) @UI");
}

TEST_F(NativeBridgeJvmTest, UiCallsStillQueuedWhenTheEngineEndsAreDropped) {
  NativeBridge& bridge = NativeBridge::Instance();
  bridge.getAndroidLib();
  // Keeps the UI thread from working through its queue until "release", so the three operations
  // below are certain to be still waiting when the engine goes.
  java->CallMethod(activity, "hold");
  bridge.hideNavigationBar();
  bridge.registerForPushNotification(int(PushNotificationStatus::Accepted));
  bridge.registerForPushNotification(int(PushNotificationStatus::NeverAsked));
  // Drops the getInstance entry recorded above, leaving the log empty for the final check.
  TakeCalls();
  world.reset();  // the bridge, the services and their Java bridge go while the calls wait
  // The old services and Java bridge died with the old engine, so both pointers are set anew
  // before the next use. The fixture's activity handle came from the old bridge and still works
  // with the new one.
  world = std::make_unique<engine::Engine>();
  services = &world->AddSystem<engine::PlatformServices>();
  java = &services->Set(std::make_unique<engine::JniJavaBridge>(jvmtest::TestJvm::Vm()));
  java->CallMethod(activity, "release");
  // Without this wait an empty log could simply mean that the queued calls had not had their turn
  // yet.
  AwaitUi();
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{});
}

TEST_F(NativeBridgeJvmTest, AFailureObtainingTheLibraryReachesTheCallerAndIsRetried) {
  NativeBridge& bridge = NativeBridge::Instance();
  // Arms a single failure: the next getInstance throws and the one after it succeeds.
  java->CallStatic(kLibrary, "failNextGetInstance", {"library not ready"});
  try {
    bridge.getCountryCode();
    ADD_FAILURE() << "no JavaError";
  } catch (const JavaError& error) {
    EXPECT_NE(std::string(error.what()).find("IllegalStateException: library not ready"),
              std::string::npos)
        << error.what();
  }
  EXPECT_EQ(bridge.getCountryCode(), "NL");
  EXPECT_EQ(bridge.getCountryCode(), "NL");
  // The failed attempt is recorded too, hence two getInstance entries. The third request adds
  // none, since the object from the successful retry is kept.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                             "AndroidUtil.getInstance()" + caller,
                             "AndroidUtil.getInstance()" + caller,
                             "AndroidUtil.getCountryCode(Activity(main))" + caller,
                             "AndroidUtil.getCountryCode(Activity(main))" + caller,
                         }));
}

TEST_F(NativeBridgeJvmTest, AMissingActivityReachesTheCallerAndIsLookedForAgain) {
  NativeBridge& bridge = NativeBridge::Instance();
  java->CallStatic(std::string(engine::JavaBridge::kPlayerClass), "setCurrentActivity",
                   {engine::JavaValue()});
  // The error is thrown on the calling thread, not logged later by the UI thread, although the
  // operation itself would have run there.
  EXPECT_THROW(bridge.hideNavigationBar(), JavaError);
  EXPECT_THROW(bridge.CheckInternetStatus(), JavaError);
  // Not even getInstance was recorded, so the missing activity stops the operation before the
  // library object is asked for.
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{}) << "nothing reached the library";

  java->CallStatic(std::string(engine::JavaBridge::kPlayerClass), "setCurrentActivity", {activity});
  bridge.hideNavigationBar();
  AwaitUi();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                             "AndroidUtil.getInstance()" + caller,
                             "AndroidUtil.hideNavigationBar(Activity(main)) @UI",
                         }));
}

TEST_F(NativeBridgeJvmTest, AJavaFailureObtainingTheActivityReachesTheCallerAndIsRetried) {
  // A bridge whose class loader fails to load the player class once: a Java exception while
  // the activity is read.
  const engine::JavaObject loader = java->NewObject("com.varnel.testing.FlakyClassLoader");
  // Makes the loader the current thread's context class loader and returns the one it replaces,
  // which is kept to be put back at the end.
  const engine::JavaObject previous = java->CallMethod(loader, "install").asObject();
  // Created after the install so that this bridge works with the flaky loader. Set replaces the
  // earlier bridge, so java must point to the new one.
  java = &services->Set(std::make_unique<engine::JniJavaBridge>(jvmtest::TestJvm::Vm()));
  java->CallMethod(loader, "failNext", {std::string(engine::JavaBridge::kPlayerClass)});
  NativeBridge& bridge = NativeBridge::Instance();
  try {
    bridge.getCountryCode();
    ADD_FAILURE() << "no JavaError";
  } catch (const JavaError& error) {
    EXPECT_NE(std::string(error.what())
                  .find("ClassNotFoundException: " + std::string(engine::JavaBridge::kPlayerClass) +
                        " is not ready yet"),
              std::string::npos)
        << error.what();
  }
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{}) << "the library was not reached";
  // The loader fails just once, so the same bridge object now finds the activity and goes on to
  // obtain the library.
  EXPECT_EQ(bridge.getCountryCode(), "NL");
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                             "AndroidUtil.getInstance()" + caller,
                             "AndroidUtil.getCountryCode(Activity(main))" + caller,
                         }));
  // The context class loader belongs to the thread, which outlives this test; left in place, the
  // flaky loader would be picked up by later tests on the same thread.
  const engine::JavaObject thread =
      java->CallStatic("java.lang.Thread", "currentThread").asObject();
  java->CallMethod(thread, "setContextClassLoader", {previous});
}

TEST_F(NativeBridgeJvmTest, TheSharedBridgeIsOneObjectThatSurvivesSceneLoads) {
  NativeBridge& bridge = NativeBridge::Instance();
  EXPECT_EQ(&NativeBridge::Instance(), &bridge);
  EXPECT_EQ(bridge.gameObject().name, "NativeBridge");
  // Loads an empty scene in place of the current one; the bridge's game object has to outlast that
  // change.
  world->LoadSceneNow("Another", [](engine::Engine&, engine::Scene&) {});
  EXPECT_EQ(&NativeBridge::Instance(), &bridge);
  // The address alone would not show that the bridge still works, so one call goes all the way to
  // Java.
  EXPECT_EQ(bridge.getCountryCode(), "NL");
}

}  // namespace
