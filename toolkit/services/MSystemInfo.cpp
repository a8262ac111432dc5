#include "toolkit/services/MSystemInfo.h"

#include "engine/core/Engine.h"

namespace DIvade {

namespace {

struct SystemInfoState {
  std::string _CountryCode;
};

}  // namespace

std::string MSystemInfo::CountryCode() {
  engine::Engine* current = engine::Engine::TryCurrent();
  if (!current) return kUnknownCountry;
  std::string& stored = current->PerEngine<SystemInfoState>()._CountryCode;
  if (stored.empty()) stored = kUnknownCountry;
  return stored;
}

}  // namespace DIvade
