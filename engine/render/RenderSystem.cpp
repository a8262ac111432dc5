/*
 * Draws the view of each active camera, and screen overlays on top, through one SDL renderer: the
 * window's, or a software one over a surface owned here. Draw refreshes field_, the letterboxed
 * area in output pixels that all later mapping relies on, then lets DrawCamera collect the sorted
 * renderers' triangles in the shared DrawContext. DrawScreenTriangles maps overlays with the same
 * field_, so it belongs after Draw. EndFrame comes last, as it takes the triangle count that Draw
 * had reset.
 */
#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/GpuTextures.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Copies of textures nobody holds any more, or not drawn since the time before, are dropped this
// often, in frames (5 s at 60 frames a second): the renderer keeps what is on screen.
constexpr int64_t kPurgeInterval = 300;

// Ignores the colour's own alpha: backgrounds are filled opaque.
void SetDrawColor(SDL_Renderer* renderer, Color color) {
  const Color32 c(color);
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
}

}  // namespace

// Outside the picture the answer is transparent black, so callers may probe past the edges. In a
// picture 10 wide, (3, 2) is pixel 23, at byte 92.
Color32 RenderSystem::Pixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color32(0, 0, 0, 0);
  const uint8_t* p =
      rgba.data() +
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return Color32(p[0], p[1], p[2], p[3]);
}

// The window keeps its renderer: no surface is made here, so the destructor leaves renderer_
// alone.
RenderSystem::RenderSystem(SdlWindow& window) : window_(&window), renderer_(window.renderer()) {
  textures_ = std::make_unique<GpuTextures>(renderer_, false);
  context_ = std::make_unique<DrawContext>(renderer_, *textures_);
  UpdateField();
}

// A side stated as 0 means the renderer names no limit, and kMaxOffscreenSide applies; a larger
// stated limit is cut down to it too.
RenderSystem::Size RenderSystem::LimitFor(int maxTextureWidth, int maxTextureHeight) {
  const auto side = [](int stated) {
    return stated > 0 ? std::min(stated, kMaxOffscreenSide) : kMaxOffscreenSide;
  };
  return {side(maxTextureWidth), side(maxTextureHeight)};
}

RenderSystem::Size RenderSystem::OffscreenLimit() {
  // Asked of a software renderer like the picture's own, on a surface of one pixel.
  SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = probe ? SDL_CreateSoftwareRenderer(probe) : nullptr;
  SDL_RendererInfo info{};
  const bool known = renderer && SDL_GetRendererInfo(renderer, &info) == 0;
  // The renderer draws on the surface, so it goes first. If either could not be made, the limit
  // falls back to kMaxOffscreenSide.
  if (renderer) SDL_DestroyRenderer(renderer);
  if (probe) SDL_FreeSurface(probe);
  return known ? LimitFor(info.max_texture_width, info.max_texture_height) : LimitFor(0, 0);
}

RenderSystem::RenderSystem(int width, int height) {
  const Size limit = OffscreenLimit();
  if (width < 1 || height < 1 || width > limit.width || height > limit.height)
    throw std::runtime_error("offscreen picture of " + std::to_string(width) + "x" +
                             std::to_string(height) + " refused: at most " +
                             std::to_string(limit.width) + "x" + std::to_string(limit.height) +
                             " pixels");
  // The format SDL's software renderer blends into fastest; ReadPixels converts.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_)
    throw std::runtime_error(std::string("cannot make the offscreen picture: ") + SDL_GetError());
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    // Copied before the next SDL call, which may change the error text. The surface is freed by
    // hand because a constructor that throws gets no destructor call.
    std::string reason = SDL_GetError();
    SDL_FreeSurface(surface_);
    throw std::runtime_error("cannot make the offscreen renderer: " + reason);
  }
  textures_ = std::make_unique<GpuTextures>(renderer_, true);
  context_ = std::make_unique<DrawContext>(renderer_, *textures_);
  UpdateField();
}

// The order matters: the context refers to the textures, the textures must be destroyed while
// their renderer lives, and the renderer draws on the surface.
RenderSystem::~RenderSystem() {
  context_.reset();
  textures_.reset();
  if (surface_) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
}

