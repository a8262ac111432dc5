#pragma once

#include <string>

#include "Scripts/Data/BData.h"
#include "Scripts/Data/BResrcPath.h"

namespace com::varnel::data {

// Where the editor's settings file lies in the project and in the application-data folder.
class EditorSettingsData : public BData<EditorSettingsData> {
 public:
  // The game's data folder joined with the asset's settingsPath.
  std::string path() const;
  // The application-data root joined with the asset's osSettingsPath.
  std::string osPath() const;

  std::string getResrcPath() const override { return BResrcPath::VARNEL_DATA; }
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::string settingsPath;
  std::string osSettingsPath;
};

}  // namespace com::varnel::data
