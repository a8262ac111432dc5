/*
 * Calls Java by name through JNI, using reflection at run time to find members and their types.
 * Object creation and method calls share one path: get this thread's JNIEnv, open a local frame,
 * find the class in a cache, choose an overload, convert the arguments, call, then turn the result
 * into a JavaValue or a pending exception into a JavaError. Static fields follow it without
 * overloads. A mutex guards the cache, whose global references last until the bridge is destroyed.
 * Object handles own separate global references. RunOnUiThread uses the same calls to hand a C++
 * function to the activity inside a Java runnable.
 */
#include "engine/platform/JniJavaBridge.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
constexpr jint kStaticModifier = 0x0008;  // java.lang.reflect.Modifier.STATIC
// Locals one bridge step makes at most (loops open a frame per element).
constexpr jint kFrameCapacity = 32;
// U+FFFD, the replacement character, stands in for text that cannot be converted, in both
// directions.
constexpr char32_t kReplacement = 0xFFFD;

// The threads this bridge attached, detached when they end. Per thread by nature, and the Java
// VM it names is process-wide (JNI allows one per process).
struct AttachedThread {
  // Stays null on threads that were already attached, such as Java's own, so the destructor leaves
  // those alone. Only EnvOf sets it, after a successful attach.
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread attachedThread;

// The JNIEnv of the calling thread, attaching the thread first if the VM does not know it yet. A
// JNIEnv is valid only on its own thread, so callers fetch it per call and must not store it or
// pass it to another thread.
JNIEnv* EnvOf(JavaVM* vm) {
  void* env = nullptr;
  const jint status = vm->GetEnv(&env, kJniVersion);
  if (status == JNI_OK) return static_cast<JNIEnv*>(env);
  if (status != JNI_EDETACHED) throw JavaError("Java VM: JNI 1.6 is not supported");
  JNIEnv* attached = nullptr;
#if defined(__ANDROID__)
  // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**, hence the
  // two forms.
  const jint result = vm->AttachCurrentThread(&attached, nullptr);
#else
  const jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
  if (result != JNI_OK) throw JavaError("Java VM: this thread could not be attached");
  // From here the thread's exit detaches it. Later calls on this thread get JNI_OK from GetEnv and
  // do not attach again.
  attachedThread.vm = vm;
  return attached;
}

// One step's local references, all released when it ends (also when it throws).
class LocalFrame {
 public:
  explicit LocalFrame(JNIEnv* env) : env_(env) {
    if (env_->PushLocalFrame(kFrameCapacity) != 0) {
      // A failed push leaves an OutOfMemoryError pending, which has to go before more JNI calls
      // are made. The throw leaves the constructor, so the destructor does not pop a frame that
      // was never pushed.
      env_->ExceptionClear();
      throw JavaError("Java VM: out of memory for local references");
    }
  }
  // Local references made inside the frame are dead after this. Anything that must live longer has
  // to be made global first, as Wrap and Remember do. Popping is allowed while an exception is
  // pending.
  ~LocalFrame() { env_->PopLocalFrame(nullptr); }
  // A copy would pop a second frame, one that belongs to a caller.
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// A global reference, deleted (from whichever thread drops the last handle) with the handle.
class GlobalRef final : public JavaReference {
 public:
  // Takes ownership of `global`, which must already be a global reference. It keeps the VM and not
  // a JNIEnv, because the last handle may be dropped on another thread, and it needs nothing from
  // the bridge object itself.
  GlobalRef(JavaVM* vm, jobject global) : vm_(vm), ref_(global) {}
  ~GlobalRef() override {
    try {
      EnvOf(vm_)->DeleteGlobalRef(ref_);
    } catch (const JavaError&) {
      // A thread that cannot attach cannot release either; the reference stays with the VM.
    }
  }
  jobject get() const { return ref_; }
  // Two global references to one object can have different handle values, so comparing the
  // pointers would not do; the VM has to be asked. A reference of another kind of bridge is never
  // the same object.
  bool SameObject(const JavaReference& other) const override {
    const auto* global = dynamic_cast<const GlobalRef*>(&other);
    if (!global) return false;
    try {
      return EnvOf(vm_)->IsSameObject(ref_, global->ref_) == JNI_TRUE;
    } catch (const JavaError&) {
      return false;  // a thread that cannot attach cannot ask
    }
  }

