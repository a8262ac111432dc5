#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/Secret.h"

namespace engine {

// Per-build values of the phone services, and the attribution key. The key is never in the
// repository: it comes from the environment variable KNUCKLEBOUT_ATTRIBUTION_KEY or, failing
// that, from "attributionKey" in platform.json in the user's config folder
// ($XDG_CONFIG_HOME/knucklebout, else ~/.config/knucklebout). Loading logs where the key came
// from, never the key.
struct PlatformConfig {
  static constexpr const char* kAttributionKeyVariable = "KNUCKLEBOUT_ATTRIBUTION_KEY";
  static constexpr const char* kSettingsFileName = "platform.json";
  static constexpr const char* kAttributionKeyField = "attributionKey";
  static constexpr const char* kApplicationId = "com.tarnwickplay.knucklebout";

  std::string applicationId = kApplicationId;
  // The game's store page, opened by the rate button.
  std::string storePageUrl =
      std::string("https://play.google.com/store/apps/details?id=") + kApplicationId;
  Secret attributionKey;
  // The longest a call waits for the Android UI thread's answer before giving up; Android
  // itself calls an app that keeps its UI thread this long "not responding".
  std::chrono::milliseconds uiThreadTimeout{5'000};

  // Looks up an environment variable; nothing when it is unset.
  using Environment = std::function<std::optional<std::string>(const char* name)>;

  // From the process environment and the default config folder.
  static PlatformConfig Load();
  // From `environment` and the settings file in `configFolder` (tests pass a temporary folder).
  static PlatformConfig Load(const Environment& environment,
                             const std::filesystem::path& configFolder);

  static std::optional<std::string> ProcessEnvironment(const char* name);
  // $XDG_CONFIG_HOME/knucklebout, else $HOME/.config/knucklebout; empty when neither is set.
  static std::filesystem::path DefaultConfigFolder(const Environment& environment);
};

}  // namespace engine
