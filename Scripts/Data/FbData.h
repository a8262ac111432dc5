#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Data/BData.h"
#include "Scripts/Data/BResrcPath.h"

namespace com::varnel::data {

// Social-login settings: the permissions asked for at login (comma-separated) and the profile
// picture refresh time (seconds).
class FbData : public BData<FbData> {
 public:
  std::string logInPermissions = "public_profile,email,user_friends";
  int32_t refreshImgTime = 15;

  std::string getResrcPath() const override { return BResrcPath::VARNEL_DATA; }
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace com::varnel::data
