#include "toolkit/components/ObjectLifeEvents.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace DIvade {

void ObjectLifeEvents::invokeEventMethod(EventMethod invokeMethod) {
  if (invokeMethod == eventMethod) engine::InvokeAll(*this, objectEvent);
}

void ObjectLifeEvents::DoNotDestroyOnLoad() {
  engine().DontDestroyOnLoad(gameObject());
}

void ObjectLifeEvents::LoadLevel(const std::string& levelName) {
  engine().LoadScene(levelName);
}

void ObjectLifeEvents::LoadLevel(int levelIndex) {
  engine().LoadScene(levelIndex);
}

void ObjectLifeEvents::ActiveInEditor(engine::GameObject*) {}

void ObjectLifeEvents::Fields(engine::FieldVisitor& v) {
  v("objectEvent", objectEvent);
  v("eventMethod", eventMethod);
}

void ObjectLifeEvents::Operations(engine::OperationTable& ops) {
  ops.Add("DoNotDestroyOnLoad", &ObjectLifeEvents::DoNotDestroyOnLoad);
  ops.Add<ObjectLifeEvents>(
      "LoadLevel",
      static_cast<void (ObjectLifeEvents::*)(const std::string&)>(&ObjectLifeEvents::LoadLevel));
  ops.Add<ObjectLifeEvents>(
      "LoadLevel", static_cast<void (ObjectLifeEvents::*)(int)>(&ObjectLifeEvents::LoadLevel));
  ops.Add<ObjectLifeEvents>(
      "LoadLevelIndex", static_cast<void (ObjectLifeEvents::*)(int)>(&ObjectLifeEvents::LoadLevel));
  ops.Add("ActiveInEditor", &ObjectLifeEvents::ActiveInEditorUnbound);
}

}  // namespace DIvade
