#pragma once

#include <memory>

#include "engine/core/FieldVisitor.h"
#include "engine/render/Sprite.h"
#include "engine/storage/ObjectTemplate.h"

// One bullet type of the catalogue.
struct BulletData {
  std::shared_ptr<engine::Sprite> sprite;             // carried, read by nothing
  std::shared_ptr<engine::ObjectTemplate> hitEffect;  // shown where a bullet of this type ends

  void Fields(engine::FieldVisitor& v) {
    v("sprite", sprite);
    v("hitEffect", hitEffect);
  }
};
