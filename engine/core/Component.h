#pragma once

#include <string>
#include <string_view>

#include "engine/core/ComponentType.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"
#include "engine/core/OpArg.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// Base of everything attached to a scene object. The engine calls the lifecycle hooks in this
// order: Awake, OnEnable, Start (before the first Update), FixedUpdate every physics step, Update
// and LateUpdate every frame, OnGUI in the GUI passes, OnDisable, OnDestroy.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  Engine& engine() const;
  const ComponentType& type() const { return *type_; }
  const std::string& TypeName() const { return type_->name; }

  // The behaviour switch. Switching it off calls OnDisable and stops the component's routines.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Fields of the component, for template copies, data loading and inspection.
  virtual void Fields(FieldVisitor&) {}
  // Operations callable by name (animation events, delayed calls, controls bound by name).
  virtual void Operations(OperationTable&) {}

  // Routines: started at once, run up to their first wait in the caller's frame.
  RoutineHandle StartRoutine(Routine routine) { return StartRoutine({}, std::move(routine)); }
  RoutineHandle StartRoutine(std::string_view name, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutine(std::string_view name);
  void StopAllRoutines();

  // Delayed calls of a named operation (scaled seconds). `repeatSeconds` > 0 repeats.
  void Invoke(std::string_view operation, float delaySeconds, float repeatSeconds = 0);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);
  bool IsInvoking(std::string_view operation) const;

  // Calls a named operation of this component's type now; false when the type has none. Of
  // operations sharing the name, the one taking the argument's kind is called (an int and a
  // float cross to each other; no argument: the first declared; an argument none takes: the one
  // without, if any). An argument that no operation of the name takes (a number for a string)
  // is refused with a warning naming both, and nothing is called.
  bool CallOperation(std::string_view operation, const OpArg& argument = {});

  template <class T>
  T* GetComponent() const;

 protected:
  // Called once, when the component is put on its object and before Awake: from here on its
  // object and engine are reachable (not yet in its constructor).
  virtual void Attached() {}
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Engine;
  friend class GameObject;
  friend class Scheduler;

  enum Hook : uint8_t {
    kFixedUpdate = 1,
    kUpdate = 2,
    kLateUpdate = 4,
    kOnGUI = 8,
    kAllHooks = kFixedUpdate | kUpdate | kLateUpdate | kOnGUI
  };

  // The frame hooks. Overrides may be declared in any section; the defaults are private so that
  // no override calls them: reaching one means the type has no such hook, and the frame loop
  // skips it for every component of the type from then on.
  void NoteEmptyHook(Hook hook) {
    if (type_) type_->NoteEmptyHook(hook);
  }
  virtual void FixedUpdate() { NoteEmptyHook(kFixedUpdate); }
  virtual void Update() { NoteEmptyHook(kUpdate); }
  virtual void LateUpdate() { NoteEmptyHook(kLateUpdate); }
  virtual void OnGUI() { NoteEmptyHook(kOnGUI); }

  GameObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  int32_t loopIndex_ = -1;  // place in the engine's list of enabled components
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not since
  bool started_ = false;
  bool startQueued_ = false;
  bool deferred_ = false;  // made inside a scene build or a template copy: wakes at its end
  bool destroyRequested_ = false;
  bool inLoop_ = true;  // transforms take no frame calls
  // Its routines the scheduler holds, so stopping them all looks no further than they are.
  uint32_t liveRoutines_ = 0;
};

}  // namespace engine
