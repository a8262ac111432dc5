/*
 * Keeps clones of a template on a stack of free objects and hands them out one at a time. The
 * constructor makes the first copy and fills the stack through populatePool; NextAvailableObject
 * pops from it, and ReturnObjectToPool pushes back through AddObjectToPool. The stack and the
 * in-use count together decide how far the pool grows, so both must change in step.
 */
#include "toolkit/services/Pool.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace DIvade {

Pool::Pool(std::string name, engine::GameObject* poolObjectTemplate, engine::Transform* rootPoolObj,
           int initialCount, PoolInflationType type) {
  if (!poolObjectTemplate) return;
  inflationType = type;
  poolName = std::move(name);
  engine::Engine& e = poolObjectTemplate->engine();
  engine::GameObject& root = e.CreateObject(poolName + "Pool");
  root.transform().SetParent(rootPoolObj, false);
  rootObj = engine::Ref<engine::GameObject>(&root);

  engine::GameObject& first = e.Instantiate(*poolObjectTemplate);
  PoolObject* po = first.GetComponent<PoolObject>();
  // Put on the first copy before any cloning, because populatePool expects every clone to carry
  // one.
  if (!po) po = &first.AddComponent<PoolObject>();
  po->objName = poolName;
  AddObjectToPool(*po);
  populatePool(std::max(initialCount, 1));
}

void Pool::AddObjectToPool(PoolObject& po) {
  engine::GameObject& object = po.gameObject();
  object.SetActive(false);
  object.name = poolName;
  availableObjStack.emplace_back(&po);
  po.isPooled = true;
  object.transform().SetParent(rootObj ? &rootObj->transform() : nullptr, false);
  object.transform().SetLocalPosition({0, 0, 0});
}

void Pool::populatePool(int initialCount) {
  for (int i = 0; i < initialCount; ++i) {
    if (availableObjStack.empty()) return;  // nothing to clone
    // The newest free object is the pattern, so each clone serves as the pattern for the next.
    PoolObject* top = availableObjStack.back().Get();
    if (!top) return;
    engine::GameObject& clone = top->gameObject().engine().Instantiate(top->gameObject());
    AddObjectToPool(*clone.GetComponent<PoolObject>());
  }
}

engine::GameObject* Pool::NextAvailableObject(bool autoActive) {
  if (availableObjStack.size() < 2) {
    switch (inflationType) {
      case PoolInflationType::INCREMENT:
        populatePool(1);
        break;
      case PoolInflationType::DOUBLE: {
        // With 1 free and 3 in use this clones 4, giving 8 in all. A count driven below zero by
        // repeated returns is taken as 0.
        const int made = static_cast<int>(availableObjStack.size()) + std::max(objectsInUse, 0);
        if (made < 1) return nullptr;
        populatePool(made);
        break;
      }
      default:
        return nullptr;
    }
  }
  while (!availableObjStack.empty()) {
    PoolObject* po = availableObjStack.back().Get();
    availableObjStack.pop_back();
    if (!po) continue;  // destroyed while pooled: not handed out
    ++objectsInUse;
    po->isPooled = false;
    if (autoActive) po->gameObject().SetActive(true);
    return &po->gameObject();
  }
  return nullptr;
}

void Pool::ReturnObjectToPool(PoolObject& po) {
  // Ownership is decided by name, so two pools sharing a name would accept each other's objects.
  if (po.objName == poolName) {
    --objectsInUse;
    if (po.isPooled) return;
    AddObjectToPool(po);
  } else {
    engine::Log::Error("Trying to add object to incorrect pool " + po.objName + " " + poolName);
  }
}

}  // namespace DIvade