 private:
  JavaVM* vm_;
  jobject ref_;
};

// --- text: Java strings cross as UTF-16 (JNI's "UTF" calls speak modified UTF-8, which differs
// for supplementary characters and zero bytes).

std::u16string Utf16(std::string_view text) {
  // Decodes one UTF-8 sequence per turn. For example the bytes E2 82 AC have a three-byte lead,
  // giving 2, then 0x82, then 0x20AC, which is pushed as a single unit.
  std::u16string out;
  // Enough for any input: a sequence never yields more UTF-16 units than it has bytes.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Stays 0 for a byte that cannot start a sequence: continuation bytes, 0xC0 and 0xC1 (which
    // could only begin overlong forms) and 0xF5 upwards. That is why the overlong test below needs
    // no case for length 2.
    int length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      length = 1, code = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      length = 4, code = lead & 0x07;
    }
    // The length test comes first so that the loop does not read past the end when the text stops
    // in the middle of a sequence.
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (valid && ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
                  (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF))
      valid = false;
    if (!valid) {
      out.push_back(static_cast<char16_t>(kReplacement));
      // Only one byte is skipped, so decoding resumes at the very next one. A sequence cut short,
      // such as E2 82 at the end, therefore becomes two replacement characters, and a valid
      // character after a bad byte is kept.
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      // Past U+FFFF a character takes a surrogate pair. U+1F600 leaves 0xF600 here; its upper bits
      // 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += static_cast<size_t>(length);
  }
  return out;
}

// Writes one code point as one to four bytes. U+00E9 takes the two-byte branch: 0xC0 | 3 is C3 and
// 0x80 | 0x29 is A9. It does not test for surrogates or values past U+10FFFF; Utf8 has to keep
// them out.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Unpaired surrogates (legal in a Java string) become U+FFFD.
std::string Utf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // The bounds test must precede the look at the next unit, since a high surrogate can be the
    // last one in the string.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      // The reverse of the split in Utf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which
      // is U+1F600. The extra step of `i` then passes over the low half.
      AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

// `string` must not be null. The length counts UTF-16 units, and GetStringRegion copies them into
// our own buffer, so there is nothing to release afterwards and embedded zero characters survive.
std::string ReadString(JNIEnv* env, jstring string) {
  const jsize length = env->GetStringLength(string);
  std::u16string units(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(string, 0, length, reinterpret_cast<jchar*>(units.data()));
  return Utf8(units);
}

// The pending exception's text ("java.lang.IllegalStateException: message"), cleared.
std::string TakeException(JNIEnv* env) {
  // The throwable is fetched before the exception is cleared, because afterwards the VM no longer
  // gives it out, and toString() may only be called once nothing is pending.
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  // The fallback text, kept when toString() is missing, throws or returns null. A second failure
  // in there is cleared, so this function returns with no exception pending.
  std::string text = "a Java exception";
  if (!thrown) return text;
  jclass cls = env->GetObjectClass(thrown);
  jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
  if (toString) {
    auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    if (env->ExceptionCheck())
      env->ExceptionClear();
    else if (description)
      text = ReadString(env, description);
    if (description) env->DeleteLocalRef(description);
  } else {
    env->ExceptionClear();
  }
  env->DeleteLocalRef(cls);
  env->DeleteLocalRef(thrown);
  return text;
}

// Every JNI call that can run Java code is followed by this: a pending exception must be cleared
// before the next JNI call, and it becomes the caller's JavaError.
void Check(JNIEnv* env, std::string_view what) {
  // `what` names the attempted call and leads the message, as in "new a.B:
  // java.lang.SecurityException: text".
  if (env->ExceptionCheck()) throw JavaError(std::string(what) + ": " + TakeException(env));
}

// Returns a local reference that belongs to the caller's frame, so it must be used or made global
// before that frame ends.
jstring NewString(JNIEnv* env, std::string_view text) {
  const std::u16string units = Utf16(text);
  // JNI takes the length as a signed 32-bit jsize; without this test the cast below could turn a
  // huge size into a wrong or negative one.
  if (units.size() > static_cast<size_t>(std::numeric_limits<jsize>::max()))
    throw JavaError("Java string: the text is too long");
  jstring string = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                  static_cast<jsize>(units.size()));
  Check(env, "Java string");
  return string;
}

// Promotes a local reference so that it outlives the frame and can be used on other threads. The
// local one is left to the frame, and the caller owns the new one and must delete it.
template <class T>
T Global(JNIEnv* env, T local) {
  auto global = static_cast<T>(env->NewGlobalRef(local));
  if (!global) throw JavaError("Java VM: out of memory for global references");
  return global;
}

// Lists the arguments for error messages, for example ("text", 7, null), so a failed overload
// choice shows what was passed.
std::string ArgumentKinds(const JavaArgs& args) {
  std::string text = "(";
  for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i].ToString();
  return text + ")";
}

// The native side of the Java runnable: `handle` is the address that RunOnUiThread put into it.
// Ownership is taken at once, so the function is freed even if it throws. The same handle must
// therefore never arrive twice.
void JNICALL RunNativeTask(JNIEnv*, jclass, jlong handle) {
  std::unique_ptr<std::function<void()>> task(
      reinterpret_cast<std::function<void()>*>(static_cast<intptr_t>(handle)));
  // Nothing may unwind through the Java frames below.
  try {
    (*task)();
  } catch (const std::exception& error) {
    Log::Exception(std::string("a runnable on the UI thread failed: ") + error.what());
  } catch (...) {
    Log::Exception("a runnable on the UI thread failed");
  }
}

}  // namespace

