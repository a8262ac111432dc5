#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/jvm/JvmFixture.h"
#include "tests/jvm/TestJvm.h"

namespace {

using engine::JavaArgs;
using engine::JavaError;
using engine::JavaObject;
using engine::JavaValue;
using engine::LogLevel;

// Adds nothing to the fixture; the separate type gives these tests a suite name of their own.
class JniJavaBridgeTest : public jvmtest::JvmFixture {};

TEST_F(JniJavaBridgeTest, OverloadsAreChosenByTheArgumentsAsJavaWould) {
  const JavaObject probe = java->NewObject(kProbe, {"p"});
  const JavaObject intent = java->NewObject("android.content.Intent");
  struct Case {
    JavaValue argument;
    const char* chosen;
  };
  // An argument may fit several overloads, and the most specific one must win: "x" fits String,
  // CharSequence and Object, and String is chosen. An Intent is a Java object but no Probe, which
  // leaves Object.
  const std::vector<Case> cases = {
      {3, "int"},      {1.5f, "float"},  {true, "boolean"},
      {"x", "String"}, {probe, "Probe"}, {intent, "Object"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(java->CallStatic(kProbe, "kind", {c.argument}).asString(), c.chosen)
        << c.argument.ToString();

  // Widening where no exact overload exists.
  EXPECT_EQ(java->CallStatic(kProbe, "widened", {3}).asString(), "double 3.0");
  EXPECT_EQ(java->CallStatic(kProbe, "both", {2, 0.5f}).asString(), "2 0.5");
  // Null fits String, CharSequence, Object and Probe alike: Java calls that ambiguous too.
  EXPECT_THROW(java->CallStatic(kProbe, "kind", {JavaValue()}), JavaError);
  // The same null is accepted where the choice is clear, so the error above comes from the
  // ambiguity and not from passing null.
  EXPECT_TRUE(java->CallStatic(kProbe, "isNull", {JavaValue()}).asBool());
}

TEST_F(JniJavaBridgeTest, ResultsAndStaticFieldsConvertToTheirValueKinds) {
  struct Case {
    const char* what;
    // Held back as a function so that the Java call happens in the loop, next to the check that
    // names its case.
    std::function<JavaValue()> get;
    JavaValue expected;
  };
  // The inner lambda copies method and args because it runs after this call's parameters are gone.
  // Copying the bare pointer is enough, since the names are string literals.
  auto call = [&](const char* method, JavaArgs args) {
    return [this, method, args] { return java->CallStatic(kProbe, method, args); };
  };
  auto field = [&](const char* name) {
    return [this, name] { return java->GetStaticField(kProbe, name); };
  };
  // Java's numeric types arrive as int or float values. The byte made from 255 has all eight bits
  // set and reads as -1, a char arrives as its code (66, not "B"), and a long such as -5 becomes
  // an int because it fits. A void call and a null field both give the empty JavaValue.
  const std::vector<Case> cases = {
      {"long result", call("twice", {21}), 42},
      {"double result", call("half", {3}), 1.5f},
      {"byte result", call("asByte", {255}), -1},
      {"char result", call("asChar", {66}), 66},
      {"String through Object", call("asObject", {"s"}), "s"},
      {"void", call("track", {"t"}), JavaValue()},
      {"boolean field", field("flag"), true},
      {"byte field", field("tiny"), -3},
      {"char field", field("letter"), 65},
      {"short field", field("little"), 300},
      {"int field", field("count"), 7},
      {"long field", field("small"), -5},
      {"float field", field("ratio"), 0.25f},
      {"double field", field("precise"), 0.5f},
      {"String field", field("label"), "probe"},
      {"null field", field("nothing"), JavaValue()},
      {"String in an Object field", field("text"), "text behind Object"},
  };
  // The second get() is part of the failure message, so Java is called again just when the
  // comparison fails.
  for (const Case& c : cases)
    EXPECT_EQ(c.get(), c.expected) << c.what << ": " << c.get().ToString();

  // A long that does not fit an int is refused, not cut.
  EXPECT_THROW(java->GetStaticField(kProbe, "big"), JavaError);
  // The argument 1 << 30 fits an int, but doubled it is 2147483648, one more than the largest int,
  // so the refusal concerns the result.
  EXPECT_THROW(java->CallStatic(kProbe, "twice", {1 << 30}), JavaError);
}

TEST_F(JniJavaBridgeTest, TextCrossesIntactBothWays) {
  // The explicit length 10 keeps the text after the NUL, where a plain literal would end at "nul".
  // The NUL and the four-byte character matter because JNI's modified UTF-8 encodes both
  // differently from standard UTF-8.
  const std::string texts[] = {"", "plain", "Größe", std::string("nul\0inside", 10),
                               "\xF0\x9F\x98\x80 outside the basic plane"};
  for (const std::string& text : texts)
    EXPECT_EQ(java->CallStatic(kProbe, "echo", {text}).asString(), text) << text;
  // One supplementary character is two UTF-16 units on the Java side.
  EXPECT_EQ(java->CallStatic(kProbe, "length", {"\xF0\x9F\x98\x80"}).asInt(), 2);
  // Bytes that are not UTF-8 arrive as U+FFFD, one each.
  EXPECT_EQ(java->CallStatic(kProbe, "echo", {"a\xFF\xC0z"}).asString(),
            "a\xEF\xBF\xBD\xEF\xBF\xBDz");
}

TEST_F(JniJavaBridgeTest, ObjectsAreMadeCalledAndNamedByTheirRuntimeClass) {
  // Constructors are chosen by their arguments just as methods are: a String, an int and an empty
  // list each reach a different one, as the three names show.
  const JavaObject named = java->NewObject(kProbe, {"first"});
  EXPECT_EQ(named.className, kProbe);
  EXPECT_EQ(java->CallMethod(named, "getName").asString(), "first");
  EXPECT_EQ(java->CallMethod(java->NewObject(kProbe, {12}), "getName").asString(), "number 12");
  EXPECT_EQ(java->CallMethod(java->NewObject(kProbe), "getName").asString(), "unnamed");

  const JavaObject child = java->CallMethod(named, "child", {"+"}).asObject();
  ASSERT_TRUE(child);
  EXPECT_NE(child.id, named.id);
  EXPECT_EQ(java->CallMethod(child, "getName").asString(), "first+");
  // The child came back as a method result, yet it selects the Probe overload, so a returned
  // handle carries the object's own class and not merely Object.
  EXPECT_EQ(java->CallStatic(kProbe, "kind", {child}).asString(), "Probe");

  // Two handles to one Java object are equal; two objects, or an object and null, are not.
  const JavaObject first = java->CurrentActivity();
  const JavaObject second = java->CurrentActivity();
  // Every handle has its own id, even for one Java object, so ids cannot decide whether two
  // handles mean the same object; the comparison below has to.
  EXPECT_NE(first.id, second.id);
  EXPECT_TRUE(first == second);
  EXPECT_FALSE(named == child);
  EXPECT_FALSE(named == JavaObject{});
}

TEST_F(JniJavaBridgeTest, FailuresBecomeJavaErrorsWithTheJavaTextAndLeaveNothingPending) {
  struct Case {
    const char* what;
    std::function<void()> call;
    // Looked for anywhere in the error text, so the wording around it is free to differ.
    const char* fragment;
  };
  // The cases cover exceptions thrown in Java, lookups that find nothing usable, and handles that
  // cannot be called on. The last handle is built by hand with id 5: a real class name does not
  // make it an object this bridge handed out.
  const std::vector<Case> cases = {
      {"Java exception", [&] { java->CallStatic(kProbe, "fail", {"the probe gave up"}); },
       "java.lang.IllegalStateException: the probe gave up"},
      {"missing class", [&] { java->NewObject("com.varnel.Missing"); },
       "java.lang.ClassNotFoundException: com.varnel.Missing"},
      {"missing method", [&] { java->CallStatic(kProbe, "noSuchMethod"); },
       "no public static member"},
      {"instance method called as static", [&] { java->CallStatic(kProbe, "getName"); },
       "no public static member"},
      {"wrong argument kinds", [&] { java->CallStatic(kProbe, "echo", {3}); },
       "com.varnel.testing.Probe.echo(3)"},
      {"no such constructor", [&] { java->NewObject(kProbe, {true}); }, "new com.varnel"},
      {"missing field", [&] { java->GetStaticField(kProbe, "noSuchField"); },
       "java.lang.NoSuchFieldException: noSuchField"},
      {"instance field", [&] { java->GetStaticField(kProbe, "notStatic"); }, "not static"},
      {"call on null", [&] { java->CallMethod(JavaObject(), "toString"); }, "called on null"},
      {"another bridge's handle", [&] { java->CallMethod(JavaObject(5, kProbe), "getName"); },
       "is not an object of the JNI bridge"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // This records a failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": no JavaError";
    } catch (const JavaError& error) {
      EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos)
          << c.what << ": " << error.what();
    }
    // The exception was cleared: the next call works.
    EXPECT_EQ(java->GetStaticField(kProbe, "count"), JavaValue(7)) << c.what;
  }
}

TEST_F(JniJavaBridgeTest, AThreadTheVmDoesNotKnowIsAttachedForItsCallsAndDetachedAtItsEnd) {
  const std::string mainName = ThreadName();
  std::string workerName;
  JavaObject workerThread;
  std::thread worker([&] {
    workerName = ThreadName();
    // The handle is made on the worker and used on the test's thread after the worker has ended. A
    // JNI local reference would be valid on neither count, so the handle must hold something
    // longer-lived.
    workerThread = java->CallStatic("java.lang.Thread", "currentThread").asObject();
  });
  worker.join();
  EXPECT_FALSE(workerName.empty());
  EXPECT_NE(workerName, mainName);
  ASSERT_TRUE(workerThread);
  // Asked after join because the detach is due at the thread's end; a thread still attached to the
  // VM would report itself alive.
  EXPECT_FALSE(java->CallMethod(workerThread, "isAlive").asBool())
      << "the native thread was left attached";
}

TEST_F(JniJavaBridgeTest, ManyCallsOnOneThreadKeepNoLocalReferences) {
  // A thread attached from native code never returns to Java, so every local reference a call
  // left behind would pile up; the VM's JNI checks warn past a frame's capacity (the fixture
  // fails on that).
  std::thread worker([&] {
    // JNI promises room for just 16 local references by default, so even one left behind per round
    // would pass that early in the 500 rounds. The calls cover construction, an object result, an
    // object argument and a String field.
    for (int i = 0; i < 500; ++i) {
      const JavaObject probe = java->NewObject(kProbe, {"p"});
      java->CallMethod(probe, "child", {"c"});
      java->CallStatic(kProbe, "kind", {probe});
      java->GetStaticField(kProbe, "label");
    }
  });
  worker.join();
  // Compared with the empty text, so whatever the VM printed fails the test, and the message shows
  // it.
  EXPECT_EQ(jvmtest::TestJvm::TakeOutput(), "");
}

TEST_F(JniJavaBridgeTest, AJavaObjectStaysAliveWhileAHandleToItLives) {
  JavaObject probe = java->NewObject(kProbe, {"kept"});
  java->CallStatic(kProbe, "track", {probe});
  // Two handles now share the object; clearing probe on the next line must leave it alive through
  // this one.
  JavaObject copy = probe;
  probe = {};
  EXPECT_FALSE(java->CallStatic(kProbe, "trackedCollected").asBool()) << "a copy still holds it";
  EXPECT_EQ(java->CallMethod(copy, "getName").asString(), "kept");
  // The last handle released from another thread (attached for it) frees it all the same.
  std::thread([moved = std::move(copy)]() mutable { moved = {}; }).join();
  // The join above means the release is complete before this question. The handle was moved into
  // the thread, not copied, so nothing on this side still holds the object.
  EXPECT_TRUE(java->CallStatic(kProbe, "trackedCollected").asBool());
}

TEST_F(JniJavaBridgeTest, RunOnUiThreadRunsOnTheActivitysUiThreadInPostingOrder) {
  std::vector<std::string> ran;  // written on the UI thread only, read after AwaitUi
  // Each posted function copies this pointer, which can raise the count to 4 while three of them
  // wait. A count of 1 afterwards shows that their captures were destroyed too.
  auto witness = std::make_shared<int>(0);
  for (int i = 0; i < 3; ++i)
    java->RunOnUiThread([&, i, witness] { ran.push_back(std::to_string(i) + " " + ThreadName()); });
  AwaitUi();
  EXPECT_EQ(ran, (std::vector<std::string>{"0 UI", "1 UI", "2 UI"}));
  EXPECT_EQ(witness.use_count(), 1) << "each function is freed once it has run";

  // Posting from the UI thread runs at once there.
  java->RunOnUiThread([&] {
    // Were this queued instead of run at once, "outer" would be recorded before "inner UI" and the
    // two checks below would fail.
    java->RunOnUiThread([&] { ran.push_back("inner " + ThreadName()); });
    ran.push_back("outer");
  });
  AwaitUi();
  EXPECT_EQ(ran.back(), "outer");
  EXPECT_EQ(ran[ran.size() - 2], "inner UI");
}

TEST_F(JniJavaBridgeTest, AFailingRunnableIsLoggedOnTheUiThreadWhichCarriesOn) {
  // A C++ exception thrown by the function itself; the next one starts as a Java exception and
  // reaches the function as a JavaError. Both must end in the log rather than stop the UI thread.
  java->RunOnUiThread([] { throw JavaError("the runnable broke"); });
  java->RunOnUiThread([&] { java->CallStatic(kProbe, "fail", {"from Java on the UI thread"}); });
  bool after = false;
  java->RunOnUiThread([&] { after = true; });
  AwaitUi();
  EXPECT_TRUE(after);
  EXPECT_EQ(log.Count(LogLevel::Exception, "the runnable broke"), 1);
  EXPECT_EQ(log.Count(LogLevel::Exception, "from Java on the UI thread"), 1);
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{});
}

TEST_F(JniJavaBridgeTest, WithoutARunningActivityNothingIsPostedAndTheCallerHearsWhy) {
  java->CallStatic(std::string(engine::JavaBridge::kPlayerClass), "setCurrentActivity",
                   {JavaValue()});
  EXPECT_FALSE(java->CurrentActivity());
  auto witness = std::make_shared<int>(0);
  try {
    // The function fails the test if it ever runs, and its copy of witness shows later whether it
    // was kept somewhere.
    java->RunOnUiThread([witness] { ADD_FAILURE() << "ran without an activity"; });
    ADD_FAILURE() << "no JavaError";
  } catch (const JavaError& error) {
    EXPECT_NE(std::string(error.what()).find("currentActivity is null"), std::string::npos);
  }
  // Back to 1: the refused function was destroyed and did not stay queued.
  EXPECT_EQ(witness.use_count(), 1);

  // With the activity back the next lookup finds it, so the earlier null was not remembered.
  java->CallStatic(std::string(engine::JavaBridge::kPlayerClass), "setCurrentActivity", {activity});
  const JavaObject current = java->CurrentActivity();
  ASSERT_TRUE(current);
  EXPECT_EQ(current.className, kActivityClass);
  EXPECT_EQ(java->CallMethod(current, "toString").asString(), "Activity(main)");
}

TEST_F(JniJavaBridgeTest, TheShareSheetCallsReachTheIntentWithTheRightOverloads) {
  const char* intentClass = "android.content.Intent";
  const JavaObject intent = java->NewObject(intentClass);
  java->CallMethod(intent, "setAction", {java->GetStaticField(intentClass, "ACTION_SEND")});
  java->CallMethod(intent, "putExtra", {java->GetStaticField(intentClass, "EXTRA_TEXT"), "body"});
  // The same method name with an int instead of a String; the log below tells the overloads apart
  // as "int 2" and "String \"body\"".
  java->CallMethod(intent, "putExtra", {"count", 2});
  const JavaValue chooser = java->CallStatic(intentClass, "createChooser", {intent, "Share Via"});
  ASSERT_TRUE(chooser.isObject());
  java->CallMethod(java->CurrentActivity(), "startActivity", {chooser});
  const std::string thread = " @" + ThreadName();
  // The second "new Intent()" is made inside createChooser, which wraps the first intent as an
  // extra of the chooser. Every entry ends with the test's thread name, because these calls run on
  // the caller's thread and nothing is posted.
  EXPECT_EQ(
      TakeCalls(),
      (std::vector<std::string>{
          "new Intent()" + thread, "Intent.setAction(\"android.intent.action.SEND\")" + thread,
          "Intent.putExtra(\"android.intent.extra.TEXT\", String \"body\")" + thread,
          "Intent.putExtra(\"count\", int 2)" + thread,
          "Intent.createChooser(Intent{action=android.intent.action.SEND, type=null, "
          "extras={android.intent.extra.TEXT=body, count=2}}, \"Share Via\")" +
              thread,
          "new Intent()" + thread,
          "Activity(main).startActivity(Intent{action=android.intent.action.CHOOSER, "
          "type=null, extras={android.intent.extra.INTENT=Intent{action=android.intent."
          "action.SEND, type=null, extras={android.intent.extra.TEXT=body, count=2}}, "
          "android.intent.extra.TITLE=Share Via}})" +
              thread}));
}

}  // namespace
