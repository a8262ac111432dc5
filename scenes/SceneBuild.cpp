#include "scenes/SceneBuild.h"

#include "engine/render/SpriteLibrary.h"

namespace SceneBuild {

engine::GameObject& Child(engine::GameObject& parent, std::string name, engine::Vec3 local) {
  engine::GameObject& child = parent.engine().CreateObject(std::move(name), parent.transform());
  child.transform().SetLocalPosition(local);
  return child;
}

engine::SpriteRenderer& Picture(engine::GameObject& object, std::string_view sprite, int order,
                                engine::Color color) {
  auto& renderer = object.AddComponent<engine::SpriteRenderer>();
  renderer.SetSprite(engine::SpriteLibrary::Of(object.engine()).Load(sprite));
  renderer.sortingOrder = order;
  renderer.color = color;
  return renderer;
}

engine::Quat FlatInField() {
  // Maps +z to the object's down (−y, away from the view) and +y to its −x: the picture's +x
  // ends up along the object's forward (+z).
  return engine::Quat::LookRotation({0, -1, 0}, {-1, 0, 0});
}

}  // namespace SceneBuild
