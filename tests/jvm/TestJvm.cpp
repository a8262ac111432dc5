#include "tests/jvm/TestJvm.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace jvmtest {

namespace {

// Process-wide like the VM they describe.
std::mutex outputMutex;
std::string output;
JavaVM* vm = nullptr;

jint JNICALL KeepOutput(FILE* stream, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char buffer[2048];
  const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (length > 0) {
    std::lock_guard lock(outputMutex);
    output.append(buffer, std::min(static_cast<size_t>(length), sizeof buffer - 1));
  }
  return std::vfprintf(stream, format, args);
}

void Start() {
  std::string classPath = std::string("-Djava.class.path=") + KB_JVM_TEST_JAR;
  JavaVMOption options[] = {
      {const_cast<char*>(classPath.c_str()), nullptr},
      // Misused references, unchecked exceptions and overfull local frames become warnings.
      {const_cast<char*>("-Xcheck:jni"), nullptr},
      {const_cast<char*>("-Xmx64m"), nullptr},
      // One collector that collects when asked, for the tests that watch references go.
      {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
      {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&KeepOutput)},
  };
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_6;
  args.nOptions = static_cast<jint>(std::size(options));
  args.options = options;
  args.ignoreUnrecognized = JNI_FALSE;
  // The VM is made on a thread of its own, as the java launcher does: the process's first thread
  // has a stack the VM cannot guard. That thread detaches; test threads attach through the bridge.
  jint result = JNI_ERR;
  std::thread starter([&] {
    JNIEnv* env = nullptr;
    result = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (result == JNI_OK) vm->DetachCurrentThread();
  });
  starter.join();
  if (result != JNI_OK)
    throw std::runtime_error("the Java VM could not be started (" + std::to_string(result) + ")");
}

}  // namespace

JavaVM* TestJvm::Vm() {
  static std::once_flag started;
  std::call_once(started, Start);
  return vm;
}

std::string TestJvm::TakeOutput() {
  std::lock_guard lock(outputMutex);
  return std::exchange(output, {});
}

}  // namespace jvmtest

// For the sanitizer build's leak checker: memory the Java VM and the JDK's native libraries
// allocate for themselves (symbols, class data, thread state, the class path's open jar) and keep
// until the process ends. Our own allocations stay checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\nleak:libzip.so\nleak:libz.so\n";
}
