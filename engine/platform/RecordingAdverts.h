#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Adverts.h"

namespace engine {

// Adverts for tests: counts initialisations, answers readiness as the test sets it, and keeps
// the placements shown and asked about.
class RecordingAdverts final : public Adverts {
 public:
  bool IsInitialised() const override { return initialised_; }
  void Initialise() override {
    initialised_ = true;
    ++initialiseCount_;
  }
  bool IsInterstitialReady(std::string_view placement) const override {
    queries_.emplace_back(placement);
    return ready_;
  }
  void ShowInterstitial(std::string_view placement) override { shown_.emplace_back(placement); }

  void SetReady(bool ready) { ready_ = ready; }
  // Pretends the package was initialised before (for example by an earlier scene).
  void SetInitialised(bool initialised) { initialised_ = initialised; }
  int initialiseCount() const { return initialiseCount_; }
  const std::vector<std::string>& queries() const { return queries_; }
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  bool initialised_ = false;
  bool ready_ = false;
  int initialiseCount_ = 0;
  mutable std::vector<std::string> queries_;
  std::vector<std::string> shown_;
};

}  // namespace engine