// Looks up what the other methods need from java.lang.Class and the reflection classes. Those
// belong to the VM's core and stay loaded, so their method ids are kept without global references
// to all of the classes. The thread that constructs the bridge matters, as its context class
// loader is the one kept.
JniJavaBridge::JniJavaBridge(JavaVM* vm, std::string playerClass)
    : vm_(vm), playerClass_(std::move(playerClass)) {
  if (!vm_) throw JavaError("Java bridge: no Java VM");
  JNIEnv* env = Env();
  LocalFrame frame(env);
  // FindClass wants slashes in the name, whereas Class.forName, used later for the app's classes,
  // wants dots.
  auto findClass = [&](const char* name) {
    jclass cls = env->FindClass(name);
    Check(env, name);
    return cls;
  };
  auto method = [&](jclass cls, const char* name, const char* signature) {
    jmethodID id = env->GetMethodID(cls, name, signature);
    Check(env, name);
    return id;
  };

  jclass classClass = findClass("java/lang/Class");
  classClass_ = Global(env, classClass);
  stringClass_ = Global(env, findClass("java/lang/String"));
  // The overload with a loader is needed because FindClass on a thread attached from native code
  // would search the system loader and miss the app's classes.
  forName_ = env->GetStaticMethodID(
      classClass, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
  Check(env, "forName");
  getMethods_ = method(classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
  getConstructors_ = method(classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
  getField_ = method(classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
  className_ = method(classClass, "getName", "()Ljava/lang/String;");

  jclass methodClass = findClass("java/lang/reflect/Method");
  methodName_ = method(methodClass, "getName", "()Ljava/lang/String;");
  methodParams_ = method(methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
  methodReturn_ = method(methodClass, "getReturnType", "()Ljava/lang/Class;");
  methodModifiers_ = method(methodClass, "getModifiers", "()I");
  methodIsBridge_ = method(methodClass, "isBridge", "()Z");
  jclass constructorClass = findClass("java/lang/reflect/Constructor");
  constructorParams_ = method(constructorClass, "getParameterTypes", "()[Ljava/lang/Class;");
  jclass fieldClass = findClass("java/lang/reflect/Field");
  fieldType_ = method(fieldClass, "getType", "()Ljava/lang/Class;");
  fieldModifiers_ = method(fieldClass, "getModifiers", "()I");

  // The class loader that sees the app's classes: this thread's context loader, else the
  // system's.
  jclass threadClass = findClass("java/lang/Thread");
  jmethodID currentThread =
      env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
  Check(env, "currentThread");
  jobject thread = env->CallStaticObjectMethod(threadClass, currentThread);
  Check(env, "currentThread");
  jobject loader = env->CallObjectMethod(
      thread, method(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;"));
  Check(env, "getContextClassLoader");
  if (!loader) {
    jclass loaderClass = findClass("java/lang/ClassLoader");
    jmethodID systemLoader =
        env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    Check(env, "getSystemClassLoader");
    loader = env->CallStaticObjectMethod(loaderClass, systemLoader);
    Check(env, "getSystemClassLoader");
  }
  // Global, because Class uses it in later calls and from other threads.
  classLoader_ = Global(env, loader);
}

JniJavaBridge::~JniJavaBridge() {
  JNIEnv* env = nullptr;
  try {
    env = Env();
  } catch (const JavaError&) {
    return;  // nothing can be released from a thread the VM refuses
  }
  // Deletes what the cache owns. runnableClass_ is borrowed from an entry of classes_, so it must
  // not be deleted again here. No other thread may still be using the bridge, since the lock is
  // not taken.
  for (auto& [name, info] : classes_) {
    for (auto& [method, members] : info->methods) Release(env, members);
    Release(env, info->constructors);
    env->DeleteGlobalRef(info->cls);
  }
  for (jobject global : {static_cast<jobject>(classLoader_), static_cast<jobject>(classClass_),
                         static_cast<jobject>(stringClass_)})
    if (global) env->DeleteGlobalRef(global);
}

JNIEnv* JniJavaBridge::Env() const {
  return EnvOf(vm_);
}

// The reference inside the handle stays owned by the handle, so the result is good only while
// `object` or a copy of it lives. A null handle gives a null reference, which Convert passes on as
// Java's null.
jobject JniJavaBridge::Unwrap(const JavaObject& object) {
  if (!object) return nullptr;
  const auto* global = dynamic_cast<const GlobalRef*>(object.reference.get());
  if (!global)
    throw JavaError(JavaValue(object).ToString() + " is not an object of the JNI bridge");
  return global->get();
}

// --- classes and members, looked up once. The lock is never held while Java code runs (a class's
// static initialiser may call back in); two threads that miss at once both look the entry up and
// the second result is dropped.

JniJavaBridge::ClassInfo& JniJavaBridge::Remember(JNIEnv* env, std::string_view className,
                                                  jclass local) {
  auto info = std::make_unique<ClassInfo>();
  info->name = std::string(className);
  // The global reference also keeps the class loaded, which is what keeps the method and field ids
  // cached for it valid.
  info->cls = Global(env, local);
  std::lock_guard lock(mutex_);
  auto it = classes_.find(className);
  // Another thread got here first. Its entry wins, because references to it may already be in use,
  // and our spare global reference is given back.
  if (it != classes_.end()) {
    env->DeleteGlobalRef(info->cls);
    return *it->second;
  }
  // The entry is held by pointer, so the returned reference stays good when other classes are
  // added after the lock is released.
  return *classes_.emplace(std::string(className), std::move(info)).first->second;
}

JniJavaBridge::ClassInfo& JniJavaBridge::Class(JNIEnv* env, std::string_view className) {
  {
    // Scoped so that the lock is gone before forName runs. Remember takes the same mutex again
    // later.
    std::lock_guard lock(mutex_);
    if (auto it = classes_.find(className); it != classes_.end()) return *it->second;
  }
  jstring name = NewString(env, className);
  // JNI_TRUE asks for the class to be initialised now, so its static initialiser may run inside
  // this call and an error in it surfaces in the Check below.
  jobject cls = env->CallStaticObjectMethod(classClass_, forName_, name, JNI_TRUE, classLoader_);
  Check(env, className);
  return Remember(env, className, static_cast<jclass>(cls));
}

JniJavaBridge::ClassInfo& JniJavaBridge::ClassOf(JNIEnv* env, jobject object,
                                                 const std::string& className) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = classes_.find(className); it != classes_.end()) return *it->second;
  }
  // From the object itself: its class may come from a loader this bridge does not use.
  return Remember(env, className, env->GetObjectClass(object));
}

JniJavaBridge::Type JniJavaBridge::TypeOf(JNIEnv* env, jclass type, std::string* javaName) const {
  auto name = static_cast<jstring>(env->CallObjectMethod(type, className_));
  Check(env, "Class.getName");
  const std::string text = ReadString(env, name);
  env->DeleteLocalRef(name);
  if (javaName) *javaName = text;
  static constexpr std::pair<std::string_view, Type> kPrimitives[] = {
      {"void", Type::Void},     {"boolean", Type::Boolean},
      {"byte", Type::Byte},     {"char", Type::Char},
      {"short", Type::Short},   {"int", Type::Int},
      {"long", Type::Long},     {"float", Type::Float},
      {"double", Type::Double}, {"java.lang.String", Type::String}};
  for (const auto& [primitive, kind] : kPrimitives)
    if (text == primitive) return kind;
  return Type::Object;
}

JniJavaBridge::Param JniJavaBridge::ParamOf(JNIEnv* env, jclass type) const {
  Param param;
  param.type = TypeOf(env, type, &param.name);
  // Score and AtLeastAsSpecific test assignability against the class in later calls, so it has to
  // be global. Primitives are told apart by their kind alone and keep a null `cls`.
  if (param.type == Type::String || param.type == Type::Object) param.cls = Global(env, type);
  return param;
}

void JniJavaBridge::Release(JNIEnv* env, std::vector<Member>& members) {
  // The exchange leaves null behind, so releasing the same members again does nothing.
  for (Member& member : members)
    for (Param& param : member.params)
      if (param.cls) env->DeleteGlobalRef(std::exchange(param.cls, nullptr));
}

std::vector<JniJavaBridge::Member> JniJavaBridge::Reflect(JNIEnv* env, jobjectArray members,
                                                          bool constructors,
                                                          std::string_view name) {
  // Turns a Java array of Method or Constructor objects into members. For methods only those
  // called `name` are kept; for constructors `name` is ignored and isStatic is not set here, which
  // is why NewObject asks Choose for a non-static member.
  std::vector<Member> found;
  try {
    const jsize count = env->GetArrayLength(members);
    for (jsize i = 0; i < count; ++i) {
      // A frame per element keeps a class with hundreds of methods from filling the local
      // reference table. The `continue` statements below close it as well.
      LocalFrame frame(env);
      jobject reflected = env->GetObjectArrayElement(members, i);
      Check(env, "reflection");
      Member member;
      if (!constructors) {
        auto methodName = static_cast<jstring>(env->CallObjectMethod(reflected, methodName_));
        Check(env, "Method.getName");
        if (ReadString(env, methodName) != name) continue;
        // A bridge method repeats a real one with wider types.
        const bool bridge = env->CallBooleanMethod(reflected, methodIsBridge_);
        Check(env, "Method.isBridge");
        // Keeping it would offer Choose two candidates for what is one method in the source, for
        // instance compareTo(Object) beside compareTo(Foo).
        if (bridge) continue;
        const jint modifiers = env->CallIntMethod(reflected, methodModifiers_);
        Check(env, "Method.getModifiers");
        member.isStatic = (modifiers & kStaticModifier) != 0;
        auto result = static_cast<jclass>(env->CallObjectMethod(reflected, methodReturn_));
        Check(env, "Method.getReturnType");
        member.result = TypeOf(env, result);
      }
      auto params = static_cast<jobjectArray>(
          env->CallObjectMethod(reflected, constructors ? constructorParams_ : methodParams_));
      Check(env, "getParameterTypes");
      const jsize paramCount = env->GetArrayLength(params);
      for (jsize k = 0; k < paramCount; ++k) {
        auto type = static_cast<jclass>(env->GetObjectArrayElement(params, k));
        Check(env, "reflection");
        member.params.push_back(ParamOf(env, type));
        env->DeleteLocalRef(type);
      }
      // The id is not a reference and needs no release; it outlives the frame and stays valid as
      // long as the class is loaded.
      member.method = env->FromReflectedMethod(reflected);
      found.push_back(std::move(member));
    }
  } catch (...) {
    Release(env, found);
    throw;
  }
  return found;
}

const std::vector<JniJavaBridge::Member>& JniJavaBridge::Methods(JNIEnv* env, ClassInfo& info,
                                                                 std::string_view name) {
  {
    std::lock_guard lock(mutex_);
    // A name with no public method is cached too, as an empty list; Choose then reports that
    // nothing fits without reflecting again.
    if (auto it = info.methods.find(name); it != info.methods.end()) return it->second;
  }
  // getMethods covers public methods only, inherited ones included.
  auto all = static_cast<jobjectArray>(env->CallObjectMethod(info.cls, getMethods_));
  Check(env, info.name + ".getMethods");
  std::vector<Member> found = Reflect(env, all, false, name);
  std::lock_guard lock(mutex_);
  auto [it, inserted] = info.methods.try_emplace(std::string(name), std::move(found));
  // try_emplace leaves its argument untouched when the key exists, so `found` still holds its
  // class references and they can be released here.
  if (!inserted) Release(env, found);
  return it->second;
}

const std::vector<JniJavaBridge::Member>& JniJavaBridge::Constructors(JNIEnv* env,
                                                                      ClassInfo& info) {
  {
    std::lock_guard lock(mutex_);
    // A flag and not an empty test, because a class may have no public constructor at all.
    if (info.constructorsLoaded) return info.constructors;
  }
  auto all = static_cast<jobjectArray>(env->CallObjectMethod(info.cls, getConstructors_));
  Check(env, info.name + ".getConstructors");
  std::vector<Member> found = Reflect(env, all, true, {});
  std::lock_guard lock(mutex_);
  if (info.constructorsLoaded) {
    Release(env, found);
  } else {
    info.constructors = std::move(found);
    info.constructorsLoaded = true;
  }
  return info.constructors;
}

const JniJavaBridge::Member& JniJavaBridge::Field(JNIEnv* env, ClassInfo& info,
                                                  std::string_view name) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = info.fields.find(name); it != info.fields.end()) return it->second;
  }
  const std::string what = info.name + "." + std::string(name);
  // getField throws for a missing or non-public field, which becomes a JavaError. Such failures
  // are not cached, so the next call asks Java again.
  jobject reflected = env->CallObjectMethod(info.cls, getField_, NewString(env, name));
  Check(env, what);
  const jint modifiers = env->CallIntMethod(reflected, fieldModifiers_);
  Check(env, what);
  if ((modifiers & kStaticModifier) == 0) throw JavaError(what + ": the field is not static");
  auto type = static_cast<jclass>(env->CallObjectMethod(reflected, fieldType_));
  Check(env, what);
  Member member;
  member.isStatic = true;
  member.result = TypeOf(env, type);
  member.field = env->FromReflectedField(reflected);
  std::lock_guard lock(mutex_);
  // If two threads raced, the first entry stays. A field's member has no parameters and so holds
  // no class references to give back.
  return info.fields.try_emplace(std::string(name), member).first->second;
}

// --- overloads: each argument scores how well it fits its parameter (-1: not at all); the best
// total wins, and a tie goes to the one whose parameters are all at least as specific.

int JniJavaBridge::Score(JNIEnv* env, const Param& param, const JavaValue& arg) const {
  const bool reference = param.type == Type::String || param.type == Type::Object;
  // Null fits a reference parameter only, with the lowest score, so the other arguments weigh more
  // in the choice.
  if (arg.isNull()) return reference ? 1 : -1;
  if (arg.isBool()) return param.type == Type::Boolean ? 3 : -1;
  if (arg.isInt()) {
    // An exact int beats the widenings, as in Java: given 3, f(long) scores 2 and f(double) scores
    // 1. Narrower types, char and Object are refused, as the bridge neither narrows nor boxes an
    // int.
    switch (param.type) {
      case Type::Int:
        return 3;
      case Type::Long:
        return 2;
      case Type::Float:
      case Type::Double:
        return 1;
      default:
        return -1;
    }
  }
  if (arg.isFloat()) return param.type == Type::Float ? 3 : param.type == Type::Double ? 2 : -1;
  if (arg.isString()) {
    // A String parameter wins over a wider one such as CharSequence or Object, which scores 2.
    if (param.type == Type::String) return 3;
    return param.type == Type::Object && env->IsAssignableFrom(stringClass_, param.cls) ? 2 : -1;
  }
  if (!reference) return -1;
  // The object's runtime class is tested, not a declared one, so a handle fits any superclass or
  // interface of the actual object.
  return env->IsInstanceOf(Unwrap(arg.asObject()), param.cls) ? 2 : -1;
}

bool JniJavaBridge::AtLeastAsSpecific(JNIEnv* env, const Member& a, const Member& b) const {
  // Orders the numeric kinds from narrow to wide, following Java's widening. -1 marks kinds that
  // are comparable only with themselves, such as boolean.
  auto rank = [](Type type) {
    switch (type) {
      case Type::Byte:
        return 0;
      case Type::Short:
      case Type::Char:
        return 1;
      case Type::Int:
        return 2;
      case Type::Long:
        return 3;
      case Type::Float:
        return 4;
      case Type::Double:
        return 5;
      default:
        return -1;
    }
  };
  // `a` and `b` must have the same number of parameters, which Choose makes sure of. Reference
  // parameters compare by assignability, so String is more specific than Object; a reference
  // against a primitive settles it as not comparable.
  for (size_t i = 0; i < a.params.size(); ++i) {
    const Param& pa = a.params[i];
    const Param& pb = b.params[i];
    if (pa.cls && pb.cls) {
      if (!env->IsAssignableFrom(pa.cls, pb.cls)) return false;
    } else if (pa.cls || pb.cls) {
      return false;
    } else if (pa.type != pb.type && (rank(pa.type) < 0 || rank(pa.type) > rank(pb.type))) {
      return false;
    }
  }
  return true;
}

const JniJavaBridge::Member& JniJavaBridge::Choose(JNIEnv* env,
                                                   const std::vector<Member>& candidates,
                                                   bool wantStatic, const JavaArgs& args,
                                                   const std::string& what) const {
  // Holds every candidate that shares the best total so far. The pointers lead into `candidates`,
  // which must not change meanwhile.
  std::vector<const Member*> best;
  int bestScore = -1;
  for (const Member& member : candidates) {
    if (member.isStatic != wantStatic || member.params.size() != args.size()) continue;
    int total = 0;
    // One argument that does not fit makes the total -1, which ends the loop and rules the member
    // out. With no arguments the total is 0, which still beats the starting -1.
    for (size_t i = 0; i < args.size() && total >= 0; ++i) {
      const int score = Score(env, member.params[i], args[i]);
      total = score < 0 ? -1 : total + score;
    }
    if (total < 0 || total < bestScore) continue;
    if (total > bestScore) best.clear();
    bestScore = total;
    best.push_back(&member);
  }
  if (best.empty())
    throw JavaError(what + ArgumentKinds(args) + ": no public " +
                    (wantStatic ? "static" : "instance") + " member takes these arguments");
  // Settles ties. Passing null to f(Object) and f(String) scores 1 for both, and f(String) is
  // taken because String can be assigned to Object. With f(String) and f(Integer) neither is more
  // specific, so the call fails as ambiguous.
  for (const Member* candidate : best) {
    bool mostSpecific = true;
    for (const Member* other : best)
      if (other != candidate && !AtLeastAsSpecific(env, *candidate, *other)) mostSpecific = false;
    if (mostSpecific) return *candidate;
  }
  throw JavaError(what + ArgumentKinds(args) + ": more than one overload fits");
}

// `member` must come from Choose for the same `args`, since counts and kinds are not tested again.
// New strings are local references in the caller's frame, and objects are borrowed from their
// handles, so both must stay alive until the call is made.
std::vector<jvalue> JniJavaBridge::Convert(JNIEnv* env, const Member& member,
                                           const JavaArgs& args) const {
  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    const JavaValue& arg = args[i];
    jvalue& value = values[i];
    const float number = arg.isFloat() ? arg.asFloat() : static_cast<float>(arg.asInt());
    switch (member.params[i].type) {
      case Type::Boolean:
        value.z = arg.asBool() ? JNI_TRUE : JNI_FALSE;
        break;
      case Type::Int:
        value.i = arg.asInt();
        break;
      case Type::Long:
        value.j = arg.asInt();
        break;
      case Type::Float:
        value.f = number;
        break;
      case Type::Double:
        // An int goes straight to double and not through `number`, because a float cannot hold
        // every int: 16777217 would become 16777216.
        value.d = arg.isFloat() ? static_cast<double>(arg.asFloat()) : arg.asInt();
        break;
      case Type::String:
      case Type::Object:
        value.l = arg.isString() ? NewString(env, arg.asString()) : Unwrap(arg.asObject());
        break;
      default:
        value.j = 0;  // not chosen by Score
        break;
    }
  }
  return values;
}

