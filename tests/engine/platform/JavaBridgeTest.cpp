#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/platform/DesktopJavaBridge.h"
#include "engine/platform/RecordingJavaBridge.h"

namespace {

using engine::DesktopJavaBridge;
using engine::JavaArgs;
using engine::JavaBridge;
using engine::JavaCall;
using engine::JavaError;
using engine::JavaObject;
using engine::JavaValue;
using engine::LogCapture;
using engine::LogLevel;
using engine::RecordingJavaBridge;

constexpr const char* kIntent = "android.content.Intent";

// The share sheet as the game builds it, written against the bridge interface.
void ShareThroughJava(JavaBridge& java) {
  JavaObject intent = java.NewObject(kIntent);
  // The field is read while the arguments are built, so its read is recorded ahead of the call
  // that uses it. The three field reads count towards the totals the tests expect.
  java.CallMethod(intent, "setAction", {java.GetStaticField(kIntent, "ACTION_SEND")});
  java.CallMethod(intent, "setType", {"text/plain"});
  java.CallMethod(intent, "putExtra", {java.GetStaticField(kIntent, "EXTRA_SUBJECT"), "subject"});
  java.CallMethod(intent, "putExtra", {java.GetStaticField(kIntent, "EXTRA_TEXT"), "sharebody"});
  JavaObject activity = java.CurrentActivity();
  // Whatever the bridge answers here is passed on to startActivity, which lets a test follow a
  // scripted result to its end.
  JavaValue chooser = java.CallStatic(kIntent, "createChooser", {intent, "Share Via"});
  java.CallMethod(activity, "startActivity", {chooser});
}

TEST(DesktopJavaBridgeTest, EachCallWarnsOnceNamingItAndAnswersNull) {
  LogCapture log;
  DesktopJavaBridge java;
  EXPECT_FALSE(java.available());
  bool ran = false;

  struct Case {
    // Serves twice: as the whole text of the recorded call and as a part of its warning.
    const char* expectedText;
    std::function<JavaValue()> call;
  };
  const JavaObject someObject{42, "java.lang.Object"};
  // In the expected texts strings are quoted, numbers and booleans are bare, a null is spelled
  // out, and an object is its class name, # and its id.
  const std::vector<Case> cases = {
      {"new android.content.Intent(\"a\", 3, true)",
       [&] {
         return JavaValue(java.NewObject(kIntent, {"a", 3, true}));
       }},
      {"java.lang.Object#42.toString()", [&] { return java.CallMethod(someObject, "toString"); }},
      {"android.content.Intent.createChooser(null, \"Share Via\")",
       [&] {
         return java.CallStatic(kIntent, "createChooser", {JavaValue(), "Share Via"});
       }},
      {"android.content.Intent.ACTION_SEND",
       [&] { return java.GetStaticField(kIntent, "ACTION_SEND"); }},
      {"runOnUiThread",
       [&] {
         java.RunOnUiThread([&] { ran = true; });
         return JavaValue();
       }},
      {"currentActivity", [&] { return JavaValue(java.CurrentActivity()); }},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].expectedText);
    const JavaValue result = cases[i].call();
    EXPECT_TRUE(result.isNull()) << result.ToString();
    // The log is never emptied between cases, so after case i it must hold i + 1 warnings. A call
    // that warned twice, or not at all, fails at its own case.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Java is not available"), static_cast<int>(i + 1));
    EXPECT_EQ(log.Count(LogLevel::Warning, cases[i].expectedText), 1);
    // An ASSERT, because calling back() on an empty list is undefined.
    ASSERT_EQ(java.calls().size(), i + 1);
    EXPECT_EQ(java.calls().back().ToString(), cases[i].expectedText);
  }
  EXPECT_FALSE(ran) << "there is no UI thread to run it on";
  // As many lines as calls, so nothing besides the warnings was logged.
  EXPECT_EQ(log.Lines().size(), cases.size());
}

