#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/NullCheckedPtr.h"
#include "engine/core/Result.h"
#include "engine/storage/DataAsset.h"

namespace engine {
class Engine;
}

// The match's tuning values. One shared instance, loaded by name on first use; what the tuning
// panel writes into it lasts for the rest of the process and is never saved.
class GameConstants : public engine::DataAsset {
 public:
  static constexpr const char* TAG_PLAYER_FOOT = "FootPlayer";
  static constexpr const char* TAG_PLAYER_FINGER = "FingerPlayer";
  static constexpr const char* TAG_BULLET = "Bullet";
  static constexpr const char* TAG_COVER = "Cover";

  int32_t gameTime = 60;             // seconds of live play
  float bulletDamage = 0.25f;        // health per hit; the finger's health runs 1 → 0
  float bulletShootInterval = 0.6f;  // seconds between continuous-fire shots
  float bulletShootSpeed = 9.0f;     // impulse per unit of aim vector
  float bulletLifeTime = 2.5f;       // seconds
  bool isShootingContinuous = false;
  int32_t bulletRounds = 5;               // magazine size
  float bulletRoundReplenishTime = 1.5f;  // seconds from a refill until shooting again
  bool useSwipeForShooting = true;
  float fingerPlayerMovementSpeed = 3.3f;  // world units per second

  void Fields(engine::FieldVisitor& v) override;

  // The sane range of each number, inclusive; the tuning panel's sliders keep inside them.
  struct Range {
    const char* field;
    double low;
    double high;
  };
  static std::span<const Range> Ranges();
  static const Range* RangeOf(std::string_view field);
  // Puts every number outside its range (or not finite) back to its default, one warning each
  // naming `source`. Returns how many were reset.
  int ResetOutOfRange(const std::string& source);
  // Fails on the first number outside its range (or not finite), as "NAME = VALUE is outside
  // LOW..HIGH".
  [[nodiscard]] engine::Result<> CheckRanges();

  // The shared asset "GameConstants", or null when it cannot be loaded (tried again next call).
  // Cached per engine: two engines hold two.
  static engine::NullCheckedPtr<GameConstants> Of(engine::Engine& engine);
  // The same for the engine running on this thread (the static property scripts read).
  static engine::NullCheckedPtr<GameConstants> Instance();
};
