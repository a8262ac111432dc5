#pragma once

#include <jni.h>

#include <string>

namespace jvmtest {

// The test program's one Java VM (JNI allows no second one per process), started on first use
// with the stand-ins' jar on its class path and JNI's own checks switched on. What the VM prints
// (among it the checks' warnings) is kept for the tests to inspect.
class TestJvm {
 public:
  static JavaVM* Vm();
  // What the VM printed since the last call; emptied.
  static std::string TakeOutput();
};

}  // namespace jvmtest
