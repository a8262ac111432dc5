#pragma once

namespace com::varnel::data {

// Marker of the toolkit's data-asset records.
class IData {
 public:
  virtual ~IData() = default;
};

}  // namespace com::varnel::data
