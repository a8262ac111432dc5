#pragma once

#include <string>

#include "engine/core/Component.h"

namespace DIvade {

// Marks an object kept by a Pool: the pool's name and whether the object sits in it now. The
// pool sets both; the marker has no behaviour of its own.
class PoolObject : public engine::Component {
 public:
  std::string objName;
  bool isPooled = false;

  void Fields(engine::FieldVisitor& v) override {
    v("objName", objName);
    v("isPooled", isPooled);
  }
};

}  // namespace DIvade
