#pragma once

namespace engine {

class Collider;

// Implemented by components told when a 3D trigger contact begins on their object (or on a
// child collider of their body). Delivered after the fixed step that found it, to every
// receiving component of the object, switched on or not.
class TriggerReceiver {
 public:
  virtual ~TriggerReceiver() = default;
  virtual void OnTriggerEnter(Collider& other) = 0;
};

}  // namespace engine