JavaValue JniJavaBridge::Invoke(JNIEnv* env, const Member& member, jclass cls, jobject target,
                                const JavaArgs& args, const std::string& what) {
  const std::vector<jvalue> values = Convert(env, member, args);
  const jvalue* a = values.empty() ? nullptr : values.data();
  const jmethodID id = member.method;
  const bool s = member.isStatic;
  // JNI has a separate function for each return type and calling the wrong one is undefined, hence
  // the switch on the declared type. `cls` serves static members and `target` the others.
  jvalue result{};
  switch (member.result) {
    case Type::Void:
      s ? env->CallStaticVoidMethodA(cls, id, a) : env->CallVoidMethodA(target, id, a);
      break;
    case Type::Boolean:
      result.z =
          s ? env->CallStaticBooleanMethodA(cls, id, a) : env->CallBooleanMethodA(target, id, a);
      break;
    case Type::Byte:
      result.b = s ? env->CallStaticByteMethodA(cls, id, a) : env->CallByteMethodA(target, id, a);
      break;
    case Type::Char:
      result.c = s ? env->CallStaticCharMethodA(cls, id, a) : env->CallCharMethodA(target, id, a);
      break;
    case Type::Short:
      result.s = s ? env->CallStaticShortMethodA(cls, id, a) : env->CallShortMethodA(target, id, a);
      break;
    case Type::Int:
      result.i = s ? env->CallStaticIntMethodA(cls, id, a) : env->CallIntMethodA(target, id, a);
      break;
    case Type::Long:
      result.j = s ? env->CallStaticLongMethodA(cls, id, a) : env->CallLongMethodA(target, id, a);
      break;
    case Type::Float:
      result.f = s ? env->CallStaticFloatMethodA(cls, id, a) : env->CallFloatMethodA(target, id, a);
      break;
    case Type::Double:
      result.d =
          s ? env->CallStaticDoubleMethodA(cls, id, a) : env->CallDoubleMethodA(target, id, a);
      break;
    case Type::String:
    case Type::Object:
      result.l =
          s ? env->CallStaticObjectMethodA(cls, id, a) : env->CallObjectMethodA(target, id, a);
      break;
  }
  // Must come before the result is read: after an exception the returned value has no meaning, and
  // Result makes further JNI calls.
  Check(env, what);
  return Result(env, member.result, result, what);
}

