#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Routine.h"
#include "engine/gui/GuiStyle.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/render/DrawVertex.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class Texture;

// The immediate-mode GUI of one engine, for a component's OnGUI (the engine calls it twice a
// frame: engine().guiPass() 0 is the layout pass, 1 the repaint pass; drawing calls only draw in
// the repaint pass, measuring works in both):
//
//   void OnGUI() override {
//     GuiSystem& gui = GuiSystem::Of(engine());
//     gui.SetDepth(-1);                       // lower depths draw on top
//     gui.SetColor({1, 1, 1, 0.5f});          // tints what follows in this pass
//     const Vec2 size = gui.CalcSize(message, style);
//     const Rect box{20, 20, size.x, size.y};
//     gui.DrawTexture(box, background);       // stretched over the box
//     gui.Label(box, message, style);
//   }
//
// Components draw in their OnGUI during the repaint pass; the calls are recorded with the depth
// in force and drawn at the end of the frame (after both GUI passes, before the frame is shown),
// highest depth first, so lower depths lie on top; equal depths keep the order of the calls.
// Each pass starts at depth 0 with a white tint; both stay as set until changed within it.
//
// Rectangles are screen pixels with the origin at the TOP left, y down, as immediate-mode GUIs
// count (unlike the rest of the engine, whose screen origin is the bottom left).
class GuiSystem final : public EngineSystem {
 public:
  static GuiSystem& Of(Engine& engine);

  explicit GuiSystem(Engine& engine);
  ~GuiSystem() override;
  GuiSystem(const GuiSystem&) = delete;
  GuiSystem& operator=(const GuiSystem&) = delete;

  int depth();
  void SetDepth(int depth);
  Color color();
  void SetColor(Color color);
  GuiSkin& skin() { return skin_; }

  void Label(const Rect& rect, std::string_view text, const GuiStyle& style);
  void DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture);
  Vec2 CalcSize(std::string_view text, const GuiStyle& style) const;
  float CalcHeight(std::string_view text, const GuiStyle& style, float width) const;

  // Draws what the repaint pass recorded (the end-of-frame step calls it).
  void Flush();
  // Draw calls recorded in this frame's repaint pass so far, and drawn in the last flush.
  int pendingCommands() const { return static_cast<int>(commands_.size()); }
  int lastFlushCommands() const { return lastFlush_; }

 private:
  struct Command {
    int depth;
    uint32_t order;
    std::shared_ptr<Texture> texture;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t firstIndex;
    uint32_t indexCount;
  };

  // Resets depth and tint when a new pass (or frame) begins.
  void EnterPass();
  bool Repainting() const;
  void Record(const std::shared_ptr<Texture>& texture, const UiMesh& mesh);
  Routine FlushAtEndOfFrame();

  Engine& engine_;
  GuiSkin skin_;
  int depth_ = 0;
  Color color_ = Color::White();
  int64_t passFrame_ = -1;
  int pass_ = -1;
  uint32_t order_ = 0;
  std::vector<Command> commands_;
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
  UiMesh scratch_;
  int lastFlush_ = 0;
};

}  // namespace engine
