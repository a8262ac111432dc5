#pragma once

#include <string>

#include "engine/core/Asset.h"
#include "engine/core/FieldVisitor.h"

namespace engine {

// Base of the settings records stored as JSON resources:
//
//   { "type": "GameConstants", "gameTime": 60, "bulletDamage": 0.1 }
//
// "type" names the class (registered with DataAssetRegistry::Register<T>("GameConstants")); the
// other members fill the fields the class declares in Fields(). Asset fields (pictures,
// templates, other data assets) are written as the resource name of the asset.
class DataAsset : public Asset {
 public:
  virtual void Fields(FieldVisitor&) {}

  // The registered type name it was made as ("" when made in code).
  const std::string& typeName() const { return typeName_; }
  // True once the bundle it came from was unloaded together with its assets.
  bool released() const { return released_; }

 private:
  friend class DataAssetRegistry;
  std::string typeName_;
  bool released_ = false;
};

}  // namespace engine
