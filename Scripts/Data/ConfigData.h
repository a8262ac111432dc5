#pragma once

#include <vector>

#include "Scripts/Data/DirectoryData.h"
#include "Scripts/Data/FileData.h"

namespace com::varnel::data {

// The files and folders of one system's configuration.
class ConfigData {
 public:
  std::vector<FileData> files;
  std::vector<DirectoryData> directories;

  void Fields(engine::FieldVisitor& v) {
    v("files", files);
    v("directories", directories);
  }
};

}  // namespace com::varnel::data
