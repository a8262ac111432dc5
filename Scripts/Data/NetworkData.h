#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Data/BData.h"
#include "Scripts/Data/BResrcPath.h"

namespace com::varnel::data {

// Network settings: the reachability address and the request timings (seconds).
class NetworkData : public BData<NetworkData> {
 public:
  std::string internetCheckingUrl = "https://example.com/";
  int32_t requestTimeOut = 10;
  int32_t recoveryAllowanceTime = 120;
  int32_t sendRefreshRate = 10;

  std::string getResrcPath() const override { return BResrcPath::VARNEL_DATA; }
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace com::varnel::data
