#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "toolkit/components/PoolObject.h"
#include "toolkit/services/PoolInflationType.h"

namespace DIvade {

// A pool of scene objects cloned from a template and kept inactive under a root object named
// poolName + "Pool". It starts with max(initialCount, 1) + 1 free objects, and never hands out
// its last free one, which is the pattern for new clones: when fewer than two are free it grows
// first, by one (INCREMENT) or by as many as it has made (DOUBLE). A pool made without a
// template stays empty and hands out nothing (null).
class Pool {
 public:
  Pool(std::string poolName, engine::GameObject* poolObjectTemplate, engine::Transform* rootPoolObj,
       int initialCount, PoolInflationType type);

  // A free object, now counted in use, activated when `autoActive`; null when none can be had.
  engine::GameObject* NextAvailableObject(bool autoActive);
  // Takes `po` back when it belongs to this pool (a second return only lowers the count);
  // another pool's object is refused with an error and left as it is.
  void ReturnObjectToPool(PoolObject& po);

  void AddObjectToPool(PoolObject& po);
  void populatePool(int initialCount);

  int freeCount() const { return static_cast<int>(availableObjStack.size()); }
  int inUse() const { return objectsInUse; }
  const std::string& name() const { return poolName; }
  engine::GameObject* root() const { return rootObj.Get(); }

 private:
  std::vector<engine::Ref<PoolObject>> availableObjStack;  // last in, first out
  engine::Ref<engine::GameObject> rootObj;
  PoolInflationType inflationType = PoolInflationType::INCREMENT;
  std::string poolName;
  int objectsInUse = 0;
};

}  // namespace DIvade
