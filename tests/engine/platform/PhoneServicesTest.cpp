#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/LogCapture.h"
#include "engine/platform/DesktopAdverts.h"
#include "engine/platform/DesktopAttribution.h"
#include "engine/platform/DesktopDevice.h"
#include "engine/platform/DesktopJavaBridge.h"
#include "engine/platform/DesktopSharing.h"
#include "engine/platform/DesktopUrlOpener.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/RecordingAdverts.h"
#include "engine/platform/RecordingAttribution.h"
#include "engine/platform/RecordingClipboard.h"
#include "engine/platform/RecordingDevice.h"
#include "engine/platform/RecordingJavaBridge.h"
#include "engine/platform/RecordingSharing.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/platform/SdlClipboard.h"

namespace {

using engine::Adverts;
using engine::LogCapture;
using engine::LogLevel;
using engine::Secret;

// 22 letters, shaped like a real key; it must never reach the log.
constexpr const char* kKey = "QzXwVbNmKjHgFdSaPoIuYt";

TEST(DesktopAdvertsTest, InitialisesButNoAdvertIsEverReady) {
  LogCapture log;
  engine::DesktopAdverts adverts;
  EXPECT_FALSE(adverts.IsInitialised());
  EXPECT_FALSE(adverts.IsInterstitialReady(Adverts::kGameOverPlacement));

  adverts.Initialise();
  // A second call is allowed and changes nothing, so the message is not repeated.
  adverts.Initialise();
  EXPECT_TRUE(adverts.IsInitialised());
  EXPECT_EQ(log.Count(LogLevel::Info, "no advert will be ready"), 1) << "said once";
  for (const char* placement : {"game_over", "menu", ""})
    EXPECT_FALSE(adverts.IsInterstitialReady(placement)) << placement;

  // Showing without an advert being ready is not an error for the caller: it logs a warning and
  // returns.
  adverts.ShowInterstitial(Adverts::kGameOverPlacement);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no interstitial to show for \"game_over\""), 1);
}

TEST(DesktopAttributionTest, StartLogsTheApplicationButNeverTheKey) {
  LogCapture log;
  engine::DesktopAttribution attribution;
  attribution.Initialise(Secret(kKey), "com.tarnwickplay.knucklebout");
  attribution.Start();

  EXPECT_TRUE(attribution.started());
  EXPECT_EQ(log.Count(LogLevel::Info, "attribution: started for com.tarnwickplay.knucklebout"), 1);
  EXPECT_FALSE(log.Contains(kKey));
  // A shortened key would slip past the check for the whole one, so its first eight letters are
  // searched for as well.
  EXPECT_FALSE(log.Contains(std::string(kKey).substr(0, 8))) << "not even part of it";
}

TEST(DesktopAttributionTest, StartWithoutInitialiseOrKeyIsReported) {
  LogCapture log;
  engine::DesktopAttribution early;
  // Starting too early does not throw; it warns and leaves the service not started, so started()
  // is the way to find out.
  early.Start();
  EXPECT_FALSE(early.started());
  EXPECT_EQ(log.Count(LogLevel::Warning, "start before initialise"), 1);

  engine::DesktopAttribution keyless;
  // A missing key, unlike a wrong order of calls, does not prevent the start. It is only noted at
  // Info level.
  keyless.Initialise(Secret(), "com.tarnwickplay.knucklebout");
  keyless.Start();
  EXPECT_TRUE(keyless.started());
  EXPECT_EQ(log.Count(LogLevel::Info, "without a developer key"), 1);
}

TEST(DesktopSharingTest, CopiesTheTextToTheClipboardAndReportsTheOutcome) {
  LogCapture log;
  auto owned = std::make_unique<engine::RecordingClipboard>();
  // Taken before the pointer is moved away. The move hands over ownership but leaves the clipboard
  // where it is, so the reference holds for as long as sharing lives.
  engine::RecordingClipboard& clipboard = *owned;
  engine::DesktopSharing sharing(std::move(owned));

  EXPECT_TRUE(sharing.ShareText("subject", "I won at Knucklebout!"));
  EXPECT_EQ(clipboard.text(), "I won at Knucklebout!") << "the body, not the subject";
  EXPECT_EQ(log.Count(LogLevel::Info, "copied to the clipboard"), 1);

  clipboard.SetRefuse(true);
  EXPECT_FALSE(sharing.ShareText("subject", "second"));
  // A refused copy leaves the earlier text in place.
  EXPECT_EQ(clipboard.text(), "I won at Knucklebout!");
  EXPECT_EQ(log.Count(LogLevel::Warning, "could not be copied"), 1);
  // Refused attempts are counted too: one copy that worked and one that did not.
  EXPECT_EQ(clipboard.setCount(), 2);
}

TEST(SdlClipboardTest, HeadlessRunCannotCopyAndSaysSo) {
  // With video running the clipboard could work, and the failure expected below would not come, so
  // the test is skipped and not failed.
  if (engine::SdlClipboard::VideoAvailable()) GTEST_SKIP() << "a window is open in this process";
  LogCapture log;
  engine::SdlClipboard clipboard;
  EXPECT_FALSE(clipboard.SetText("text"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "no video subsystem"), 1);

  // Sharing on top of it fails the same way, and the caller is told.
  engine::DesktopSharing sharing(std::make_unique<engine::SdlClipboard>());
  EXPECT_FALSE(sharing.ShareText("s", "t"));
}

