#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/anim/AnimatedAppearance.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteDrawMode : int32_t {
  Simple,  // the sprite at its own size
  Tiled,   // the sprite repeated over `size`, from the area's bottom-left corner
};

// Draws a sprite through its object's full world placement: position, rotation (a 3D turn
// shows as the picture projected on the view plane) and scale. Colour (with alpha) multiplies
// the picture; the first material's colour multiplies it too, and its main texture, when set,
// replaces the picture. Flipping mirrors the picture about its object's origin.
class SpriteRenderer final : public Renderer, public AnimatedAppearance {
 public:
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  // In Simple mode the drawn size follows the sprite.
  void SetSprite(std::shared_ptr<Sprite> sprite);

  SpriteDrawMode drawMode() const { return drawMode_; }
  void SetDrawMode(SpriteDrawMode mode) { drawMode_ = mode; }
  // The drawn size in the object's units, before its scale. Tiled mode draws this area (a
  // height of 0 draws nothing); Simple mode draws the sprite's own size whatever is set here.
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size) { size_ = size; }

  // The world box of the drawn area; a point at the object's position without a sprite.
  Bounds bounds() const override;

  // Animation's view: colour, visibility (the component's switch) and picture (by name, loaded
  // through SpriteLibrary).
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  bool IsVisible() const override { return enabled(); }
  void SetVisible(bool visible) override { SetEnabled(visible); }
  std::string GetPicture() const override { return sprite_ ? sprite_->name : std::string(); }
  void SetPicture(const std::string& name) override;

  void Fields(FieldVisitor& v) override;

 private:
  void Submit(DrawContext& context) const override;
  // The drawn area in the object's space before and after the flips; empty without a sprite.
  Rect UnflippedArea() const;
  Rect DrawnArea() const;

  std::shared_ptr<Sprite> sprite_;
  SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
  Vec2 size_;
};

}  // namespace engine