int RenderSystem::outputWidth() const {
  int w = 0;
  SDL_GetRendererOutputSize(renderer_, &w, nullptr);
  return w;
}

int RenderSystem::outputHeight() const {
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, nullptr, &h);
  return h;
}

void RenderSystem::UpdateField() {
  const SdlWindow::Viewport v =
      window_ ? window_->letterbox() : SdlWindow::FitLetterbox(surface_->w, surface_->h);
  field_ = Rect(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.width),
                static_cast<float>(v.height));
}

void RenderSystem::Draw(Engine& engine) {
  if (!drawing_) return;
  ++frames_;
  UpdateField();
  // The window's pictures at the size they are seen: half, once the field is half the reference.
  half_ = window_ && field_.height * 2 <= static_cast<float>(engine.screen().height);
  // With a screen height of 1080, a field 540 pixels high turns this on and one of 541 does not.
  // Calling it every frame costs nothing while the value stays, but a change drops every uploaded
  // copy.
  if (window_) textures_->SetHalfSize(half_);
  context_->ResetTriangleCount();
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (offscreen()) {
    // As the window does: black bars, the field in its colour.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SetDrawColor(renderer_, background_);
    const SDL_Rect rect{static_cast<int>(field_.x), static_cast<int>(field_.y),
                        static_cast<int>(field_.width), static_cast<int>(field_.height)};
    SDL_RenderFillRect(renderer_, &rect);
  }
  if (field_.width <= 0 || field_.height <= 0) return;

  cameras_.clear();
  for (const Camera* camera : Camera::registry(engine))
    if (camera->isActiveAndEnabled()) cameras_.push_back(camera);
  // Higher depth is drawn later, so on top. The creation serial breaks ties: std::sort is not
  // stable, and equal cameras could otherwise swap places between frames.
  std::sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->creationSerial() < b->creationSerial();
  });
  for (const Camera* camera : cameras_) DrawCamera(engine, *camera);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void RenderSystem::DrawCamera(const Engine& engine, const Camera& camera) {
  const float halfHeight = camera.orthographicSize;
  const float halfWidth = camera.orthographicHalfWidth();
  // Both are divisors further down; the negated tests also turn away NaN.
  if (!(halfHeight > 0) || !(halfWidth > 0)) return;

  // The camera's part of the field, clipped to the field, in output pixels (y down).
  const Rect r = camera.rect;
  // Clamped for the clip only. The scale below uses the full rectangle, so a camera reaching
  // outside the field is cut off, not squeezed: x −0.5 and width 1 on a field 1000 wide at 0 show
  // pixels 0 to 500, with the view's centre at pixel 0.
  const float x0 = Clamp01(r.xMin()), x1 = Clamp01(r.xMax());
  const float y0 = Clamp01(r.yMin()), y1 = Clamp01(r.yMax());
  // Rounds edges, not widths, so cameras that meet at 0.5 of a field 1001 wide both use pixel 501
  // and leave neither gap nor overlap.
  const int left = static_cast<int>(std::lround(field_.x + x0 * field_.width));
  const int right = static_cast<int>(std::lround(field_.x + x1 * field_.width));
  // The camera's rectangle counts y upwards, so its upper edge y1 gives the top in pixels.
  const int top = static_cast<int>(std::lround(field_.y + (1 - y1) * field_.height));
  const int bottom = static_cast<int>(std::lround(field_.y + (1 - y0) * field_.height));
  if (right <= left || bottom <= top) return;
  const SDL_Rect clip{left, top, right - left, bottom - top};
  SDL_RenderSetClipRect(renderer_, &clip);
  if (camera.clearFlags == CameraClear::SolidColor) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SetDrawColor(renderer_, camera.backgroundColor);
    SDL_RenderFillRect(renderer_, &clip);
  }
  // SDL uses this mode for triangles without a texture; uploaded textures carry their own.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  // Camera space (x right, y up) to output pixels (x right, y down).
  const float scaleX = field_.width * r.width / (2 * halfWidth);
  // For a field 1080 high at y 0, a full rectangle and orthographicSize 5 this is 108 pixels a
  // unit: camera y 0 lands on row 540 and y 5 on row 0.
  const float scaleY = field_.height * r.height / (2 * halfHeight);
  Mat4 toPixels = Mat4::Identity();
  toPixels.at(0, 0) = scaleX;
  toPixels.at(0, 3) = field_.x + field_.width * (r.x + r.width * 0.5f);
  toPixels.at(1, 1) = -scaleY;
  toPixels.at(1, 3) = field_.y + field_.height * (1 - r.y - r.height * 0.5f);
  // The product applies the camera matrix first, then the scaling to pixels. The vertical scale
  // serves as pixels per unit, so sizes computed from it follow the camera's height.
  context_->BeginView(camera, toPixels * camera.worldToCameraMatrix(), scaleY, camera.viewVolume());

  items_.clear();
  for (const Renderer* renderer : Renderer::registry(engine)) {
    const GameObject& object = renderer->gameObject();
    if (!renderer->isActiveAndEnabled() || !camera.DrawsLayer(object.layer())) continue;
    items_.push_back({renderer->sortingOrder, renderer->creationSerial(), renderer});
  }
  // Later items cover earlier ones. Equal sorting orders fall back to creation order, which keeps
  // overlapping pictures from flickering.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.serial < b.serial;
  });
  for (const Item& item : items_) item.renderer->Submit(*context_);
  // Must happen before the next camera sets its clip rectangle, or triangles still collected would
  // be cut to the wrong area.
  context_->Flush();
}