JavaValue JniJavaBridge::Result(JNIEnv* env, Type type, const jvalue& value,
                                const std::string& what) {
  // JavaValue has one integer and one floating kind, so smaller types widen: a char 'A' comes back
  // as 65. A double is narrowed to float and may lose precision.
  switch (type) {
    case Type::Void:
      return {};
    case Type::Boolean:
      return JavaValue(value.z == JNI_TRUE);
    case Type::Byte:
      return JavaValue(static_cast<int>(value.b));
    case Type::Char:
      return JavaValue(static_cast<int>(value.c));
    case Type::Short:
      return JavaValue(static_cast<int>(value.s));
    case Type::Int:
      return JavaValue(static_cast<int>(value.i));
    case Type::Long:
      // A long is not cut down silently: 2147483648 is one past the largest int and throws, while
      // 2147483647 passes. The Java method has already run by then.
      if (value.j < std::numeric_limits<int>::min() || value.j > std::numeric_limits<int>::max())
        throw JavaError(what + ": the result " + std::to_string(value.j) + " does not fit an int");
      return JavaValue(static_cast<int>(value.j));
    case Type::Float:
      return JavaValue(value.f);
    case Type::Double:
      return JavaValue(static_cast<float>(value.d));
    case Type::String:
    case Type::Object:
      if (!value.l) return {};
      // Decided by the actual object, not the declared type, so a method declared to return Object
      // or CharSequence still yields a string when it returns one.
      if (env->IsInstanceOf(value.l, stringClass_))
        return JavaValue(ReadString(env, static_cast<jstring>(value.l)));
      return JavaValue(Wrap(env, value.l));
  }
  return {};
}

