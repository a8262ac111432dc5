/*
 * Turns each bridge operation into a JavaCall record, which Unavailable logs and stores, and then
 * hands back a default-constructed result.
 */
#include "engine/platform/DesktopJavaBridge.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {

void DesktopJavaBridge::Unavailable(JavaCall call) {
  // The text is built before the move below, which may empty the record.
  Log::Warning("Java is not available on this platform: " + call.ToString() + " not called");
  calls_.push_back(std::move(call));
}

JavaObject DesktopJavaBridge::NewObject(std::string_view className, const JavaArgs& args) {
  Unavailable({JavaCall::Kind::NewObject, std::string(className), {}, {}, args});
  return {};
}

JavaValue DesktopJavaBridge::CallMethod(const JavaObject& target, std::string_view method,
                                        const JavaArgs& args) {
  // The caller passes no class name here, so the record takes it from the target, and keeps the
  // target as well.
  Unavailable({JavaCall::Kind::CallMethod, target.className, std::string(method), target, args});
  return {};
}

JavaValue DesktopJavaBridge::CallStatic(std::string_view className, std::string_view method,
                                        const JavaArgs& args) {
  Unavailable({JavaCall::Kind::CallStatic, std::string(className), std::string(method), {}, args});
  return {};
}

JavaValue DesktopJavaBridge::GetStaticField(std::string_view className, std::string_view field) {
  Unavailable({JavaCall::Kind::GetStaticField, std::string(className), std::string(field), {}, {}});
  return {};
}

void DesktopJavaBridge::RunOnUiThread(std::function<void()>) {
  // The runnable is dropped unrun, and the record holds only the kind of call.
  Unavailable({JavaCall::Kind::RunOnUiThread, {}, {}, {}, {}});
}

JavaObject DesktopJavaBridge::CurrentActivity() {
  Unavailable({JavaCall::Kind::CurrentActivity, {}, {}, {}, {}});
  return {};
}

}  // namespace engine
