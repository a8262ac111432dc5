/*
 * Stands in for a Java bridge without running any Java: it logs each call, then answers from
 * tables filled in beforehand. Calls pass through Record first, which may throw a configured
 * failure, and only then produce a result. Functions posted to the UI thread run at once or wait
 * in a queue until RunUiRunnables drains it.
 */
#include "engine/platform/RecordingJavaBridge.h"

namespace engine {

// The activity takes the first id from the counter NewObject also uses, so their handles differ.
// nextId_ must therefore be initialised before activity_.
RecordingJavaBridge::RecordingJavaBridge() : activity_{nextId_++, std::string(kActivityClass)} {}

void RecordingJavaBridge::Record(JavaCall call) {
  const bool constructor = call.kind == JavaCall::Kind::NewObject;
  const std::string member = constructor ? std::string(kConstructor) : call.member;
  // The names are copied before call is moved from, since the failure lookup still needs them. The
  // call is stored before the throw, so failed calls appear in the log too.
  const std::string className = call.className;
  calls_.push_back(std::move(call));
  if (auto it = failures_.find(Key{className, member}); it != failures_.end())
    throw JavaError(it->second);
}

JavaValue RecordingJavaBridge::Answer(const std::map<Key, JavaValue, std::less<>>& table,
                                      std::string_view className, std::string_view member) const {
  auto it = table.find(Key{std::string(className), std::string(member)});
  // With no entry the answer is a default JavaValue, so calls need no setup unless their result
  // matters. Arguments play no part in the key, so overloads share one answer.
  return it == table.end() ? JavaValue() : it->second;
}

JavaObject RecordingJavaBridge::NewObject(std::string_view className, const JavaArgs& args) {
  Record({JavaCall::Kind::NewObject, std::string(className), {}, {}, args});
  return {nextId_++, std::string(className)};
}

JavaValue RecordingJavaBridge::CallMethod(const JavaObject& target, std::string_view method,
                                          const JavaArgs& args) {
  Record({JavaCall::Kind::CallMethod, target.className, std::string(method), target, args});
  // Looked up by the class name in the handle, in the same table CallStatic uses.
  return Answer(results_, target.className, method);
}

JavaValue RecordingJavaBridge::CallStatic(std::string_view className, std::string_view method,
                                          const JavaArgs& args) {
  Record({JavaCall::Kind::CallStatic, std::string(className), std::string(method), {}, args});
  return Answer(results_, className, method);
}

JavaValue RecordingJavaBridge::GetStaticField(std::string_view className, std::string_view field) {
  Record({JavaCall::Kind::GetStaticField, std::string(className), std::string(field), {}, {}});
  return Answer(fields_, className, field);
}

void RecordingJavaBridge::RunOnUiThread(std::function<void()> runnable) {
  Record({JavaCall::Kind::RunOnUiThread, {}, {}, {}, {}});
  if (queueUi_)
    uiQueue_.push_back(std::move(runnable));
  else if (runnable)
    runnable();
}

JavaObject RecordingJavaBridge::CurrentActivity() {
  Record({JavaCall::Kind::CurrentActivity, {}, {}, {}, {}});
  return activity_;
}

void RecordingJavaBridge::SetResult(std::string className, std::string method, JavaValue result) {
  results_[Key{std::move(className), std::move(method)}] = std::move(result);
}

void RecordingJavaBridge::SetStaticField(std::string className, std::string field,
                                         JavaValue value) {
  fields_[Key{std::move(className), std::move(field)}] = std::move(value);
}

// Record looks constructors up under kConstructor, so that is the member to give for a failing
// NewObject. The entry is not used up by a throw.
void RecordingJavaBridge::FailOn(std::string className, std::string member, std::string message) {
  failures_[Key{std::move(className), std::move(member)}] = std::move(message);
}

int RecordingJavaBridge::RunUiRunnables() {
  int ran = 0;
  while (!uiQueue_.empty()) {
    // Taken off the queue before it runs, so a function that throws is not run again and one that
    // posts another can safely change the queue. While queueing is on, one function that posts a
    // second makes this return 2.
    auto runnable = std::move(uiQueue_.front());
    uiQueue_.pop_front();
    if (runnable) runnable();
    ++ran;
  }
  return ran;
}

std::vector<JavaCall> RecordingJavaBridge::CallsTo(std::string_view member) const {
  std::vector<JavaCall> out;
  for (const JavaCall& call : calls_) {
    const bool match =
        call.kind == JavaCall::Kind::NewObject ? call.className == member : call.member == member;
    if (match) out.push_back(call);
  }
  return out;
}

}  // namespace engine
