#pragma once

namespace com::varnel::data {

// Marker of the toolkit's constant holders.
class IConst {
 public:
  virtual ~IConst() = default;
};

}  // namespace com::varnel::data
