/*
 * Builds the platform settings by trying the sources of the attribution key in turn and stopping
 * at the first that still holds text after trimming. Environment lookups go through a function the
 * caller passes in, so the same path runs against the real process or a scripted one. A settings
 * file that is absent, refused or malformed never stops loading: it counts as having no key, and
 * the config comes back with an empty key and its other fields at their defaults.
 */
#include "engine/platform/PlatformConfig.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  // Blank text must leave here: with first at npos, substr below would throw. For " ab\n", first
  // is 1 and last is 2, so two characters are kept.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The key from the settings file, if the file exists and holds one. Messages name the file and
// the fault, never the file's content: a parse error's text could quote the key.
std::optional<std::string> KeyFromFile(const std::filesystem::path& path) {
  std::error_code error;
  // Having no file is an ordinary case, so it gives no warning; the error_code overload keeps a
  // failed lookup from throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return std::nullopt;

  // Mode 0640 masked with the two read bits (0044) leaves 0040 and is refused; 0600 leaves nothing
  // and goes on.
  const auto permissions = std::filesystem::status(path, error).permissions();
  using std::filesystem::perms;
  // A key others could read is no longer a secret: refused, as ssh refuses such a key file.
  if (!error && (permissions & (perms::group_read | perms::others_read)) != perms::none) {
    Log::Warning("platform settings: " + path.string() +
                 " can be read by other users, so it is not used; restrict it to its owner "
                 "(chmod 600)");
    return std::nullopt;
  }

  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  // Catches a file that would not open. An empty one passes and is turned away below, since empty
  // text does not parse as JSON.
  if (!file) {
    Log::Warning("platform settings: " + path.string() + " could not be read; ignored");
    return std::nullopt;
  }
  // The final false turns off parse exceptions, so bad JSON arrives as a discarded value.
  const nlohmann::json settings = nlohmann::json::parse(content.str(), nullptr, false);
  if (settings.is_discarded() || !settings.is_object()) {
    Log::Warning("platform settings: " + path.string() + " is not a JSON object; ignored");
    return std::nullopt;
  }
  const auto field = settings.find(PlatformConfig::kAttributionKeyField);
  if (field == settings.end()) return std::nullopt;
  if (!field->is_string()) {
    Log::Warning(std::string("platform settings: \"") + PlatformConfig::kAttributionKeyField +
                 "\" in " + path.string() + " is not a string; ignored");
    return std::nullopt;
  }
  return Trimmed(field->get<std::string>());
}

}  // namespace

std::optional<std::string> PlatformConfig::ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // Unset gives nullopt, but a variable set to nothing gives an empty string, so callers test for
  // both.
  if (!value) return std::nullopt;
  return std::string(value);
}

std::filesystem::path PlatformConfig::DefaultConfigFolder(const Environment& environment) {
  if (auto xdg = environment("XDG_CONFIG_HOME"); xdg && !xdg->empty())
    return std::filesystem::path(*xdg) / "knucklebout";
  if (auto home = environment("HOME"); home && !home->empty())
    return std::filesystem::path(*home) / ".config" / "knucklebout";
  return {};
}

PlatformConfig PlatformConfig::Load() {
  return Load(&ProcessEnvironment, DefaultConfigFolder(&ProcessEnvironment));
}

PlatformConfig PlatformConfig::Load(const Environment& environment,
                                    const std::filesystem::path& configFolder) {
  PlatformConfig config;
  // An empty folder must keep the path empty: joined with the file name it would become a relative
  // path, read from the working directory.
  const std::filesystem::path settingsPath =
      configFolder.empty() ? std::filesystem::path() : configFolder / kSettingsFileName;

  if (auto fromEnvironment = environment(kAttributionKeyVariable)) {
    std::string key = Trimmed(*fromEnvironment);
    // A blank variable counts as unset and falls through to the file.
    if (!key.empty()) {
      config.attributionKey = Secret(std::move(key));
      Log::Info(std::string("attribution key: from the environment (") + kAttributionKeyVariable +
                ")");
      return config;
    }
  }
  if (auto fromFile = KeyFromFile(settingsPath); fromFile && !fromFile->empty()) {
    config.attributionKey = Secret(std::move(*fromFile));
    Log::Info("attribution key: from " + settingsPath.string());
    return config;
  }
  Log::Info(std::string("attribution key: not configured (set ") + kAttributionKeyVariable +
            (settingsPath.empty() ? std::string()
                                  : std::string(" or \"") + kAttributionKeyField + "\" in " +
                                        settingsPath.string()) +
            ")");
  return config;
}

}  // namespace engine
