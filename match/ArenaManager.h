/*
 * Puts an arena's background sprite on the renderer bound through Fields; nothing else in the
 * arena's data is used here.
 */
#pragma once

#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "match/ArenaData.h"
#include "match/Singleton.h"

// Applies an arena's background picture to the field.
class ArenaManager : public Singleton<ArenaManager> {
 public:
  engine::Ref<engine::SpriteRenderer> arenaBG;

  void SetArena(const ArenaData& arenaData) { arenaBG->SetSprite(arenaData.arenaBG); }

  void Fields(engine::FieldVisitor& v) override { v("arenaBG", arenaBG); }
};
