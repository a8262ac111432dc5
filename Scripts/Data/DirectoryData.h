#pragma once

#include <string>

#include "engine/core/FieldVisitor.h"

namespace com::varnel::data {

// A folder kept in step between the project and the system's application-data folder.
class DirectoryData {
 public:
  std::string projectAssetPath;
  std::string osAppDataRoamingPath;

  // The application-data root joined with osAppDataRoamingPath.
  std::string osPath() const;
  // The game's data folder joined with projectAssetPath.
  std::string projectPath() const;
  bool isOsPathExist() const;

  void Fields(engine::FieldVisitor& v);
};

}  // namespace com::varnel::data
