/*
 * Checks the Java calls behind a share press by comparing the recorded call log, as text, with the
 * sequence OneShare builds. A press makes no call at once, so the tests press, run a frame and
 * then take the log. TakeCalls also empties it, so a comparison covers just the calls since the
 * last one. The second test removes the current activity and puts it back to see where a failed
 * share stops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "screens/ShareAndRateManager.h"
#include "tests/jvm/JvmFixture.h"

namespace {

class ShareAndRateManagerJvmTest : public jvmtest::JvmFixture {
 protected:
  void SetUp() override {
    JvmFixture::SetUp();
    world->LoadSceneNow("Share", [&](engine::Engine& e, engine::Scene&) {
      manager = &e.CreateObject("Share").AddComponent<ShareAndRateManager>();
    });
    // The expected entries end with this suffix, so a share made from another thread would fail
    // the comparison even with the right arguments.
    caller = " @" + ThreadName();
  }

  // The calls one share press makes, in order, on the calling thread.
  std::vector<std::string> OneShare() const {
    const std::string send =
        "Intent{action=android.intent.action.SEND, type=text/plain, extras="
        "{android.intent.extra.SUBJECT=subject, "
        "android.intent.extra.TEXT=sharebody}}";
    // Eight entries, with startActivity last; the failure test counts on that order, since without
    // an activity the log stops after seven.
    return {
        "new Intent()" + caller,
        "Intent.setAction(\"android.intent.action.SEND\")" + caller,
        "Intent.setType(\"text/plain\")" + caller,
        "Intent.putExtra(\"android.intent.extra.SUBJECT\", String \"subject\")" + caller,
        "Intent.putExtra(\"android.intent.extra.TEXT\", String \"sharebody\")" + caller,
        "Intent.createChooser(" + send + ", \"Share Via\")" + caller,
        "new Intent()" + caller,
        "Activity(main).startActivity(Intent{action=android.intent.action.CHOOSER, type=null, "
        "extras={android.intent.extra.INTENT=" +
            send + ", android.intent.extra.TITLE=Share Via}})" + caller,
    };
  }

  ShareAndRateManager* manager = nullptr;
  std::string caller;
};

TEST_F(ShareAndRateManagerJvmTest, EachPressOpensOneShareSheetAfterTheEndOfItsFrame) {
  manager->Share();
  manager->OnAndroidTextSharingClick();
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{}) << "nothing before the frame's end";
  world->RunFrame();
  // Two presses in one frame are not merged: sixteen entries are expected, the second share
  // following the first whole.
  std::vector<std::string> twice = OneShare();
  const std::vector<std::string> once = OneShare();
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(TakeCalls(), twice);

  manager->OniOSTextSharingClick();
  world->RunFrame();
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{});
}

TEST_F(ShareAndRateManagerJvmTest, AJavaFailureEndsThatShareOnly) {
  java->CallStatic(std::string(engine::JavaBridge::kPlayerClass), "setCurrentActivity",
                   {engine::JavaValue()});
  manager->Share();
  world->RunFrame();
  const std::vector<std::string> calls = TakeCalls();
  ASSERT_EQ(calls.size(), 7u) << "up to the chooser; no activity to start it";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "share: "), 1);

  // With the activity back, exactly one share is expected: the failed one is neither finished nor
  // retried.
  java->CallStatic(std::string(engine::JavaBridge::kPlayerClass), "setCurrentActivity", {activity});
  manager->Share();
  world->RunFrame();
  EXPECT_EQ(TakeCalls(), OneShare());
}

}  // namespace
