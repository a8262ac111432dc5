#pragma once

#include <jni.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JavaBridge.h"

namespace engine {

// The Java bridge over JNI, working from the process's Java VM (on Android the one the platform
// layer hands over; on the desktop one made by the caller). Safe to call from any thread: a
// thread the VM does not know is attached on its first call and detached when it ends.
//
// - Methods and constructors are found by name through reflection and chosen by the arguments
//   (as Java's overload resolution would for bool, int, float, string and object values), so
//   callers never write JNI signatures. Lookups are cached per class and name.
// - Every call runs in its own local reference frame; objects handed back are global references,
//   deleted when the last JavaObject copy goes.
// - A Java exception is cleared and thrown as JavaError carrying the exception's text.
// - Results: boolean → bool, byte/short/char/int → int, long → int when it fits (else JavaError),
//   float/double → float, a String (whatever the declared type) → string, other objects →
//   JavaObject named by their runtime class, void → null.
// - Strings cross as UTF-16, so any UTF-8 text (supplementary characters, embedded zeros) arrives
//   intact; invalid UTF-8 bytes become U+FFFD.
// - RunOnUiThread wraps the function in a kRunnableClass object whose native run() is registered
//   by the bridge, and passes it to the activity's runOnUiThread. A C++ exception thrown by the
//   function is logged at exception level on the UI thread; it cannot reach the poster.
class JniJavaBridge final : public JavaBridge {
 public:
  // Shipped with the engine's Java code (engine/platform/java).
  static constexpr std::string_view kRunnableClass = "com.varnel.engine.NativeRunnable";

  // `vm` must outlive the bridge and every JavaObject it hands out. Classes are loaded through
  // the context class loader of the thread that makes the bridge: on Android make it on a Java
  // thread of the app, since a thread attached from native code sees only the system's classes.
  explicit JniJavaBridge(JavaVM* vm, std::string playerClass = std::string(kPlayerClass));
  ~JniJavaBridge() override;
  JniJavaBridge(const JniJavaBridge&) = delete;
  JniJavaBridge& operator=(const JniJavaBridge&) = delete;

  bool available() const override { return true; }
  JavaObject NewObject(std::string_view className, const JavaArgs& args = {}) override;
  JavaValue CallMethod(const JavaObject& target, std::string_view method,
                       const JavaArgs& args = {}) override;
  JavaValue CallStatic(std::string_view className, std::string_view method,
                       const JavaArgs& args = {}) override;
  JavaValue GetStaticField(std::string_view className, std::string_view field) override;
  void RunOnUiThread(std::function<void()> runnable) override;
  JavaObject CurrentActivity() override;

  // The Java object behind a handle of this bridge (a global reference), or nullptr for null.
  // Throws JavaError for a handle made by another bridge.
  static jobject Unwrap(const JavaObject& object);

 private:
  enum class Type { Void, Boolean, Byte, Char, Short, Int, Long, Float, Double, String, Object };
  struct Param {
    Type type = Type::Object;
    jclass cls = nullptr;  // global; the declared class of a reference parameter
    std::string name;      // Java's name of the type, for messages
  };
  struct Member {
    jmethodID method = nullptr;
    jfieldID field = nullptr;
    bool isStatic = false;
    std::vector<Param> params;
    Type result = Type::Void;
  };
  struct ClassInfo {
    std::string name;
    jclass cls = nullptr;  // global
    std::map<std::string, std::vector<Member>, std::less<>> methods;
    std::map<std::string, Member, std::less<>> fields;
    std::vector<Member> constructors;
    bool constructorsLoaded = false;
  };

  JNIEnv* Env() const;
  ClassInfo& Class(JNIEnv* env, std::string_view className);
  ClassInfo& ClassOf(JNIEnv* env, jobject object, const std::string& className);
  ClassInfo& Remember(JNIEnv* env, std::string_view className, jclass local);
  const std::vector<Member>& Methods(JNIEnv* env, ClassInfo& info, std::string_view name);
  const std::vector<Member>& Constructors(JNIEnv* env, ClassInfo& info);
  const Member& Field(JNIEnv* env, ClassInfo& info, std::string_view name);
  std::vector<Member> Reflect(JNIEnv* env, jobjectArray members, bool constructors,
                              std::string_view name);
  Type TypeOf(JNIEnv* env, jclass type, std::string* javaName = nullptr) const;
  Param ParamOf(JNIEnv* env, jclass type) const;
  static void Release(JNIEnv* env, std::vector<Member>& members);
  const Member& Choose(JNIEnv* env, const std::vector<Member>& candidates, bool wantStatic,
                       const JavaArgs& args, const std::string& what) const;
  int Score(JNIEnv* env, const Param& param, const JavaValue& arg) const;
  bool AtLeastAsSpecific(JNIEnv* env, const Member& a, const Member& b) const;
  std::vector<jvalue> Convert(JNIEnv* env, const Member& member, const JavaArgs& args) const;
  JavaValue Invoke(JNIEnv* env, const Member& member, jclass cls, jobject target,
                   const JavaArgs& args, const std::string& what);
  JavaValue Result(JNIEnv* env, Type type, const jvalue& value, const std::string& what);
  JavaObject Wrap(JNIEnv* env, jobject local);
  void RegisterRunnable(JNIEnv* env);

  JavaVM* vm_;
  std::string playerClass_;
  jobject classLoader_ = nullptr;  // global
  jclass classClass_ = nullptr;    // java.lang.Class, global
  jclass stringClass_ = nullptr;   // java.lang.String, global
  jmethodID forName_ = nullptr;
  jmethodID getMethods_ = nullptr;
  jmethodID getConstructors_ = nullptr;
  jmethodID getField_ = nullptr;
  jmethodID className_ = nullptr;
  jmethodID methodName_ = nullptr;
  jmethodID methodParams_ = nullptr;
  jmethodID methodReturn_ = nullptr;
  jmethodID methodModifiers_ = nullptr;
  jmethodID methodIsBridge_ = nullptr;
  jmethodID constructorParams_ = nullptr;
  jmethodID fieldType_ = nullptr;
  jmethodID fieldModifiers_ = nullptr;
  jclass runnableClass_ = nullptr;  // global, once registered
  jmethodID runnableInit_ = nullptr;
  jmethodID runnableCancel_ = nullptr;

  // Guards the caches; never held across a call into Java code.
  mutable std::mutex mutex_;
  std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes_;
  bool runnableRegistered_ = false;
  std::atomic<uint64_t> nextId_{1};
};

}  // namespace engine
