#include "toolkit/services/ToggleResources.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/ObjectTemplate.h"
#include "engine/storage/Resources.h"

namespace DIvade {

void ToggleResources::OnEnable() {
  StartRoutine(loadResources());
}

engine::Routine ToggleResources::loadResources() {
  for (const std::string& path : resourcePaths) {
    auto found = engine::Resources::LoadTemplate(engine(), path);
    engine::GameObject* master = found ? found->master(engine()) : nullptr;
    if (master) {
      loadedObjs.emplace_back(&engine().Instantiate(*master));
    } else {
      engine::Log::Warning("Loading Object through resource path fails.  " + path);
    }
  }
  co_await engine::NextFrame{};
}

void ToggleResources::OnDisable() {
  for (engine::Ref<engine::GameObject>& link : loadedObjs)
    if (engine::GameObject* object = link.Get()) engine().Destroy(*object);
  loadedObjs.clear();
  engine::Resources::UnloadUnusedAssets(engine());
}

void ToggleResources::Fields(engine::FieldVisitor& v) {
  v("resourcePaths", resourcePaths);
}

}  // namespace DIvade
