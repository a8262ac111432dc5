#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/render/Sprite.h"

// One arena of the catalogue.
struct ArenaData {
  std::string name;                         // caption on the arena carousel
  std::shared_ptr<engine::Sprite> icon;     // picture on the arena carousel
  std::shared_ptr<engine::Sprite> arenaBG;  // the field background
  int32_t costToUnlock = 0;                 // carried, read by nothing: every arena is playable

  void Fields(engine::FieldVisitor& v) {
    v("name", name);
    v("icon", icon);
    v("arenaBG", arenaBG);
    v("costToUnlock", costToUnlock);
  }
};
