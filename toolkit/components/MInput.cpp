#include "toolkit/components/MInput.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace DIvade {

namespace {

// A static class: the engine running on this thread.
const engine::Engine& Running() {
  return engine::Engine::Current();
}

}  // namespace

bool MInput::IsPointerOnUI() {
  const engine::EventSystem* events = engine::EventSystem::current(Running());
  return events && events->IsPointerOverGameObject();
}

bool MInput::GetMouseButtonDown(int /*button*/) {
  if (IsPointerOnUI()) return false;
  const engine::Input* input = Running().GetSystem<engine::Input>();
  return input && input->GetMouseButtonDown(0);
}

bool MInput::GetMouseButtonUp(int /*button*/) {
  if (IsPointerOnUI()) return false;
  const engine::Input* input = Running().GetSystem<engine::Input>();
  return input && input->GetMouseButtonUp(0);
}

}  // namespace DIvade
