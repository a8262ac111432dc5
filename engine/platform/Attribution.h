#pragma once

#include <string_view>

#include "engine/platform/Secret.h"

namespace engine {

// The install-attribution SDK: reports installs and app starts on its own once started.
class Attribution {
 public:
  virtual ~Attribution() = default;

  // Must precede Start. `developerKey` is the account's credential and is never logged.
  virtual void Initialise(const Secret& developerKey, std::string_view applicationId) = 0;
  virtual void Start() = 0;
};

}  // namespace engine
