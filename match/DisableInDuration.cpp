/*
 * Counts the timer down by frame time and switches the object off on the first frame that brings
 * it to zero or below.
 */
#include "match/DisableInDuration.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

void DisableInDuration::Update() {
  timer -= engine().time().deltaTime;
  if (timer <= 0) gameObject().SetActive(false);
}

void DisableInDuration::Fields(engine::FieldVisitor& v) {
  v("onDuration", onDuration);
  v("timer", timer);
}
