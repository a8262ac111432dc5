/*
 * Builds the engine, the JNI bridge and a current activity for each test, and takes them down in
 * the reverse order. SetUp ends by emptying the call log, so a test sees only its own calls.
 * TearDown closes the activity while the bridge can still make calls, and checks the VM's output
 * last so that warnings from the shutdown count too.
 */
#include "tests/jvm/JvmFixture.h"

#include <sstream>

#include "tests/jvm/TestJvm.h"

namespace jvmtest {

void JvmFixture::SetUp() {
  // Discards output printed before this test, which would otherwise be blamed on it.
  TestJvm::TakeOutput();
  services = &world->AddSystem<engine::PlatformServices>();
  java = &services->Set(std::make_unique<engine::JniJavaBridge>(TestJvm::Vm()));
  activity = java->NewObject(kActivityClass, {"main"});
  java->CallStatic(std::string(engine::JavaBridge::kPlayerClass), "setCurrentActivity", {activity});
  TakeCalls();
}

void JvmFixture::TearDown() {
  if (activity) {
    java->CallMethod(activity, "close");
    java->CallStatic(std::string(engine::JavaBridge::kPlayerClass), "setCurrentActivity",
                     {engine::JavaValue()});
  }
  // The handle is released before the engine, which owns the bridge, is destroyed.
  activity = {};
  java = nullptr;
  world.reset();
  const std::string output = TestJvm::TakeOutput();
  EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
  EXPECT_EQ(output.find("FATAL"), std::string::npos) << output;
}

std::vector<std::string> JvmFixture::TakeCalls() {
  std::vector<std::string> calls;
  std::istringstream lines(java->CallStatic(kCallLog, "take").asString());
  for (std::string line; std::getline(lines, line);) calls.push_back(line);
  return calls;
}

void JvmFixture::AwaitUi() {
  java->CallMethod(activity, "awaitIdle");
}

std::string JvmFixture::ThreadName() {
  return java->CallStatic(kProbe, "threadName").asString();
}

}  // namespace jvmtest
