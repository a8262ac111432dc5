/*
 * Holds the toolkit's message text as a compile-time constant, read without an object.
 */
#pragma once

#include "Scripts/Data/IConst.h"

namespace com::varnel::data {

class BMsgs : public IConst {
 public:
  static constexpr const char* NO_INTERNET_CONNECTION = "No Internet Connection";

 protected:
  BMsgs() = default;
};

}  // namespace com::varnel::data
