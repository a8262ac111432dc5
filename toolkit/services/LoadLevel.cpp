/*
 * Turns the component's settings into one LoadScene call, made from Start when loadOnStart is set,
 * or through the operation "loadLevel".
 */
#include "toolkit/services/LoadLevel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "toolkit/services/ILoadLevel.h"

namespace DIvade {

void LoadLevel::Start() {
  if (loadOnStart) loadLevel();
}

void LoadLevel::loadLevel() {
  switch (lvlType) {
    case LevelType::Name:
      engine().SetTimeScale(1);
      engine().LoadScene(gameObject().name);
      break;
    case LevelType::Index:
      // An unset asset, or one of another type, makes the cast null, so levelIndex decides.
      if (auto* chooser = dynamic_cast<ILoadLevel*>(levelIndexObj.get()))
        engine().LoadScene(chooser->getLevelIndex(currentState));
      else
        engine().LoadScene(levelIndex);
      break;
  }
}

void LoadLevel::Fields(engine::FieldVisitor& v) {
  // The visitor works on an int copy; writing it back lets a visitor that changes the value take
  // effect.
  int type = static_cast<int>(lvlType);
  v("lvlType", type);
  lvlType = static_cast<LevelType>(type);
  v("levelIndexObj", levelIndexObj);
  v("levelIndex", levelIndex);
  v("levelName", levelName);
  v("loadOnStart", loadOnStart);
  v("currentState", currentState);
}

void LoadLevel::Operations(engine::OperationTable& ops) {
  ops.Add("loadLevel", &LoadLevel::loadLevel);
}

}  // namespace DIvade
