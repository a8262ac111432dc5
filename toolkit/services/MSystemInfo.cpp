#include "toolkit/services/MSystemInfo.h"

#include <ctime>

#include "engine/core/EngineLocal.h"

namespace DIvade {

namespace {

struct SystemInfoState {
  std::string _CountryCode;
};

}  // namespace

std::string MSystemInfo::CountryCode() {
  engine::Engine* current = engine::Engine::TryCurrent();
  if (!current) return kUnknownCountry;
  std::string& stored = engine::EngineLocal<SystemInfoState>::Of(*current)._CountryCode;
  if (stored.empty()) stored = kUnknownCountry;
  return stored;
}

MSystemInfo::LocalTime MSystemInfo::CurrentTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  return LocalTime(now.time_since_epoch() + std::chrono::seconds(local.tm_gmtoff));
}

}  // namespace DIvade