// `local` must not be null. The handle records the object's runtime class name, the key under
// which ClassOf later finds its methods. Each wrap gets a new id, so two handles to one object
// compare equal only through GlobalRef::SameObject.
JavaObject JniJavaBridge::Wrap(JNIEnv* env, jobject local) {
  jclass cls = env->GetObjectClass(local);
  auto name = static_cast<jstring>(env->CallObjectMethod(cls, className_));
  Check(env, "Class.getName");
  JavaObject object{nextId_++, ReadString(env, name), nullptr};
  object.reference = std::make_shared<GlobalRef>(vm_, Global(env, local));
  env->DeleteLocalRef(name);
  env->DeleteLocalRef(cls);
  return object;
}

// --- the bridge's calls

JavaObject JniJavaBridge::NewObject(std::string_view className, const JavaArgs& args) {
  JNIEnv* env = Env();
  // Opened before any lookup and closed on return, so the converted arguments and the new object
  // live until Wrap has made its global reference.
  LocalFrame frame(env);
  const std::string what = "new " + std::string(className);
  ClassInfo& info = Class(env, className);
  const Member& constructor = Choose(env, Constructors(env, info), false, args, what);
  const std::vector<jvalue> values = Convert(env, constructor, args);
  jobject made =
      env->NewObjectA(info.cls, constructor.method, values.empty() ? nullptr : values.data());
  Check(env, what);
  return Wrap(env, made);
}

