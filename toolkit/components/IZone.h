#pragma once

namespace DIvade {

// A zone that can be put back into its first state (ExtensionMethods' ResetZone calls it).
class IZone {
 public:
  virtual ~IZone() = default;
  virtual void ResetZoneState() = 0;
};

}  // namespace DIvade
