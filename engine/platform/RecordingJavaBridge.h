#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "engine/platform/JavaCall.h"

namespace engine {

// A Java bridge for tests: keeps every call in order and answers from a script. New objects get
// fresh ids; the activity is one fixed object of class "android.app.Activity". Methods and
// fields are scripted by class and name (an instance method by its target's class); anything
// unscripted answers null. Runnables run at once on the calling thread unless queued.
// Not thread-safe: call it from one thread.
class RecordingJavaBridge final : public JavaBridge {
 public:
  static constexpr std::string_view kActivityClass = "android.app.Activity";
  // The member name that scripts a constructor's failure.
  static constexpr std::string_view kConstructor = "<init>";

  RecordingJavaBridge();

  bool available() const override { return true; }
  JavaObject NewObject(std::string_view className, const JavaArgs& args = {}) override;
  JavaValue CallMethod(const JavaObject& target, std::string_view method,
                       const JavaArgs& args = {}) override;
  JavaValue CallStatic(std::string_view className, std::string_view method,
                       const JavaArgs& args = {}) override;
  JavaValue GetStaticField(std::string_view className, std::string_view field) override;
  void RunOnUiThread(std::function<void()> runnable) override;
  JavaObject CurrentActivity() override;

  // --- script
  void SetResult(std::string className, std::string method, JavaValue result);
  void SetStaticField(std::string className, std::string field, JavaValue value);
  // The call throws JavaError with `message` (it is still recorded).
  void FailOn(std::string className, std::string member, std::string message);
  void SetQueueUiRunnables(bool queue) { queueUi_ = queue; }
  // Runs the queued runnables in posting order; returns how many ran.
  int RunUiRunnables();
  size_t pendingUiRunnables() const { return uiQueue_.size(); }

  // --- record
  const std::vector<JavaCall>& calls() const { return calls_; }
  // The calls of one method, field or constructor class name, in order.
  std::vector<JavaCall> CallsTo(std::string_view member) const;
  const JavaObject& activity() const { return activity_; }
  void ClearCalls() { calls_.clear(); }

 private:
  using Key = std::pair<std::string, std::string>;

  void Record(JavaCall call);
  JavaValue Answer(const std::map<Key, JavaValue, std::less<>>& table, std::string_view className,
                   std::string_view member) const;

  std::vector<JavaCall> calls_;
  std::map<Key, JavaValue, std::less<>> results_;
  std::map<Key, JavaValue, std::less<>> fields_;
  std::map<Key, std::string, std::less<>> failures_;
  std::deque<std::function<void()>> uiQueue_;
  bool queueUi_ = false;
  uint64_t nextId_ = 1;
  JavaObject activity_;
};

}  // namespace engine
