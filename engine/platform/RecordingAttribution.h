#pragma once

#include <string>
#include <string_view>

#include "engine/platform/Attribution.h"

namespace engine {

// Attribution for tests: keeps what it was given and counts starts. It holds the key only so a
// test can check which key was passed.
class RecordingAttribution final : public Attribution {
 public:
  void Initialise(const Secret& developerKey, std::string_view applicationId) override {
    key_ = developerKey;
    applicationId_ = std::string(applicationId);
    ++initialiseCount_;
  }
  void Start() override {
    startedAfterInitialise_ = initialiseCount_ > 0;
    ++startCount_;
  }

  const Secret& key() const { return key_; }
  const std::string& applicationId() const { return applicationId_; }
  int initialiseCount() const { return initialiseCount_; }
  int startCount() const { return startCount_; }
  // False when the last Start came before any Initialise.
  bool startedAfterInitialise() const { return startedAfterInitialise_; }

 private:
  Secret key_;
  std::string applicationId_;
  int initialiseCount_ = 0;
  int startCount_ = 0;
  bool startedAfterInitialise_ = false;
};

}  // namespace engine
