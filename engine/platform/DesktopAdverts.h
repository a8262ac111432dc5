#pragma once

#include "engine/platform/Adverts.h"

namespace engine {

// The desktop's adverts: initialising works, but no advert is ever ready.
class DesktopAdverts final : public Adverts {
 public:
  bool IsInitialised() const override { return initialised_; }
  void Initialise() override;
  bool IsInterstitialReady(std::string_view) const override { return false; }
  // Nothing to show; says so, since a caller should have asked whether one was ready.
  void ShowInterstitial(std::string_view placement) override;

 private:
  bool initialised_ = false;
};

}  // namespace engine
