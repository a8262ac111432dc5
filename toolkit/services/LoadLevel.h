#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/storage/DataAsset.h"
#include "toolkit/services/LevelType.h"

namespace DIvade {

// Loads a scene on request or as soon as it starts: by index (the index an ILoadLevel asset
// gives for `currentState` when one is set, else `levelIndex`), or, for LevelType::Name, by the
// name of the object that carries this component at normal speed (time scale 1). `levelName`
// is kept for scenes that set it but is not read.
class LoadLevel : public engine::Component {
 public:
  LevelType lvlType = LevelType::Index;
  std::shared_ptr<engine::DataAsset> levelIndexObj;  // used when it implements ILoadLevel
  int levelIndex = 0;
  std::string levelName;
  bool loadOnStart = false;
  std::string currentState;

  void loadLevel();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Start() override;
};

}  // namespace DIvade
