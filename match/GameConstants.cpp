/*
 * Loads the match's tuning values once per engine and keeps the numeric ones within playable
 * limits. Fields names the values, and the range checks write them out as JSON through it, then
 * look each limit up by name. CheckRanges reports a bad value, while ResetOutOfRange replaces it
 * with the default. Of runs the latter right after loading, so callers share one corrected object.
 */
#include "match/GameConstants.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/JsonFieldWriter.h"
#include "engine/core/Log.h"
#include "engine/math/FloatText.h"
#include "engine/storage/Resources.h"

// The names must match those in kRanges: the checks skip a range whose name isn't found here, so a
// rename in one place alone would leave that value unchecked.
void GameConstants::Fields(engine::FieldVisitor& v) {
  v("gameTime", gameTime);
  v("bulletDamage", bulletDamage);
  v("bulletShootInterval", bulletShootInterval);
  v("bulletShootSpeed", bulletShootSpeed);
  v("bulletLifeTime", bulletLifeTime);
  v("isShootingContinuous", isShootingContinuous);
  v("bulletRounds", bulletRounds);
  v("bulletRoundReplenishTime", bulletRoundReplenishTime);
  v("useSwipeForShooting", useSwipeForShooting);
  v("fingerPlayerMovementSpeed", fingerPlayerMovementSpeed);
}

namespace {

// A match of more than ten minutes, a magazine of more than a dozen rounds or a finger faster
// than the field is wide each second plays no real game (and some never end).
constexpr GameConstants::Range kRanges[] = {
    {"gameTime", 10, 600},
    {"bulletDamage", 0.05, 1},
    {"bulletShootInterval", 0.1, 2},
    {"bulletShootSpeed", 3, 20},
    {"bulletLifeTime", 0.5, 5},
    {"bulletRounds", 1, 12},
    {"bulletRoundReplenishTime", 0.2, 5},
    {"fingerPlayerMovementSpeed", 0.5, 10},
};

// The running engine's loaded asset.
struct CachedGameConstants {
  // Holds the ownership; Of and Instance hand out pointers that rely on this staying in place.
  std::shared_ptr<GameConstants> asset;
};

}  // namespace

std::span<const GameConstants::Range> GameConstants::Ranges() {
  return kRanges;
}

// Returns null for a field without limits, such as isShootingContinuous.
const GameConstants::Range* GameConstants::RangeOf(std::string_view field) {
  for (const Range& range : kRanges)
    if (field == range.field) return &range;
  return nullptr;
}

namespace {

// A number as the asset file would hold it: a float field in its shortest text (3.3, not
// 3.299999952316284), a whole number as it is.
std::string NumberText(const nlohmann::json& value) {
  if (value.is_number_float()) return engine::FloatToText(value.get<float>());
  return value.dump();
}

std::string RangeText(const GameConstants::Range& range) {
  return engine::FloatToText(static_cast<float>(range.low)) + ".." +
         engine::FloatToText(static_cast<float>(range.high));
}

}  // namespace

// Changes nothing and stops at the first bad value, in the order of kRanges. Both ends are
// allowed: a gameTime of 600 passes and 601 fails.
engine::Result<> GameConstants::CheckRanges() {
  engine::JsonFieldWriter writer;
  Fields(writer);
  for (const Range& range : kRanges) {
    auto it = writer.result().find(range.field);
    if (it == writer.result().end() || !it->is_number()) continue;
    const double value = it->get<double>();
    if (std::isfinite(value) && value >= range.low && value <= range.high) continue;
    return engine::Failure(std::string(range.field) + " = " + NumberText(*it) + " is outside " +
                           RangeText(range));
  }
  return {};
}

// Collects the defaults of the failing fields only, then reads them back in through Fields. A
// gameTime of 900 alone gives a patch with one entry and a return value of 1; source only labels
// the warnings.
int GameConstants::ResetOutOfRange(const std::string& source) {
  engine::JsonFieldWriter writer;
  Fields(writer);
  engine::JsonFieldWriter defaults;
  GameConstants{}.Fields(defaults);
  nlohmann::json patch = nlohmann::json::object();
  for (const Range& range : kRanges) {
    auto it = writer.result().find(range.field);
    if (it == writer.result().end() || !it->is_number()) continue;
    const double value = it->get<double>();
    if (std::isfinite(value) && value >= range.low && value <= range.high) continue;
    patch[range.field] = defaults.result().at(range.field);
    engine::Log::Warning(source + ": " + range.field + " = " + NumberText(*it) + " is outside " +
                         RangeText(range) + "; the default " + NumberText(patch[range.field]) +
                         " applies");
  }
  // With nothing out of range, the object is left untouched.
  if (patch.empty()) return 0;
  engine::JsonFieldReader reader(patch);
  Fields(reader);
  return static_cast<int>(patch.size());
}

engine::NullCheckedPtr<GameConstants> GameConstants::Of(engine::Engine& engine) {
  std::shared_ptr<GameConstants>& cache = engine.PerEngine<CachedGameConstants>().asset;
  // A failed load leaves the cache empty, so the next call tries again, and this one returns a
  // null pointer in its checked wrapper.
  if (!cache) {
    cache = engine::Resources::Load<GameConstants>(engine, "GameConstants");
    if (cache) cache->ResetOutOfRange("data asset GameConstants");
  }
  return cache.get();
}

// Depends on which engine is current at the call; code that holds an engine can use Of directly.
engine::NullCheckedPtr<GameConstants> GameConstants::Instance() {
  return Of(engine::Engine::Current());
}
