#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/platform/JniJavaBridge.h"
#include "engine/platform/PlatformServices.h"

namespace jvmtest {

// A headless engine whose platform services speak to the test VM through a JNI bridge, with a
// fresh stand-in activity running as the player's current one (its UI thread is named "UI") and
// an empty call log. Each test ends with the activity's UI thread idle and stopped, and fails if
// the VM printed a JNI warning during it.
class JvmFixture : public ::testing::Test {
 protected:
  static constexpr const char* kActivityClass = "android.app.Activity";
  static constexpr const char* kCallLog = "com.varnel.testing.CallLog";
  static constexpr const char* kProbe = "com.varnel.testing.Probe";

  void SetUp() override;
  void TearDown() override;

  // Calls the stand-ins recorded since the last take, in order.
  std::vector<std::string> TakeCalls();
  // Waits until every runnable posted so far has run on the UI thread.
  void AwaitUi();
  // The Java name of the calling thread.
  std::string ThreadName();

  engine::LogCapture log;
  std::unique_ptr<engine::Engine> world = std::make_unique<engine::Engine>();
  engine::PlatformServices* services = nullptr;
  engine::JniJavaBridge* java = nullptr;  // owned by services
  engine::JavaObject activity;
};

}  // namespace jvmtest