JavaValue JniJavaBridge::CallMethod(const JavaObject& target, std::string_view method,
                                    const JavaArgs& args) {
  const std::string what = JavaValue(target).ToString() + "." + std::string(method);
  // Refused here because JNI does not turn a call on a null object into a NullPointerException.
  if (!target) throw JavaError(what + ": called on null");
  jobject object = Unwrap(target);
  JNIEnv* env = Env();
  LocalFrame frame(env);
  // Looks in the object's runtime class, so public methods that a subclass adds can be called
  // without naming that class.
  ClassInfo& info = ClassOf(env, object, target.className);
  const Member& member = Choose(env, Methods(env, info, method), false, args, what);
  return Invoke(env, member, info.cls, object, args, what);
}

JavaValue JniJavaBridge::CallStatic(std::string_view className, std::string_view method,
                                    const JavaArgs& args) {
  const std::string what = std::string(className) + "." + std::string(method);
  JNIEnv* env = Env();
  LocalFrame frame(env);
  ClassInfo& info = Class(env, className);
  const Member& member = Choose(env, Methods(env, info, method), true, args, what);
  // No target is needed: Choose was asked for static members only, so Invoke takes the class
  // branch.
  return Invoke(env, member, info.cls, nullptr, args, what);
}

JavaValue JniJavaBridge::GetStaticField(std::string_view className, std::string_view field) {
  const std::string what = std::string(className) + "." + std::string(field);
  JNIEnv* env = Env();
  LocalFrame frame(env);
  ClassInfo& info = Class(env, className);
  // Only the field's id and type are cached. The value is read afresh on each call.
  const Member& member = Field(env, info, field);
  jvalue value{};
  const jfieldID id = member.field;
  switch (member.result) {
    case Type::Void:
      break;
    case Type::Boolean:
      value.z = env->GetStaticBooleanField(info.cls, id);
      break;
    case Type::Byte:
      value.b = env->GetStaticByteField(info.cls, id);
      break;
    case Type::Char:
      value.c = env->GetStaticCharField(info.cls, id);
      break;
    case Type::Short:
      value.s = env->GetStaticShortField(info.cls, id);
      break;
    case Type::Int:
      value.i = env->GetStaticIntField(info.cls, id);
      break;
    case Type::Long:
      value.j = env->GetStaticLongField(info.cls, id);
      break;
    case Type::Float:
      value.f = env->GetStaticFloatField(info.cls, id);
      break;
    case Type::Double:
      value.d = env->GetStaticDoubleField(info.cls, id);
      break;
    case Type::String:
    case Type::Object:
      value.l = env->GetStaticObjectField(info.cls, id);
      break;
  }
  Check(env, what);
  return Result(env, member.result, value, what);
}

