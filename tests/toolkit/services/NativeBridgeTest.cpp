/*
 * Runs the native bridge against different Java sides: none at all, a recording bridge with
 * scripted answers, and a bridge whose UI queue belongs to the test. A test installs its Java side
 * in PlatformServices with Set(), reaches the bridge through NativeBridge::Instance(), and then
 * judges it by return values, recorded calls and log counts. Set() has to come before the
 * operation under test, because the operation goes to the Java side in place at that moment. The
 * internet checks share ScriptedJava for the activity and library they need. The services and the
 * shared bridge belong to the fixture's engine, and one test ends that engine early to see what
 * the waiting calls do.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/RecordingJavaBridge.h"
#include "tests/support/HeadlessFixture.h"
#include "toolkit/services/MSystemInfo.h"
#include "toolkit/services/NativeBridge.h"
#include "toolkit/services/PushNotificationStatus.h"

namespace {

using DIvade::MSystemInfo;
using DIvade::NativeBridge;
using DIvade::PushNotificationStatus;
using engine::LogLevel;

// The native bridge where there is no Java (the desktop's stand-in), and its companions. Its
// calls on a real Java VM are tested with the JNI bridge.
class NativeBridgeTest : public testsupport::HeadlessFixture {
 protected:
  // The services start with their default configuration and no Java bridge of the test's own. A
  // test that needs one swaps it in later with Set().
  void SetUp() override { engine().AddSystem<engine::PlatformServices>(); }
};

TEST_F(NativeBridgeTest, WithoutJavaEveryOperationAnswersItsFallbackAndTheBridgeSaysWhy) {
  NativeBridge& bridge = NativeBridge::Instance();
  bridge.hideNavigationBar();
  bridge.registerForPushNotification(int(PushNotificationStatus::Accepted));
  // Accepted and NeverAsked both go on towards Java, as the three queued calls in
  // UiCallsStillQueuedWhenTheJavaBridgeGoesAreDropped show. Rejected stops earlier and has its own
  // test.
  bridge.registerForPushNotification(int(PushNotificationStatus::NeverAsked));
  EXPECT_EQ(bridge.getCountryCode(), "");
  EXPECT_FALSE(bridge.CheckInternetStatus());
  EXPECT_FALSE(bridge.getActivityContext());
  EXPECT_FALSE(bridge.getAndroidLib());
  // A lower bound, since several operations above may warn and their exact number is not part of
  // the rule. The country code line below must appear exactly once, for the single
  // getCountryCode() call.
  EXPECT_GT(log().Count(LogLevel::Warning, "Java is not available"), 0);
  EXPECT_EQ(log().Count(LogLevel::Error, "Sending native call for country code"), 1);
}

TEST_F(NativeBridgeTest, RejectedPushNotificationsMakeNoJavaCallAtAll) {
  // Set() takes ownership of the recorder and hands back a reference of its concrete type, so the
  // test can read the calls while the services keep the object alive.
  auto& java = engine().GetSystem<engine::PlatformServices>()->Set(
      std::make_unique<engine::RecordingJavaBridge>());
  NativeBridge::Instance().registerForPushNotification(int(PushNotificationStatus::Rejected));
  EXPECT_TRUE(java.calls().empty());
}

TEST_F(NativeBridgeTest, TheSharedBridgeMakesItsOwnObjectAndANewOneAfterItIsDestroyed) {
  NativeBridge& first = NativeBridge::Instance();
  EXPECT_EQ(first.gameObject().name, "NativeBridge");
  EXPECT_EQ(&NativeBridge::Instance(), &first);
  // The shared bridge lives in the persistent scene, not in the scene a test or level builds.
  EXPECT_EQ(&first.gameObject().scene(), engine().persistentScene());
  engine().Destroy(first.gameObject());
  // The frame lets the destruction finish; the count of live bridges is taken after it.
  RunFrames(1);
  EXPECT_EQ(engine().FindObjectsOfType<NativeBridge>().size(), 0u);
  NativeBridge& second = NativeBridge::Instance();
  // By now first refers to a destroyed object, and a new one could even get the same address.
  // Comparing the list of live bridges with second shows that there is exactly one and that
  // Instance() returned it.
  EXPECT_EQ(engine().FindObjectsOfType<NativeBridge>(), std::vector<NativeBridge*>{&second});
}

TEST_F(NativeBridgeTest, ABridgePlacedByHandIsNotTheSharedOneAndItsEndLeavesThatAlone) {
  NativeBridge* placed = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    placed = &e.CreateObject("Placed").AddComponent<NativeBridge>();
  });
  NativeBridge& shared = NativeBridge::Instance();
  // Instance() does not adopt a bridge that already stands in the scene; it makes its own.
  EXPECT_NE(&shared, placed);
  engine().Destroy(placed->gameObject());
  RunFrames(1);
  // If the end of the placed bridge cleared the shared pointer, this call would make another
  // object and the addresses would differ.
  EXPECT_EQ(&NativeBridge::Instance(), &shared);
}

// A recording bridge with the activity and the library in place.
engine::RecordingJavaBridge& ScriptedJava(engine::PlatformServices& services) {
  // A new recorder is installed per call, so its list of calls starts empty. The table test below
  // relies on this when it expects exactly one call per case. The returned reference belongs to
  // the services and must not be used after the next Set().
  auto& java = services.Set(std::make_unique<engine::RecordingJavaBridge>());
  java.SetStaticField(std::string(engine::JavaBridge::kPlayerClass),
                      std::string(engine::JavaBridge::kCurrentActivityField), java.activity());
  java.SetResult(NativeBridge::kLibraryClass, "getInstance",
                 engine::JavaObject{900, NativeBridge::kLibraryClass});
  return java;
}

TEST_F(NativeBridgeTest, CheckInternetStatusAnswersWhatTheUiThreadSaysOrFalseWhenItFails) {
  // warnings is the number of new log lines in the case, not the total in the log.
  struct Case {
    const char* what;
    std::function<void(engine::RecordingJavaBridge&)> script;
    bool connected;
    int warnings;  // "CheckInternetStatus: library down"
  };
  const std::vector<Case> cases = {
      {"online",
       [](engine::RecordingJavaBridge& java) {
         java.SetResult(NativeBridge::kLibraryClass, "CheckActiveInternetConnection", true);
       },
       true, 0},
      {"offline",
       [](engine::RecordingJavaBridge& java) {
         java.SetResult(NativeBridge::kLibraryClass, "CheckActiveInternetConnection", false);
       },
       false, 0},
      {"the call fails on the UI thread",
       [](engine::RecordingJavaBridge& java) {
         java.SetResult(NativeBridge::kLibraryClass, "CheckActiveInternetConnection", true);
         // The scripted result stays true on purpose: the failure wins over it, so the false
         // answer can come from nothing but the failed call.
         java.FailOn(NativeBridge::kLibraryClass, "CheckActiveInternetConnection", "library down");
       },
       false, 1},
  };
  auto& services = *engine().GetSystem<engine::PlatformServices>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::RecordingJavaBridge& java = ScriptedJava(services);
    c.script(java);
    // The log runs on through the cases, so the count before the check is subtracted from the
    // count after it.
    const int before = log().Count(LogLevel::Warning, "CheckInternetStatus: library down");
    EXPECT_EQ(NativeBridge::Instance().CheckInternetStatus(), c.connected);
    // The failing call is recorded too, and one entry shows that it is not tried again.
    EXPECT_EQ(java.CallsTo("CheckActiveInternetConnection").size(), 1u);
    EXPECT_EQ(log().Count(LogLevel::Warning, "CheckInternetStatus: library down") - before,
              c.warnings);
    engine().Destroy(NativeBridge::Instance().gameObject());  // a fresh bridge for the next
    RunFrames(1);
  }
}

// Has its own SetUp because the wait limit is handed over when the services are added. It derives
// from HeadlessFixture directly, so the services are added once, with this limit. One millisecond
// keeps the test quick and is the number the expected warning names.
class NativeBridgeShortWaitTest : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    engine::PlatformConfig config;
    config.uiThreadTimeout = std::chrono::milliseconds(1);
    engine().AddSystem<engine::PlatformServices>(config);
  }
};

TEST_F(NativeBridgeShortWaitTest, CheckInternetStatusGivesUpOnAUiThreadThatNeverRunsIt) {
  engine::RecordingJavaBridge& java = ScriptedJava(*engine().GetSystem<engine::PlatformServices>());
  java.SetResult(NativeBridge::kLibraryClass, "CheckActiveInternetConnection", true);
  java.SetQueueUiRunnables(true);  // the UI thread is gone: nothing posted runs
  NativeBridge& bridge = NativeBridge::Instance();
  EXPECT_FALSE(bridge.CheckInternetStatus());
  EXPECT_FALSE(bridge.CheckInternetStatus());
  // Two checks timed out but one line is logged: a repeated timeout does not fill the log.
  EXPECT_EQ(log().Count(LogLevel::Warning, "the UI thread did not answer within 1 ms"), 1);
  // Should the UI thread come back, the late runnables still find what they use.
  EXPECT_EQ(java.RunUiRunnables(), 2);
  java.SetQueueUiRunnables(false);  // back, and answering at once
  // The scripted answer was true all along, so the two false answers came from the waiting. An
  // earlier timeout does not stop a later check from succeeding.
  EXPECT_TRUE(bridge.CheckInternetStatus());
}

// A Java bridge whose UI thread is the test's own queue, which outlives the bridge, as a phone's
// UI thread outlives the engine. It notes the calls it takes after it was destroyed.
class DetachedUiBridge final : public engine::JavaBridge {
 public:
  // Held by shared_ptr from both the test and the bridge, so the queue and the notes can still be
  // read once the bridge is gone.
  struct Shared {
    std::deque<std::function<void()>> uiQueue;
    bool destroyed = false;
    std::vector<std::string> callsAfterDestruction;
  };
  explicit DetachedUiBridge(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  ~DetachedUiBridge() override { shared_->destroyed = true; }

  bool available() const override { return true; }
  engine::JavaObject NewObject(std::string_view, const engine::JavaArgs&) override { return {}; }
  engine::JavaValue CallMethod(const engine::JavaObject&, std::string_view method,
                               const engine::JavaArgs&) override {
    if (shared_->destroyed) shared_->callsAfterDestruction.emplace_back(method);
    return {};
  }
  engine::JavaValue CallStatic(std::string_view, std::string_view,
                               const engine::JavaArgs&) override {
    // Answers a library object whatever is asked, so the native bridge has something to call its
    // methods on.
    return engine::JavaObject{2, NativeBridge::kLibraryClass};
  }
  engine::JavaValue GetStaticField(std::string_view, std::string_view) override {
    return engine::JavaObject{1, "android.app.Activity"};
  }
  // Stores the runnable and returns; nothing runs until the test walks the queue itself.
  void RunOnUiThread(std::function<void()> runnable) override {
    shared_->uiQueue.push_back(std::move(runnable));
  }
  engine::JavaObject CurrentActivity() override { return {1, "android.app.Activity"}; }

 private:
  std::shared_ptr<Shared> shared_;
};

TEST_F(NativeBridgeTest, UiCallsStillQueuedWhenTheJavaBridgeGoesAreDropped) {
  auto shared = std::make_shared<DetachedUiBridge::Shared>();
  auto& services = *engine().GetSystem<engine::PlatformServices>();
  services.Set(std::make_unique<DetachedUiBridge>(shared));
  NativeBridge& bridge = NativeBridge::Instance();
  bridge.hideNavigationBar();
  bridge.registerForPushNotification(int(PushNotificationStatus::Accepted));
  bridge.registerForPushNotification(int(PushNotificationStatus::NeverAsked));
  // One call from hideNavigationBar() and two from the registrations. With an empty queue the rest
  // of the test would prove nothing, hence the ASSERT.
  ASSERT_EQ(shared->uiQueue.size(), 3u);
  engine_.reset();  // the engine, its services and the bridge go while the calls wait
  // Confirms that the Java bridge really ended. Were it still alive, the list of late calls would
  // stay empty for the wrong reason.
  ASSERT_TRUE(shared->destroyed);
  for (auto& runnable : shared->uiQueue) runnable();
  EXPECT_EQ(shared->callsAfterDestruction, std::vector<std::string>{});
}

TEST_F(NativeBridgeTest, SystemInfoReadsAnUnknownCountryAndTheLocalTime) {
  // An unknown country is answered with two asterisks, and the second call checks that a repeated
  // read gives the same.
  EXPECT_EQ(MSystemInfo::CountryCode(), "**");
  EXPECT_EQ(MSystemInfo::CountryCode(), "**");
  // Local time: UTC moved by a zone offset (at most 14 hours either way).
  const engine::DateTime local = MSystemInfo::CurrentTime();
  EXPECT_EQ(local.kind(), engine::DateTime::Kind::Local);
  // The extra hour over the largest offset leaves room for the time between the two clock reads.
  // At nine hours ahead of UTC, for example, the difference is about nine hours.
  EXPECT_LE(std::chrono::abs(local - engine::DateTime::UtcNow()), std::chrono::hours(15));
}

}  // namespace
