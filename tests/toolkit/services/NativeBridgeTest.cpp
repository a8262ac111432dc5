/*
 * Exercises the native bridge on a machine without Java, along with the country and time readings
 * and the push status values. The fixture adds the platform services before each test, and the
 * bridge comes from NativeBridge::Instance(), which creates its object on demand. One test swaps
 * in a recording Java bridge to prove that no call was made. Others destroy bridges and run a
 * frame to see which instance remains the shared one.
 */
#include <gtest/gtest.h>

#include <chrono>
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
  void SetUp() override { engine().AddSystem<engine::PlatformServices>(); }
};

TEST_F(NativeBridgeTest, WithoutJavaEveryOperationAnswersItsFallbackAndTheBridgeSaysWhy) {
  NativeBridge& bridge = NativeBridge::Instance();
  bridge.hideNavigationBar();
  bridge.registerForPushNotification(int(PushNotificationStatus::Accepted));
  bridge.registerForPushNotification(int(PushNotificationStatus::NeverAsked));
  EXPECT_EQ(bridge.getCountryCode(), "");
  EXPECT_FALSE(bridge.CheckInternetStatus());
  EXPECT_FALSE(bridge.getActivityContext());
  EXPECT_FALSE(bridge.getAndroidLib());
  EXPECT_GT(log().Count(LogLevel::Warning, "Java is not available"), 0);
  EXPECT_EQ(log().Count(LogLevel::Error, "Sending native call for country code"), 1);
}

TEST_F(NativeBridgeTest, RejectedPushNotificationsMakeNoJavaCallAtAll) {
  // Set hands back the installed recorder, so its call list can be read after ownership has moved
  // to the services.
  auto& java = engine().GetSystem<engine::PlatformServices>()->Set(
      std::make_unique<engine::RecordingJavaBridge>());
  // Rejected has the value 0; the recorder must stay empty, so the status is dealt with before
  // Java is reached.
  NativeBridge::Instance().registerForPushNotification(int(PushNotificationStatus::Rejected));
  EXPECT_TRUE(java.calls().empty());
}

TEST_F(NativeBridgeTest, TheSharedBridgeMakesItsOwnObjectAndANewOneAfterItIsDestroyed) {
  NativeBridge& first = NativeBridge::Instance();
  EXPECT_EQ(first.gameObject().name, "NativeBridge");
  EXPECT_EQ(&NativeBridge::Instance(), &first);
  // Living in the persistent scene keeps the shared bridge apart from whichever scene is loaded.
  EXPECT_EQ(&first.gameObject().scene(), engine().persistentScene());
  engine().Destroy(first.gameObject());
  // The destruction is complete only after a frame has run, so the search for remaining bridges
  // comes after it.
  RunFrames(1);
  EXPECT_EQ(engine().FindObjectsOfType<NativeBridge>().size(), 0u);
  NativeBridge& second = NativeBridge::Instance();
  // The new bridge is checked through the list of live objects, not by comparing it with first,
  // because a new object may reuse the old address.
  EXPECT_EQ(engine().FindObjectsOfType<NativeBridge>(), std::vector<NativeBridge*>{&second});
}

// A placed bridge neither registers itself as the shared one nor, when destroyed, clears the link
// to it. If it did, the last Instance() call would return a different object.
TEST_F(NativeBridgeTest, ABridgePlacedByHandIsNotTheSharedOneAndItsEndLeavesThatAlone) {
  NativeBridge* placed = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    placed = &e.CreateObject("Placed").AddComponent<NativeBridge>();
  });
  NativeBridge& shared = NativeBridge::Instance();
  EXPECT_NE(&shared, placed);
  engine().Destroy(placed->gameObject());
  RunFrames(1);
  EXPECT_EQ(&NativeBridge::Instance(), &shared);
}

TEST_F(NativeBridgeTest, PushNotificationStatusHasTheLibrarysValues) {
  // The bridge takes the status as a plain int, so these numbers are part of its contract and
  // reordering the enumerators would change what is passed.
  EXPECT_EQ(int(PushNotificationStatus::NeverAsked), -1);
  EXPECT_EQ(int(PushNotificationStatus::Rejected), 0);
  EXPECT_EQ(int(PushNotificationStatus::Accepted), 1);
}

TEST_F(NativeBridgeTest, SystemInfoReadsAnUnknownCountryAndTheLocalTime) {
  // The bridge's empty country code becomes "**" here. The second call checks that a repeated
  // query gives the same answer.
  EXPECT_EQ(MSystemInfo::CountryCode(), "**");
  EXPECT_EQ(MSystemInfo::CountryCode(), "**");
  // Local time: UTC moved by a zone offset (at most 14 hours either way).
  const engine::DateTime local = MSystemInfo::CurrentTime();
  EXPECT_EQ(local.kind(), engine::DateTime::Kind::Local);
  // The two clocks are read one after the other, so an hour of slack is added to the 14-hour
  // limit.
  EXPECT_LE(std::chrono::abs(local - engine::DateTime::UtcNow()), std::chrono::hours(15));
}

}  // namespace
