#pragma once

#include <string>

#include "Scripts/Data/DirectoryData.h"

namespace com::varnel::data {

// A file kept in step between the project and the system's application-data folder.
class FileData {
 public:
  std::string fileName;
  DirectoryData dirData;

  // A rooted fileName stands for itself in both.
  std::string osFile() const;
  std::string projectFile() const;
  bool isProjectFilesExist() const;
  bool isOsFileExist() const;

  void Fields(engine::FieldVisitor& v);
};

}  // namespace com::varnel::data
