#pragma once

#include <memory>

#include "engine/core/Asset.h"

namespace DIvade {

// Receives the asset of an asynchronous load out of a bundle:
//
//   auto handler = std::make_shared<BundleRequestHandler>();
//   runner.StartRoutine(loader.loadAsset<engine::TextAsset>("texts/intro", bundle, handler));
//   ... once the routine has ended: handler->as<engine::TextAsset>()
class BundleRequestHandler {
 public:
  // The loaded asset; none until the load ends, and when the bundle lacks it.
  std::shared_ptr<engine::Asset> bundleObj;

  void clear() { bundleObj = nullptr; }

  // The asset as T, or null when there is none or it is of another type.
  template <class T>
  std::shared_ptr<T> as() const {
    return std::dynamic_pointer_cast<T>(bundleObj);
  }
};

}  // namespace DIvade
