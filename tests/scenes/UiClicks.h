#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/PointerGestures.h"

namespace gametest {

// The object at `path` under the active root object `root` ("Canvas", "Home/Play"), or null.
inline engine::GameObject* UiObject(engine::Engine& e, std::string_view root,
                                    std::string_view path) {
  engine::GameObject* top = e.Find(root);
  if (!top) return nullptr;
  engine::Transform* t = top->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// The screen point (pixels) at the centre of a UI rectangle.
inline engine::Vec2 ScreenCentre(const engine::GameObject& object) {
  const auto* rect = object.GetComponent<engine::RectTransform>();
  if (!rect) return {};
  const auto corners = rect->GetScreenCorners();
  return (corners[0] + corners[2]) * 0.5f;
}

// A player's click on the control: press over its centre in one frame, release in the next.
inline void Click(engine::Engine& e, std::string_view root, std::string_view path) {
  engine::GameObject* object = UiObject(e, root, path);
  ASSERT_NE(object, nullptr) << root << "/" << path;
  ASSERT_TRUE(object->activeInHierarchy()) << root << "/" << path << " is hidden";
  testsupport::Press(e, ScreenCentre(*object), 1, 2);
}

}  // namespace gametest
