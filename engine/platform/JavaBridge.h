#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/platform/JavaValue.h"

namespace engine {

// A failure on the Java side (a missing class or method, a Java exception). It reaches the
// caller, which decides whether its work can go on.
class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bridge to Java on Android: objects and classes (constructors, instance and static
// methods, static fields), runnables on the Android UI thread, and the running activity.
// Class names are dotted ("android.content.Intent"). Where there is no Java (the desktop) the
// bridge answers every call with null and says so in the log; callers can ask available() first.
class JavaBridge {
 public:
  // The engine's Android player (the activity class of the app); its static field
  // "currentActivity" holds the running activity.
  static constexpr std::string_view kPlayerClass = "com.varnel.engine.EnginePlayer";
  static constexpr std::string_view kCurrentActivityField = "currentActivity";

  virtual ~JavaBridge() = default;

  virtual bool available() const = 0;

  virtual JavaObject NewObject(std::string_view className, const JavaArgs& args = {}) = 0;
  virtual JavaValue CallMethod(const JavaObject& target, std::string_view method,
                               const JavaArgs& args = {}) = 0;
  virtual JavaValue CallStatic(std::string_view className, std::string_view method,
                               const JavaArgs& args = {}) = 0;
  virtual JavaValue GetStaticField(std::string_view className, std::string_view field) = 0;
  // Posts `runnable` to the Android UI thread (the activity's runOnUiThread); returns at once.
  virtual void RunOnUiThread(std::function<void()> runnable) = 0;
  // The running activity of the player (kPlayerClass.currentActivity); null before it runs.
  virtual JavaObject CurrentActivity() = 0;
};

}  // namespace engine
