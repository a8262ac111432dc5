#pragma once

#include <string>

#include "engine/core/Checked.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"

namespace DIvade {

// The toolkit's scene singleton: like the game's, but a lookup that finds nothing says so in the
// log, and a new component checks for another through the lookup (which searches).
template <class T>
class Singleton : public engine::Component {
 public:
  static engine::Checked<T> Instance() {
    if (!instance) {
      engine::Engine* e = engine::Engine::TryCurrent();
      if (e) instance = e->FindObjectOfType<T>();
    }
    if (!instance) {
      engine::Log::Error("An instance of " + FullName() +
                         " is needed in the scene, but there is none.");
    }
    return instance.Get();
  }

 protected:
  void Awake() override {
    T* found = Instance();
    if (found && found != static_cast<T*>(this)) engine().Destroy(gameObject());
  }

  static inline engine::Ref<T> instance;

 private:
  // The type's name with its namespace, dot separated ("DIvade.PopupManager").
  static std::string FullName() {
    std::string name = engine::TypeNameOf<T>();
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at))
      name.replace(at, 2, ".");
    return name;
  }
};

}  // namespace DIvade
