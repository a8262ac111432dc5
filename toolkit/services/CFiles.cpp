/*
 * Finds the platform's data folders, looks up a folder by name, deletes the product's own files
 * and copies a text asset into the preferences. Directory walks use error codes, so a missing or
 * unreadable folder gives an empty result instead of an exception. Data paths, deletion and
 * preferences all go through ScriptEngine().
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

#include "Scripts/Data/RData.h"
#include "engine/core/Engine.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Resources.h"
#include "engine/storage/TextAsset.h"
#include "toolkit/services/C.h"
#include "toolkit/services/CDebug.h"

#if !defined(_WIN32)
#include <sys/utsname.h>
#endif

namespace DIvade {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string C::OperatingSystem() {
#if defined(_WIN32)
  return "Microsoft Windows";
#else
  utsname name{};
  if (uname(&name) != 0) return "Unix";
  return std::string(name.sysname) + " " + name.release + " " + name.version;
#endif
}

bool C::IsWindowsSystem() {
  return OperatingSystem().find("Windows") != std::string::npos;
}

std::string C::OS_APP_DATA_PATH() {
  const engine::Engine& running = ScriptEngine();
  if (IsWindowsSystem()) return engine::Folders::ApplicationData(running).string();
  return (engine::Folders::Documents(running) / "Library").string();
}

// Matches by substring, so the name "log" also finds "catalog". Directory order is unspecified, so
// with several matches a caller can't rely on which one comes back.
std::optional<std::string> C::GetPath(std::string_view path, std::string_view name) {
  std::error_code error;
  for (fs::directory_iterator it(fs::path(path), error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_directory(error)) continue;
    if (it->path().filename().string().find(name) == std::string::npos) continue;
    // The full path, also for a relative `path`.
    std::error_code absoluteError;
    const fs::path full = fs::absolute(it->path(), absoluteError);
    return (absoluteError ? it->path() : full.lexically_normal()).string();
  }
  return std::nullopt;
}

int C::DeleteProductFile() {
  // ".sav" passes the check below; an empty text, "sav", "." and ".tar.gz" do not. The size is
  // tested first because front() needs a non-empty string.
  const std::string extension = com::varnel::data::RData::Instance().fileExtension;
  // Only a plain extension: anything else could widen what is matched.
  if (extension.size() < 2 || extension.front() != '.' ||
      extension.find_first_of("/\\.", 1) != std::string::npos) {
    CDebug::Warn("Product files not deleted: '", extension, "' is not a file extension");
    return 0;
  }
  const engine::Engine& running = ScriptEngine();
  const fs::path folder = engine::Folders::PersistentData(running);
  // Case-blind: the data folder itself is named in lower case ("knucklebout").
  const std::string product = Lower(engine::Folders::ProductName(running));
  int deleted = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // symlink_status: a link is never followed, whatever it points at.
    std::error_code statusError;
    if (!fs::is_regular_file(it->symlink_status(statusError))) continue;
    const fs::path& file = it->path();
    if (file.extension().string() != extension) continue;
    // The whole path is searched, folder included, while the extension above must match in exact
    // case.
    if (Lower(file.string()).find(product) == std::string::npos) continue;
    std::error_code removeError;
    // remove returns false without an error when the file is already gone, so that case is neither
    // counted nor warned about.
    if (fs::remove(file, removeError)) {
      ++deleted;
    } else if (removeError) {
      CDebug::Warn("Cannot delete ", file.string(), ": ", removeError.message());
    }
  }
  return deleted;
}

// False means nothing was written: either a non-empty value was kept or the asset did not load.
// With checkPrefs false a stored value is overwritten.
bool C::LoadAssetDataInPrefs(std::string_view path, std::string_view key, bool checkPrefs) {
  engine::Engine& running = ScriptEngine();
  if (checkPrefs && !engine::Prefs::GetString(running, key).empty()) return false;
  std::shared_ptr<engine::TextAsset> asset =
      engine::Resources::Load<engine::TextAsset>(running, path);
  if (!asset) return false;
  engine::Prefs::SetString(running, key, asset->text());
  asset.reset();
  return true;
}

}  // namespace DIvade
