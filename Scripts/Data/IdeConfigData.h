#pragma once

#include <string>

#include "Scripts/Data/BData.h"
#include "Scripts/Data/BResrcPath.h"
#include "Scripts/Data/ConfigData.h"

namespace com::varnel::data {

// The IDE's configuration files, one set per desktop system.
class IdeConfigData : public BData<IdeConfigData> {
 public:
  ConfigData windowData;
  ConfigData macData;

  // windowData on Windows, macData everywhere else.
  const ConfigData& config() const;

  std::string getResrcPath() const override { return BResrcPath::VARNEL_DATA; }
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace com::varnel::data
