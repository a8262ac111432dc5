/*
 * Places four box colliders just outside the field, their inner faces exactly on its edges, so the
 * walls take no room from `kField`.
 */
#include "scenes/FieldBorders.h"

#include "engine/physics2d/BoxCollider2D.h"
#include "scenes/SceneBuild.h"

namespace fieldborders {

namespace {

constexpr float kThickness = 1.0f;

void Wall(engine::GameObject& parent, const char* name, engine::Vec3 at, engine::Vec2 size) {
  SceneBuild::Child(parent, name, at).AddComponent<engine::BoxCollider2D>().SetSize(size);
}

}  // namespace

void Build(engine::GameObject& parent) {
  engine::GameObject& walls = SceneBuild::Child(parent, "Walls");
  const float t = kThickness;
  const float midX = (kLeft + kRight) / 2;
  const float midY = (kBottom + kTop) / 2;
  const float width = kRight - kLeft + 2 * t;  // the side walls' corners are covered too
  const float height = kTop - kBottom + 2 * t;
  // Centres sit half a thickness outside the edge: the left wall is at -4.92 - 0.5 = -5.42 and
  // spans x -5.92 to -4.92.
  Wall(walls, "Left", {kLeft - t / 2, midY, 0}, {t, height});
  Wall(walls, "Right", {kRight + t / 2, midY, 0}, {t, height});
  Wall(walls, "Top", {midX, kTop + t / 2, 0}, {width, t});
  Wall(walls, "Bottom", {midX, kBottom - t / 2, 0}, {width, t});
}

}  // namespace fieldborders