JavaObject JniJavaBridge::CurrentActivity() {
  // A null field comes back as a null value, which asObject turns into an empty handle. A missing
  // player class or field throws instead.
  return GetStaticField(playerClass_, kCurrentActivityField).asObject();
}

void JniJavaBridge::RegisterRunnable(JNIEnv* env) {
  {
    std::lock_guard lock(mutex_);
    if (runnableClass_) return;
  }
  // The class must have a constructor taking a long, a cancel() returning boolean and a native
  // runNative(long); lacking one of them fails here, before a task is handed over.
  const ClassInfo& info = Class(env, kRunnableClass);
  jmethodID init = env->GetMethodID(info.cls, "<init>", "(J)V");
  Check(env, std::string(kRunnableClass) + "(long)");
  jmethodID cancel = env->GetMethodID(info.cls, "cancel", "()Z");
  Check(env, std::string(kRunnableClass) + ".cancel");
  JNINativeMethod native{const_cast<char*>("runNative"), const_cast<char*>("(J)V"),
                         reinterpret_cast<void*>(&RunNativeTask)};
  // Runs without the lock, so two threads may both register. They bind the same function and store
  // the same ids, so the second pass changes nothing.
  const jint registered = env->RegisterNatives(info.cls, &native, 1);
  Check(env, std::string(kRunnableClass) + ".runNative");
  if (registered != JNI_OK)
    throw JavaError(std::string(kRunnableClass) + ".runNative could not be registered");
  std::lock_guard lock(mutex_);
  // A borrowed reference, owned by the cache entry. It doubles as the "already registered" mark,
  // so it is set in the same locked block as the two ids.
  runnableClass_ = info.cls;
  runnableInit_ = init;
  runnableCancel_ = cancel;
}

void JniJavaBridge::RunOnUiThread(std::function<void()> runnable) {
  if (!runnable) return;
  // Fetched on each call, since the running activity can change. Stopping here when it is null
  // means the runnable has not been given away yet.
  const JavaObject activity = CurrentActivity();
  if (!activity)
    throw JavaError("runOnUiThread: there is no running activity (" + playerClass_ + "." +
                    std::string(kCurrentActivityField) + " is null)");
  JNIEnv* env = Env();
  LocalFrame frame(env);
  RegisterRunnable(env);
  jclass cls = nullptr;
  jmethodID init = nullptr;
  jmethodID cancel = nullptr;
  {
    std::lock_guard lock(mutex_);
    cls = runnableClass_, init = runnableInit_, cancel = runnableCancel_;
  }

  // Moved to the heap because it runs after this function has returned. Until the post succeeds
  // the unique_ptr owns it, so a failure to build the Java runnable frees it.
  auto task = std::make_unique<std::function<void()>>(std::move(runnable));
  jvalue handle;
  handle.j = static_cast<jlong>(reinterpret_cast<intptr_t>(task.get()));
  jobject wrapper = env->NewObjectA(cls, init, &handle);
  Check(env, "new " + std::string(kRunnableClass));
  try {
    // On the UI thread itself runOnUiThread runs the task at once, so by the time this returns the
    // function may already have run and been freed. `task` must not be dereferenced from here on,
    // only released.
    CallMethod(activity, "runOnUiThread", {Wrap(env, wrapper)});
  } catch (...) {
    // Normally never posted; if it was (and the failure came after), cancel() tells whether the
    // task is still ours to free or already taken by run().
    const bool stillOurs = env->CallBooleanMethod(wrapper, cancel) == JNI_TRUE;
    // The exception being handled is the one to report, so one thrown by cancel() is dropped. Left
    // pending, it would upset the next JNI call.
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (!stillOurs) (void)task.release();  // run() frees it (or, failing cancel, it leaks)
    throw;
  }
  (void)task.release();  // the Java runnable's run() frees it
}

}  // namespace engine
