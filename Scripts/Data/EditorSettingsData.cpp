/*
 * Joins the settings file's two stored paths to their roots when asked; neither call checks that
 * the file exists.
 */
#include "Scripts/Data/EditorSettingsData.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/storage/Folders.h"
#include "toolkit/services/C.h"

namespace com::varnel::data {

namespace fs = std::filesystem;

std::string EditorSettingsData::path() const {
  // A record's property: the engine running on this thread.
  return (engine::Folders::Data(engine::Engine::Current()) / settingsPath).string();
}

std::string EditorSettingsData::osPath() const {
  // An absolute osSettingsPath would replace the root here rather than extend it, as operator/
  // does.
  return (fs::path(DIvade::C::OS_APP_DATA_PATH()) / osSettingsPath).string();
}

void EditorSettingsData::Fields(engine::FieldVisitor& v) {
  v("settingsPath", settingsPath);
  v("osSettingsPath", osSettingsPath);
}

}  // namespace com::varnel::data
