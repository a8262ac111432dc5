#pragma once

#include <string_view>

namespace engine {

// The advertising package: interstitial adverts shown over the game. Its failures stay inside
// it; callers only ever see "not ready" and carry on.
class Adverts {
 public:
  // The placement the game asks for when a match ends.
  static constexpr std::string_view kGameOverPlacement = "game_over";

  virtual ~Adverts() = default;

  virtual bool IsInitialised() const = 0;
  // Makes the interstitial queries usable; once is enough.
  virtual void Initialise() = 0;
  // True when an interstitial for `placement` can be shown now.
  virtual bool IsInterstitialReady(std::string_view placement) const = 0;
  // Shows it over the game and returns at once.
  virtual void ShowInterstitial(std::string_view placement) = 0;
};

}  // namespace engine
