#pragma once

#include <string>

#include "Scripts/Data/BData.h"
#include "Scripts/Data/BResrcPath.h"
#include "toolkit/services/DebugProperties.h"

namespace com::varnel::data {

// The eight log channels' settings (switch, line header, colour), in channel order.
class DebugData : public BData<DebugData> {
 public:
  DIvade::DebugProperties core;
  DIvade::DebugProperties gamePlay;
  DIvade::DebugProperties items;
  DIvade::DebugProperties baseMgmt;
  DIvade::DebugProperties ui;
  DIvade::DebugProperties characterMgmt;
  DIvade::DebugProperties server;
  DIvade::DebugProperties questsMgmt;

  std::string getResrcPath() const override { return BResrcPath::VARNEL_DATA; }
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace com::varnel::data
