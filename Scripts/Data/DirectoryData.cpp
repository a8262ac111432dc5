/*
 * Joins a record's two stored paths to their roots on each call, caching nothing, so a changed
 * field takes effect at once.
 */
#include "Scripts/Data/DirectoryData.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/storage/Folders.h"
#include "toolkit/services/C.h"

namespace com::varnel::data {

namespace fs = std::filesystem;

std::string DirectoryData::osPath() const {
  return (fs::path(DIvade::C::OS_APP_DATA_PATH()) / osAppDataRoamingPath).string();
}

std::string DirectoryData::projectPath() const {
  // A record's property: the engine running on this thread.
  return (engine::Folders::Data(engine::Engine::Current()) / projectAssetPath).string();
}

bool DirectoryData::isOsPathExist() const {
  // With the error code, a missing or unreadable path gives false instead of throwing; a plain
  // file at that path gives false too.
  std::error_code error;
  return fs::is_directory(osPath(), error);
}

void DirectoryData::Fields(engine::FieldVisitor& v) {
  v("projectAssetPath", projectAssetPath);
  v("osAppDataRoamingPath", osAppDataRoamingPath);
}

}  // namespace com::varnel::data
