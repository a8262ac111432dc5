#pragma once

#include <vector>

#include "engine/platform/JavaBridge.h"
#include "engine/platform/JavaCall.h"

namespace engine {

// The desktop's Java bridge: there is no Java. Each call writes one warning naming the call,
// returns null (a runnable is not run) and is kept in calls() for tests.
class DesktopJavaBridge final : public JavaBridge {
 public:
  bool available() const override { return false; }

  JavaObject NewObject(std::string_view className, const JavaArgs& args = {}) override;
  JavaValue CallMethod(const JavaObject& target, std::string_view method,
                       const JavaArgs& args = {}) override;
  JavaValue CallStatic(std::string_view className, std::string_view method,
                       const JavaArgs& args = {}) override;
  JavaValue GetStaticField(std::string_view className, std::string_view field) override;
  void RunOnUiThread(std::function<void()> runnable) override;
  JavaObject CurrentActivity() override;

  const std::vector<JavaCall>& calls() const { return calls_; }

 private:
  void Unavailable(JavaCall call);

  std::vector<JavaCall> calls_;
};

}  // namespace engine
