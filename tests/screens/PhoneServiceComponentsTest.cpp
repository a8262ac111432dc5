/*
 * Drives the components that hand adverts, attribution, sharing and store links over to the
 * phone's services. A test installs a recording double in PlatformServices, puts the component in
 * a scene, and then reads back from the double what it was asked to do. Timing is part of what is
 * checked: advert set-up happens while the scene is built, attribution waits for the first frame,
 * and a share waits for the end of the frame in which it was pressed, so tests look at the double
 * both before and after RunFrames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/RecordingAdverts.h"
#include "engine/platform/RecordingAttribution.h"
#include "engine/platform/RecordingJavaBridge.h"
#include "engine/platform/RecordingSharing.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "screens/AdsManager.h"
#include "screens/AppsFlyerObject.h"
#include "screens/ShareAndRateManager.h"
#include "tests/support/HeadlessFixture.h"
#include "toolkit/services/Toast.h"

namespace {

using engine::JavaCall;
using engine::LogLevel;

// The share, advert and attribution components with the phone services replaced by recording
// doubles (the desktop stand-ins otherwise).
class PhoneServiceComponentsTest : public testsupport::HeadlessFixture {
 protected:
  // Adds the platform system to the engine and returns it, so a test can chain Set and keep a
  // reference to the double, which the system owns from then on. The default config carries no
  // attribution key, which the test without a key relies on.
  engine::PlatformServices& Services(engine::PlatformConfig config = {}) {
    return engine().AddSystem<engine::PlatformServices>(std::move(config));
  }
};

TEST_F(PhoneServiceComponentsTest, OnlyTheFirstAdsManagerSurvivesAndTheAdvertsStartOnce) {
  auto& adverts = Services().Set(std::make_unique<engine::RecordingAdverts>());
  AdsManager* first = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    first = &e.CreateObject("AdsManager").AddComponent<AdsManager>();
  });
  // No frame has run yet, so both the instance and the single initialisation come from building
  // the scene.
  EXPECT_EQ(AdsManager::Instance(), first);
  EXPECT_EQ(adverts.initialiseCount(), 1);

  // The menu loaded again: its manager goes, the first stays and nothing is initialised again.
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    e.CreateObject("AdsManager").AddComponent<AdsManager>();
  });
  // The duplicate is looked for only after a frame, which leaves room for a removal that is put
  // off until the frame's end.
  RunFrames(1);
  EXPECT_EQ(AdsManager::Instance(), first);
  // Comparing with a one-element list checks two things at once: the duplicate is gone, and the
  // object left is the first manager.
  EXPECT_EQ(engine().FindObjectsOfType<AdsManager>(), std::vector<AdsManager*>{first});
  EXPECT_EQ(adverts.initialiseCount(), 1);
}

TEST_F(PhoneServiceComponentsTest, ALaterManagerInitialisesThePackageIfNobodyHasYet) {
  engine::PlatformServices& services = Services();
  auto& adverts = services.Set(std::make_unique<engine::RecordingAdverts>());
  // The double reports itself as set up before any manager exists, so a manager that asks first
  // has nothing to do.
  adverts.SetInitialised(true);
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    e.CreateObject("AdsManager").AddComponent<AdsManager>();
  });
  EXPECT_EQ(adverts.initialiseCount(), 0) << "already initialised elsewhere";

  // A package that lost its set-up is initialised by the next manager, even one that goes.
  adverts.SetInitialised(false);
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    e.CreateObject("AdsManager").AddComponent<AdsManager>();
  });
  // SetInitialised changes the reported state without adding to the count, so this 1 comes from
  // the second manager alone.
  EXPECT_EQ(adverts.initialiseCount(), 1);
}

TEST_F(PhoneServiceComponentsTest, AttributionStartsWithTheKeyEachTimeItsSceneStarts) {
  const std::string key = "Kq7XyZ2pLm9RtV4bNc8WdE";  // a made-up 22-letter key
  engine::PlatformConfig config;
  config.attributionKey = engine::Secret(key);
  auto& attribution = Services(config).Set(std::make_unique<engine::RecordingAttribution>());
  for (int scene = 1; scene <= 2; ++scene) {
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      e.CreateObject("AppsFlyer").AddComponent<AppsFlyerObject>();
    });
    // In scene 1 the count goes from 0 to 1 across the frame, and in scene 2 from 1 to 2. A start
    // made while the scene was being built would already show here.
    EXPECT_EQ(attribution.startCount(), scene - 1) << "not before the scene's first frame";
    RunFrames(1);
    EXPECT_EQ(attribution.initialiseCount(), scene);
    EXPECT_EQ(attribution.startCount(), scene);
  }
  EXPECT_TRUE(attribution.startedAfterInitialise());
  // Compared without printing: a failure message must not show the key either.
  EXPECT_TRUE(attribution.key().Reveal() == key);
  // The test's config sets no application id, so this value has to come from elsewhere than the
  // lines above.
  EXPECT_EQ(attribution.applicationId(), "com.tarnwickplay.knucklebout");
  EXPECT_FALSE(log().Contains(key));
}

TEST_F(PhoneServiceComponentsTest, WithoutAKeyAttributionSaysSoOnceAndStartsNothing) {
  auto& attribution = Services().Set(std::make_unique<engine::RecordingAttribution>());
  // Each round makes a new component, so the message can stay at one only if the memory of having
  // logged it outlives any single component.
  for (int scene = 0; scene < 3; ++scene) {
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      e.CreateObject("AppsFlyer").AddComponent<AppsFlyerObject>();
    });
    RunFrames(1);
  }
  EXPECT_EQ(attribution.initialiseCount(), 0);
  EXPECT_EQ(attribution.startCount(), 0);
  EXPECT_EQ(log().Count(LogLevel::Info, "no developer key"), 1);
}

// Makes the platform system and a scene with one manager before each test, but installs no
// doubles. Tests set the ones they need afterwards, which works because the manager finds its
// service when an operation runs, not when it is built. Both pointers are borrowed from the
// engine.
class ShareAndRateManagerTest : public PhoneServiceComponentsTest {
 protected:
  void SetUp() override {
    services = &Services();
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      manager = &e.CreateObject("Share").AddComponent<ShareAndRateManager>();
    });
  }

  engine::PlatformServices* services = nullptr;
  ShareAndRateManager* manager = nullptr;
};

// The opposite rule to AdsManager: here a later manager takes over as the instance instead of
// giving way to the first.
TEST_F(ShareAndRateManagerTest, TheNewestManagerIsTheInstance) {
  EXPECT_EQ(ShareAndRateManager::instance(), manager);
  ShareAndRateManager* second = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    second = &e.CreateObject("Share").AddComponent<ShareAndRateManager>();
  });
  EXPECT_EQ(ShareAndRateManager::instance(), second);
}

TEST_F(ShareAndRateManagerTest, OnAPhoneEachPressBuildsOneShareSheetAtTheEndOfItsFrame) {
  auto& java = services->Set(std::make_unique<engine::RecordingJavaBridge>());
  const engine::JavaObject activity = java.activity();
  java.SetStaticField(std::string(engine::JavaBridge::kPlayerClass), "currentActivity", activity);
  // The scripted values differ from the field names, so the expected calls prove that setAction
  // and putExtra were given what was read from the fields.
  java.SetStaticField(ShareAndRateManager::kIntentClass, "ACTION_SEND", "send");
  java.SetStaticField(ShareAndRateManager::kIntentClass, "EXTRA_SUBJECT", "subject-key");
  java.SetStaticField(ShareAndRateManager::kIntentClass, "EXTRA_TEXT", "text-key");
  manager->Share();
  manager->Share();
  // Both presses are still pending here. They must not merge into one share, which is why the
  // expected list below holds two full sequences.
  EXPECT_TRUE(java.calls().empty());
  RunFrames(1);

  std::vector<std::string> calls;
  for (const JavaCall& call : java.calls()) calls.push_back(call.ToString());
  std::vector<std::string> expected;
  for (int press = 0; press < 2; ++press) {
    // The double numbers objects as they are made: the activity took 1, so the first press's
    // intent is #2 and the second's is #3.
    const std::string intent = "android.content.Intent#" + std::to_string(2 + press);
    const std::vector<std::string> one = {
        "new android.content.Intent()",
        "android.content.Intent.ACTION_SEND",
        intent + ".setAction(\"send\")",
        intent + ".setType(\"text/plain\")",
        "android.content.Intent.EXTRA_SUBJECT",
        intent + ".putExtra(\"subject-key\", \"subject\")",
        "android.content.Intent.EXTRA_TEXT",
        intent + ".putExtra(\"text-key\", \"sharebody\")",
        "com.varnel.engine.EnginePlayer.currentActivity",
        "android.content.Intent.createChooser(" + intent + ", \"Share Via\")",
        "android.app.Activity#1.startActivity(null)",  // the double's chooser is unscripted
    };
    // Appending whole sequences also fixes their order: all eleven calls of the first press come
    // before the first call of the second.
    expected.insert(expected.end(), one.begin(), one.end());
  }
  EXPECT_EQ(calls, expected);
}

TEST_F(ShareAndRateManagerTest, OnTheDesktopShareCopiesTheTextAndSaysSoInAToast) {
  auto& sharing = services->Set(std::make_unique<engine::RecordingSharing>());
  struct Case {
    bool copied;
    const char* toast;
  };
  for (const Case& c :
       {Case{true, "Copied to the clipboard"}, Case{false, "Could not copy to the clipboard"}}) {
    sharing.SetResult(c.copied);
    // This is 0 in the first round and 1 in the second, so back() below reads the share made in
    // the current round. A failed copy is recorded as well and differs only in its toast.
    const size_t before = sharing.shares().size();
    manager->OnAndroidTextSharingClick();
    EXPECT_EQ(sharing.shares().size(), before) << "not before the frame's end";
    RunFrames(1);
    ASSERT_EQ(sharing.shares().size(), before + 1);
    EXPECT_EQ(sharing.shares().back().subject, "subject");
    EXPECT_EQ(sharing.shares().back().text, "sharebody");
    EXPECT_EQ(DIvade::Toast::message(), c.toast);
    EXPECT_GT(DIvade::Toast::timeLeft(), 0);
  }
  EXPECT_EQ(sharing.shares().size(), 2u);

  // The iOS handler shares nothing here. A frame has to run before the count is checked, since a
  // share would not show up any earlier.
  manager->OniOSTextSharingClick();
  RunFrames(1);
  EXPECT_EQ(sharing.shares().size(), 2u);
}

TEST_F(ShareAndRateManagerTest, RateUsOpensTheStorePageThroughTheUrlOpener) {
  auto& opener = services->Set(std::make_unique<engine::RecordingUrlOpener>());
  // Unlike a share, the page is opened within the call, so no frame is run before the check.
  manager->RateUs();
  EXPECT_EQ(opener.opened(),
            std::vector<std::string>{
                "https://play.google.com/store/apps/details?id=com.tarnwickplay.knucklebout"});
}

// Covers the route a button takes, where the operation is found by its name as text, so renaming a
// method without its binding fails here.
TEST_F(ShareAndRateManagerTest, TheButtonsReachTheOperationsByName) {
  auto& sharing = services->Set(std::make_unique<engine::RecordingSharing>());
  auto& opener = services->Set(std::make_unique<engine::RecordingUrlOpener>());
  for (const char* name : {"Share", "OnAndroidTextSharingClick", "OniOSTextSharingClick", "RateUs"})
    EXPECT_EQ(manager->gameObject().SendMessage(name), 1) << name;
  RunFrames(1);
  // Share and OnAndroidTextSharingClick give one share each and OniOSTextSharingClick gives none,
  // hence 2. RateUs accounts for the one opened page.
  EXPECT_EQ(sharing.shares().size(), 2u);
  EXPECT_EQ(opener.opened().size(), 1u);
}

}  // namespace