// Takes positions in screen pixels with y up and maps them into the field. With a 1920 × 1080
// screen and a field of 960 × 540 at (0, 30), the vertex (960, 1080) lands on (480, 30), the
// middle of the field's top edge.
void RenderSystem::DrawScreenTriangles(const Engine& engine,
                                       const std::shared_ptr<Texture>& texture,
                                       std::span<const DrawVertex> vertices,
                                       std::span<const int> indices) {
  const Screen& screen = engine.screen();
  if (!drawing_ || screen.width <= 0 || screen.height <= 0 || vertices.empty()) return;
  const float sx = field_.width / static_cast<float>(screen.width);
  const float sy = field_.height / static_cast<float>(screen.height);
  // Works on a copy, as the caller's vertices are read-only; scratch_ keeps its memory for the
  // next call.
  scratch_.assign(vertices.begin(), vertices.end());
  for (DrawVertex& v : scratch_)
    v.position = {field_.x + v.position.x * sx, field_.y + field_.height - v.position.y * sy};
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Sends anything collected earlier first, so it stays beneath this overlay.
  context_->Flush();
  if (!context_->SetTexture(texture)) return;
  context_->AddTriangles(scratch_, indices);
  context_->Flush();
}

void RenderSystem::EndFrame(Engine&) {
  // Read after the overlays, so it covers them and the cameras together.
  lastFrameTriangles_ = context_->triangleCount();
  // Offscreen frames are never presented; this runs what SDL may still hold queued.
  if (offscreen()) SDL_RenderFlush(renderer_);
  // Frames count only while drawing is on, so a texture has the drawn frames between two purges to
  // be used in before its copy goes.
  if (frames_ % kPurgeInterval == 0) textures_->Purge();
}

size_t RenderSystem::uploadedTextures() const {
  return textures_->size();
}

// Reads the whole output, black bars included, as R, G, B, A bytes from the top row down. The
// result has no pixels when the output has no area or SDL fails, so callers check `rgba` for being
// empty.
RenderSystem::Pixels RenderSystem::ReadPixels() const {
  Pixels pixels;
  pixels.width = outputWidth();
  pixels.height = outputHeight();
  pixels.rgba.resize(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4);
  if (pixels.rgba.empty()) return pixels;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(),
                           pixels.width * 4) != 0) {
    Log::Error(std::string("cannot read the picture back: ") + SDL_GetError());
    return {};
  }
  return pixels;
}

bool RenderSystem::SavePng(const std::filesystem::path& file) const {
  const Pixels pixels = ReadPixels();
  // After a failed read this adds a second log entry, the one that names the file.
  if (pixels.rgba.empty()) {
    Log::Error("cannot write the picture " + file.string() + ": nothing to write");
    return false;
  }
  return Texture::SavePng(file, pixels.width, pixels.height, pixels.rgba);
}

}  // namespace engine