TEST(DesktopJavaBridgeTest, TheShareSheetDoesNothingButWarnPerCall) {
  LogCapture log;
  DesktopJavaBridge java;
  ShareThroughJava(java);
  // new, three fields, setAction, setType, two extras, activity, chooser, startActivity.
  EXPECT_EQ(java.calls().size(), 11u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Java is not available"), 11);
  // Counted again without a text, to show that there are no warnings of another sort.
  EXPECT_EQ(log.Count(LogLevel::Warning), 11);
}

TEST(RecordingJavaBridgeTest, AnswersFromItsScriptAndKeepsCallsInOrder) {
  RecordingJavaBridge java;
  java.SetStaticField(kIntent, "ACTION_SEND", "android.intent.action.SEND");
  java.SetStaticField(kIntent, "EXTRA_TEXT", "android.intent.extra.TEXT");
  // The id 99 is there to be recognised when the chooser turns up again as the argument of
  // startActivity.
  java.SetResult(kIntent, "createChooser", JavaObject{99, kIntent});
  ShareThroughJava(java);

  ASSERT_EQ(java.calls().size(), 11u);
  const JavaCall& created = java.calls().front();
  EXPECT_EQ(created.kind, JavaCall::Kind::NewObject);
  EXPECT_EQ(created.className, kIntent);

  const auto setAction = java.CallsTo("setAction");
  ASSERT_EQ(setAction.size(), 1u);
  EXPECT_EQ(setAction[0].args, JavaArgs{"android.intent.action.SEND"});
  const auto extras = java.CallsTo("putExtra");
  ASSERT_EQ(extras.size(), 2u);
  // A field without a scripted value reads as null and does not throw, so the rest of the sequence
  // still runs.
  EXPECT_TRUE(extras[0].args[0].isNull()) << "EXTRA_SUBJECT was not scripted";
  EXPECT_EQ(extras[1].args, (JavaArgs{"android.intent.extra.TEXT", "sharebody"}));
  // Every instance call went to the one new intent, except startActivity.
  for (const JavaCall& call : java.calls()) {
    // Static calls, field reads and the constructor are passed over, as only instance calls have a
    // target to compare.
    if (call.kind == JavaCall::Kind::CallMethod && call.member != "startActivity") {
      EXPECT_EQ(call.target.className, kIntent) << call.ToString();
    }
  }

  const auto started = java.CallsTo("startActivity");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].target, java.activity());
  EXPECT_EQ(started[0].args, (JavaArgs{JavaObject{99, kIntent}}));
  // A class name finds the constructor call alone. The three field reads and createChooser use the
  // same class, and counting them would give five.
  EXPECT_EQ(java.CallsTo(kIntent).size(), 1u);
}

TEST(RecordingJavaBridgeTest, ScriptedFailuresThrowAndRunnablesCanBeQueued) {
  RecordingJavaBridge java;
  java.FailOn("com.example.Util", "getInstance", "class not found");
  // A constructor has no member name of its own, so kConstructor is used in its place when
  // scripting a failure.
  java.FailOn(kIntent, std::string(RecordingJavaBridge::kConstructor), "no constructor");
  EXPECT_THROW(java.CallStatic("com.example.Util", "getInstance"), JavaError);
  EXPECT_THROW(java.NewObject(kIntent), JavaError);
  EXPECT_EQ(java.calls().size(), 2u) << "failed calls are still recorded";

  std::vector<int> order;
  java.RunOnUiThread([&] { order.push_back(0); });
  EXPECT_EQ(order, std::vector<int>{0}) << "not queued: runs at once";

  // From here on runnables wait until RunUiRunnables is called; the one that ran before is not
  // affected.
  java.SetQueueUiRunnables(true);
  java.RunOnUiThread([&] { order.push_back(1); });
  java.RunOnUiThread([&] { order.push_back(2); });
  EXPECT_EQ(order.size(), 1u);
  EXPECT_EQ(java.pendingUiRunnables(), 2u);
  // Runs what is waiting in the order it was queued, returns how many ran and leaves the queue
  // empty, which is why the second call returns 0.
  EXPECT_EQ(java.RunUiRunnables(), 2);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(java.RunUiRunnables(), 0);
}

// In C++ a const char* converts to bool in preference to std::string, so a value type needs to
// take literals explicitly or "false" would become true.
TEST(JavaValueTest, ReadsAsItsOwnKindOnly) {
  struct Case {
    JavaValue value;
    const char* text;
    bool isNull;
  };
  // An object made with no id or class counts as null. The f after a float and the quotes around a
  // string keep the printed kinds apart.
  const Case cases[] = {
      {JavaValue(), "null", true},
      {JavaValue(JavaObject{}), "null", true},
      {JavaValue(true), "true", false},
      {JavaValue(-7), "-7", false},
      {JavaValue(0.25f), "0.25f", false},
      {JavaValue("text/plain"), "\"text/plain\"", false},
      {JavaValue(JavaObject{3, kIntent}), "android.content.Intent#3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.ToString(), c.text);
    EXPECT_EQ(c.value.isNull(), c.isNull);
  }
  // A string literal is a string, not a boolean.
  EXPECT_TRUE(JavaValue("false").isString());
  // Asking for another kind neither converts nor throws; it gives that kind's empty value. So "1"
  // is not true, 5 reads as an empty string and "5" reads as 0.
  EXPECT_FALSE(JavaValue("1").asBool());
  EXPECT_EQ(JavaValue(5).asString(), "");
  EXPECT_EQ(JavaValue("5").asInt(), 0);
  // A float is neither an int nor the other way round.
  EXPECT_EQ(JavaValue(2.5f).asInt(), 0);
  EXPECT_EQ(JavaValue(2).asFloat(), 0.0f);
  // Equality does not convert either; cutting 2.5 down to an int would have made the two equal.
  EXPECT_FALSE(JavaValue(2.5f) == JavaValue(2));
}

}  // namespace
