#include "screens/Splash.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"

void Splash::clicked() {
  engine::Engine& e = engine();
  engine::GameObject& copy = e.Instantiate(*image, transform().parent());
  const engine::Input* input = e.GetSystem<engine::Input>();
  const engine::Vec2 pointer = input ? input->mousePosition() : engine::Vec2{};
  copy.transform().SetPosition({pointer.x, pointer.y, 0});  // screen pixels
  const int degrees = e.random().Range(0, 360);             // 0..359
  copy.transform().SetRotation(engine::Quat::Euler(0, 0, static_cast<float>(degrees)));
  copy.SetActive(true);
}

void Splash::Operations(engine::OperationTable& ops) {
  ops.Add("clicked", &Splash::clicked);
}