TEST(DesktopDeviceTest, VibrationIsUnavailableAndSaidOnlyOnce) {
  LogCapture log;
  engine::DesktopDevice device;
  for (int i = 0; i < 5; ++i) device.Vibrate();
  // The calls are all counted even though the message appears once, so a caller may vibrate often
  // without flooding the log.
  EXPECT_EQ(device.vibrateCount(), 5);
  EXPECT_EQ(log.Count(LogLevel::Info, "vibration is not available"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(PlatformServicesTest, StartsWithTheDesktopStandInsAndTakesReplacements) {
  engine::Engine world;
  auto& services = world.AddSystem<engine::PlatformServices>();
  ASSERT_EQ(world.GetSystem<engine::PlatformServices>(), &services);
  // The accessors return interface references, so a dynamic_cast is needed to see which class is
  // behind each one.
  EXPECT_NE(dynamic_cast<engine::DesktopJavaBridge*>(&services.java()), nullptr);
  EXPECT_NE(dynamic_cast<engine::DesktopAdverts*>(&services.adverts()), nullptr);
  EXPECT_NE(dynamic_cast<engine::DesktopAttribution*>(&services.attribution()), nullptr);
  EXPECT_NE(dynamic_cast<engine::DesktopSharing*>(&services.sharing()), nullptr);
  EXPECT_NE(dynamic_cast<engine::DesktopUrlOpener*>(&services.urlOpener()), nullptr);
  EXPECT_NE(dynamic_cast<engine::DesktopDevice*>(&services.device()), nullptr);
  EXPECT_EQ(services.config().applicationId, "com.tarnwickplay.knucklebout");

  // Set takes ownership and returns a reference of the concrete type, which gives the test the
  // scripting and recording members that the interface lacks. The type of the pointer decides
  // which service is replaced.
  auto& java = services.Set(std::make_unique<engine::RecordingJavaBridge>());
  auto& adverts = services.Set(std::make_unique<engine::RecordingAdverts>());
  auto& sharing = services.Set(std::make_unique<engine::RecordingSharing>());
  auto& opener = services.Set(std::make_unique<engine::RecordingUrlOpener>());
  auto& device = services.Set(std::make_unique<engine::RecordingDevice>());

  // The calls go in through the system and are read back from the recorders, which proves that the
  // accessors now lead to the replacements.
  services.java().CurrentActivity();
  adverts.SetReady(true);
  EXPECT_TRUE(services.adverts().IsInterstitialReady(Adverts::kGameOverPlacement));
  services.adverts().ShowInterstitial(Adverts::kGameOverPlacement);
  EXPECT_TRUE(services.sharing().ShareText("subject", "body"));
  services.device().Vibrate();
  // The link is put together from the configured application id and opened through the URL opener
  // in use, so the recorder sees the finished address.
  EXPECT_TRUE(services.OpenStorePage());

  EXPECT_EQ(java.calls().size(), 1u);
  EXPECT_EQ(adverts.shown(), std::vector<std::string>{"game_over"});
  ASSERT_EQ(sharing.shares().size(), 1u);
  EXPECT_EQ(sharing.shares()[0].text, "body");
  EXPECT_EQ(device.vibrateCount(), 1);
  EXPECT_EQ(opener.opened(),
            std::vector<std::string>{
                "https://play.google.com/store/apps/details?id=com.tarnwickplay.knucklebout"});
}

TEST(PlatformServicesTest, ANullReplacementIsRefusedAndTheServiceInUseStays) {
  engine::PlatformServices services;
  auto& sharing = services.Set(std::make_unique<engine::RecordingSharing>());
  // The null has a concrete pointer type, so Set still knows which service is meant.
  EXPECT_THROW(services.Set(std::unique_ptr<engine::RecordingSharing>()), engine::EngineError);
  // The refusal comes before the old service is let go: the same object is still there, and the
  // share below reaches it.
  EXPECT_EQ(&services.sharing(), &sharing);
  EXPECT_TRUE(services.sharing().ShareText("subject", "body"));
  EXPECT_EQ(sharing.shares().size(), 1u);
}

TEST(PlatformServicesTest, AttributionGetsTheConfiguredKeyWhichStaysOutOfTheLog) {
  LogCapture log;
  engine::PlatformConfig config;
  config.attributionKey = Secret(kKey);
  engine::PlatformServices services(config);

  // The desktop stand-in first: the start is logged, the key is not.
  services.StartAttribution();
  EXPECT_EQ(log.Count(LogLevel::Info, "attribution: started"), 1);
  EXPECT_FALSE(log.Contains(kKey));

  // Replacing the service does not start it. StartAttribution has to be called again, and it
  // passes the key and application id from the config to the new one.
  auto& attribution = services.Set(std::make_unique<engine::RecordingAttribution>());
  services.StartAttribution();
  // The key is compared in full through Reveal, because a service that got a masked or shortened
  // key could not use it.
  EXPECT_EQ(attribution.key().Reveal(), kKey);
  EXPECT_EQ(attribution.applicationId(), "com.tarnwickplay.knucklebout");
  // One and not two, because the first start went to the desktop service.
  EXPECT_EQ(attribution.startCount(), 1);
  // The order matters: as the desktop service shows, a start before initialise does not take
  // effect.
  EXPECT_TRUE(attribution.startedAfterInitialise());
}

}  // namespace
