/*
 * Reads the angles once, then advances its own copy and writes that back.
 */
#include "match/Rotate.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

void Rotate::Start() {
  angle = transform().eulerAngles();
}

void Rotate::Update() {
  angle.y += kDegreesPerSecond * engine().time().deltaTime;
  transform().SetEulerAngles(angle);
}
