/*
 * Joins the file name to the folder paths that DirectoryData computes, and tells whether each copy
 * exists. The two checks are independent, so a caller can find one side missing.
 */
#include "Scripts/Data/FileData.h"

#include <filesystem>
#include <system_error>

namespace com::varnel::data {

namespace fs = std::filesystem;

std::string FileData::osFile() const {
  return (fs::path(dirData.osPath()) / fileName).string();
}

std::string FileData::projectFile() const {
  return (fs::path(dirData.projectPath()) / fileName).string();
}

// A folder of that name does not count, and a failed lookup gives false without throwing.
bool FileData::isProjectFilesExist() const {
  std::error_code error;
  return fs::is_regular_file(projectFile(), error);
}

bool FileData::isOsFileExist() const {
  std::error_code error;
  return fs::is_regular_file(osFile(), error);
}

void FileData::Fields(engine::FieldVisitor& v) {
  v("fileName", fileName);
  v("dirData", dirData);
}

}  // namespace com::varnel::data
