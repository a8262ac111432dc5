#pragma once

#include <string>

#include "engine/platform/Attribution.h"

namespace engine {

// The desktop's attribution: nothing is reported. Start logs that it started, for which
// application, and whether a key was configured; never the key (it is not even kept).
class DesktopAttribution final : public Attribution {
 public:
  void Initialise(const Secret& developerKey, std::string_view applicationId) override;
  void Start() override;

  bool started() const { return started_; }

 private:
  std::string applicationId_;
  bool initialised_ = false;
  bool hasKey_ = false;
  bool started_ = false;
};

}  // namespace engine
