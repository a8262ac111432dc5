#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawVertex.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Camera;
class DrawContext;
class GpuTextures;
class Renderer;
class SdlWindow;
class Texture;

// The drawing service. In its Draw hook every enabled camera, from the lowest depth up, clears
// its viewport (when it clears to a colour) and draws the renderers it sees, sorted. It draws
// either into the window (add it after the SdlWindow, which clears the field first and presents
// the frame at its end) or into an offscreen picture with SDL's software renderer, which needs
// no display (headless runs, screenshots, tests). The engine runs without it: then nothing is
// drawn and nothing else changes.
//
// The portrait reference field (1080 × 1920 in shape) is fitted into the output and centred; the
// bars beside it stay black. Cameras' viewports are fractions of that field.
class RenderSystem final : public EngineSystem {
 public:
  // The picture as read back: width × height pixels, R, G, B, A, rows from the top.
  struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // (x, y) from the top left, as image viewers count; out of range gives transparent black.
    Color32 At(int x, int y) const;
  };

  // Draws into the window's renderer, inside its letterbox. The window must outlive this.
  explicit RenderSystem(SdlWindow& window);
  // Our own bound on an offscreen picture's side, pixels: 8192 × 8192 is already 256 MiB, read
  // back as much again, and the largest picture the PNG loader reads.
  static constexpr int kMaxOffscreenSide = 8192;
  struct Size {
    int width = 0;
    int height = 0;
  };
  // The largest offscreen picture: the maximum texture size SDL's software renderer states
  // (SDL_GetRendererInfo; it states none, 0), within kMaxOffscreenSide.
  static Size OffscreenLimit();
  // The same for a renderer that states `maxTextureWidth` × `maxTextureHeight` (0: no limit).
  static Size LimitFor(int maxTextureWidth, int maxTextureHeight);

  // Draws into an offscreen picture of width × height pixels. Throws std::runtime_error for a
  // size out of 1..OffscreenLimit() or when SDL cannot make the renderer.
  RenderSystem(int width, int height);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void Draw(Engine& engine) override;
  void EndFrame(Engine& engine) override;

  bool offscreen() const { return surface_ != nullptr; }
  int outputWidth() const;
  int outputHeight() const;
  // Where the field lies in the output, pixels from the top left.
  Rect field() const { return field_; }
  // The window shows the game at half its reference size or less (as of this frame's Draw):
  // pictures are uploaded at half size, and text may be kept at half size too.
  bool halfSize() const { return half_; }
  // Offscreen only: the field's colour before the cameras draw (the window has its own).
  void SetBackgroundColor(Color color) { background_ = color; }
  Color backgroundColor() const { return background_; }
  // Off: frames run without drawing anything (the UI and GUI draw through this system too), so
  // a test can reach a state quickly and switch drawing on for the picture. On by default.
  void SetDrawingEnabled(bool on) { drawing_ = on; }
  bool drawingEnabled() const { return drawing_; }

  // The output as drawn so far. For the window, call it before the frame is presented (after
  // the frame, its content is gone).
  Pixels ReadPixels() const;
  // Writes ReadPixels as a PNG file; false, with an error in the log, on failure.
  bool SavePng(const std::filesystem::path& file) const;

  // For the UI and the GUI, which draw over the world between this Draw and the end of the
  // frame: triangles with positions in screen pixels (engine.screen(), origin at the bottom
  // left), a null texture for plain colour. Nothing is clipped but the output's edges.
  void DrawScreenTriangles(const Engine& engine, const std::shared_ptr<Texture>& texture,
                           std::span<const DrawVertex> vertices, std::span<const int> indices);

  // Triangles drawn in the last frame (a measure for tests and benchmarks).
  int64_t lastFrameTriangles() const { return lastFrameTriangles_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // Textures the renderer holds a copy of (a measure for tests and benchmarks).
  size_t uploadedTextures() const;

 private:
  struct Item {
    int32_t order;
    uint64_t serial;
    const Renderer* renderer;
  };

  void UpdateField();
  void DrawCamera(const Engine& engine, const Camera& camera);

  SdlWindow* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<GpuTextures> textures_;
  std::unique_ptr<DrawContext> context_;
  Rect field_;
  Color background_ = Color(0.1f, 0.12f, 0.16f, 1.0f);  // the window's field colour
  bool drawing_ = true;
  bool half_ = false;
  std::vector<const Camera*> cameras_;  // kept between frames: drawing does not allocate
  std::vector<Item> items_;
  std::vector<DrawVertex> scratch_;
  int64_t frames_ = 0;
  int64_t lastFrameTriangles_ = 0;
};

}  // namespace engine
