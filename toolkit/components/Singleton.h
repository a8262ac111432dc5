#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NullCheckedPtr.h"
#include "engine/core/PerEngineRef.h"
#include "engine/core/TypeName.h"

namespace DIvade {

// The two start-up steps a scene singleton can take.
enum class SingletonForm {
  // The game's: a lookup that finds nothing is silent, and a new component checks the cached
  // link as it is (a duplicate goes only if something used Instance() before it was made).
  Global,
  // The toolkit's: a lookup that finds nothing says so in the log, and a new component checks
  // for another through the lookup (which searches).
  DIvade,
};

// A scene singleton: one component of type T per scene, found by searching the loaded scenes on
// first use. The cached link is weak (after a scene load it reads as absent and the next
// Instance() searches again) and kept per engine, so two engines see two. Neither form caches a
// new component or keeps it across scene loads.
template <class T, SingletonForm form>
class SceneSingleton : public engine::Component {
 public:
  static engine::NullCheckedPtr<T> Instance() {
    if (!instance) {
      if (engine::Engine* e = engine::Engine::TryCurrent()) instance.Set(e->FindObjectOfType<T>());
    }
    if constexpr (form == SingletonForm::DIvade) {
      if (!instance) {
        engine::Log::Error("An instance of " + FullName() +
                           " is needed in the scene, but there is none.");
      }
    }
    return instance.Get();
  }

 protected:
  void Awake() override {
    T* found = form == SingletonForm::Global ? instance.Get() : Instance().get();
    if (found && found != static_cast<T*>(this)) engine().Destroy(gameObject());
  }

  static inline const engine::PerEngineRef<T, SceneSingleton> instance;

 private:
  // The type's name with its namespace, dot separated ("DIvade.PopupManager").
  static std::string FullName() {
    std::string name = engine::TypeNameOf<T>();
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at))
      name.replace(at, 2, ".");
    return name;
  }
};

// The toolkit's form, base of its services (PopupManager and the rest).
template <class T>
using Singleton = SceneSingleton<T, SingletonForm::DIvade>;

}  // namespace DIvade
