/*
 * Builds the two full locations of the settings file from the paths stored in the asset. With
 * std::filesystem's join, a stored path that is itself absolute replaces the root, and an empty
 * one gives the root folder.
 */
#include "Scripts/Data/EditorSettingsData.h"

#include <filesystem>

#include "engine/storage/Folders.h"
#include "toolkit/services/C.h"

namespace com::varnel::data {

namespace fs = std::filesystem;

std::string EditorSettingsData::path() const {
  return (engine::Folders::Data() / settingsPath).string();
}

std::string EditorSettingsData::osPath() const {
  return (fs::path(DIvade::C::OS_APP_DATA_PATH()) / osSettingsPath).string();
}

void EditorSettingsData::Fields(engine::FieldVisitor& v) {
  v("settingsPath", settingsPath);
  v("osSettingsPath", osSettingsPath);
}

}  // namespace com::varnel::data
