#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PersistentCall.h"
#include "toolkit/components/EventMethod.h"

namespace DIvade {

// Fires `objectEvent` at one chosen moment of its object's life: when the component is created,
// each time the object becomes active, or when the component first runs. Its other operations
// are there to be bound to event lists by name.
class ObjectLifeEvents : public engine::Component {
 public:
  std::vector<engine::PersistentCall> objectEvent;
  EventMethod eventMethod = EventMethod::Activated;

  // Invokes objectEvent when `invokeMethod` is the chosen moment.
  void invokeEventMethod(EventMethod invokeMethod);
  void DoNotDestroyOnLoad();
  // Both replace the current scene, at the end of the frame.
  void LoadLevel(const std::string& levelName);
  void LoadLevel(int levelIndex);
  // There is no scene editor in a built program: nothing to do.
  void ActiveInEditor(engine::GameObject* target);

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Awake() override { invokeEventMethod(EventMethod::Created); }
  void OnEnable() override { invokeEventMethod(EventMethod::Activated); }
  void Start() override { invokeEventMethod(EventMethod::Started); }

 private:
  // ActiveInEditor as a control binds it (a bound call carries no object).
  void ActiveInEditorUnbound() { ActiveInEditor(nullptr); }
};

}  // namespace DIvade
