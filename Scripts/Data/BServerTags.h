/*
 * Names the fields of a server record, so that code reading and writing them shares one spelling
 * of each key.
 */
#pragma once

#include "Scripts/Data/IConst.h"

namespace com::varnel::data {

// Keys of the server records.
class BServerTags : public IConst {
 public:
  static constexpr const char* HOST = "host";
  static constexpr const char* PORT = "port";
  static constexpr const char* NAME = "name";
  static constexpr const char* FB_ID = "fb_id";
  static constexpr const char* COUNTRY = "country";

 protected:
  BServerTags() = default;
};

}  // namespace com::varnel::data
