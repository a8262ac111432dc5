/*
 * Names the project folder that the data records return from getResrcPath().
 */
#pragma once

#include "Scripts/Data/IConst.h"

namespace com::varnel::data {

class BResrcPath : public IConst {
 public:
  static constexpr const char* VARNEL_DATA = "_Varnel/Scripts/Data";

 protected:
  BResrcPath() = default;
};

}  // namespace com::varnel::data
