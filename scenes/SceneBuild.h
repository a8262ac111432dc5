#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/render/SpriteRenderer.h"

// Small helpers the scene builders share: a child object, a picture on it.
namespace SceneBuild {

engine::GameObject& Child(engine::GameObject& parent, std::string name, engine::Vec3 local = {});

// A picture renderer showing the named sprite (assets/sprites); `order` sorts it.
engine::SpriteRenderer& Picture(engine::GameObject& object, std::string_view sprite, int order = 0,
                                engine::Color color = engine::Color::White());

// The local turn that lays a picture flat under an object whose forward axis lies in the field
// and whose up axis is the view axis: the picture's +x points along the object's forward.
engine::Quat FlatInField();

}  // namespace SceneBuild
