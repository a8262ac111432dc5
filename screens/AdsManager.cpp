/*
 * Keeps one manager per engine in a slot that Awake fills and Instance reads, and starts the
 * adverts service when needed.
 */
#include "screens/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/PlatformServices.h"

namespace {

struct AdsManagerState {
  engine::Ref<AdsManager> Instance;
};

}  // namespace

AdsManager* AdsManager::Instance() {
  engine::Engine* current = engine::Engine::TryCurrent();
  return current ? current->PerEngine<AdsManagerState>().Instance.Get() : nullptr;
}

void AdsManager::Awake() {
  engine::Ref<AdsManager>& survivor = engine().PerEngine<AdsManagerState>().Instance;
  if (!survivor) {
    survivor = this;
    // The root is kept, so everything in this object's hierarchy survives with it.
    engine().DontDestroyOnLoad(gameObject().transform().root().gameObject());
  } else if (survivor != this) {
    engine().Destroy(gameObject());
  }
  // A duplicate gets here too, and without a PlatformServices system nothing is initialised.
  if (auto* services = engine().GetSystem<engine::PlatformServices>()) {
    engine::Adverts& adverts = services->adverts();
    if (!adverts.IsInitialised()) adverts.Initialise();
  }
}
