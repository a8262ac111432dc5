/*
 * Records labels and textures as triangles during the repaint pass and draws them together at the
 * end of the frame. Label and DrawTexture build a mesh in scratch_, and Record copies it into the
 * shared vertex and index buffers with a command that marks its range. A routine started by the
 * constructor calls Flush, which sorts the commands, hands them to the render system and empties
 * the buffers. Depth and tint belong to one pass, so the calls that use them go through EnterPass
 * first.
 */
#include "engine/gui/GuiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLayout.h"

namespace engine {

namespace {

// The settings hold a bare font pointer, so callers keep their shared_ptr to the font until layout
// is done.
TextSettings SettingsFor(const GuiStyle& style, Font* font, Color tint) {
  TextSettings s;
  s.font = font;
  s.fontSize = static_cast<float>(style.fontSize > 0 ? style.fontSize : GuiStyle::kDefaultFontSize);
  s.fontStyle = style.fontStyle;
  s.alignment = style.alignment;
  s.richText = style.richText;
  s.horizontalOverflow = style.wordWrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.color = Color32(style.normal.textColor * tint);
  s.pixelsPerUnit = 1;
  return s;
}

}  // namespace

// Creates the system on first use, which also starts its flush routine.
GuiSystem& GuiSystem::Of(Engine& engine) {
  if (auto* gui = engine.GetSystem<GuiSystem>()) return *gui;
  return engine.AddSystem<GuiSystem>(engine);
}

GuiSystem::GuiSystem(Engine& engine) : engine_(engine) {
  commands_.reserve(16);
  // No owner: it lives as long as the engine's scheduler, across scene loads.
  engine.scheduler().Start(nullptr, FlushAtEndOfFrame(), "GUI drawing");
}

GuiSystem::~GuiSystem() = default;

Routine GuiSystem::FlushAtEndOfFrame() {
  for (;;) {
    // Waits before the first flush, so starting the routine from the constructor draws nothing
    // yet.
    co_await WaitForEndOfFrame{};
    Flush();
  }
}

void GuiSystem::EnterPass() {
  const int64_t frame = engine_.time().frameCount;
  const int pass = engine_.guiPass();
  // Depth and tint carry over between calls, even of different components, within one pass. The
  // first call of another pass or frame resets them, so a SetDepth(-1) made only in the layout
  // pass has no effect on the repaint.
  if (frame == passFrame_ && pass == pass_) return;
  passFrame_ = frame;
  pass_ = pass;
  depth_ = 0;
  color_ = Color::White();
}

bool GuiSystem::Repainting() const {
  return engine_.guiPass() == 1;
}

int GuiSystem::depth() {
  EnterPass();
  return depth_;
}

void GuiSystem::SetDepth(int depth) {
  EnterPass();
  depth_ = depth;
}

Color GuiSystem::color() {
  EnterPass();
  return color_;
}

void GuiSystem::SetColor(Color color) {
  EnterPass();
  color_ = color;
}

Vec2 GuiSystem::CalcSize(std::string_view text, const GuiStyle& style) const {
  const std::shared_ptr<Font> font = FontLibrary::Of(engine_).Get(style.font);
  Vec2 size = TextLayout::Of(engine_).Measure(text, SettingsFor(style, font.get(), Color::White()));
  if (style.fixedHeight > 0) size.y = style.fixedHeight;
  return size;
}

float GuiSystem::CalcHeight(std::string_view text, const GuiStyle& style, float width) const {
  const std::shared_ptr<Font> font = FontLibrary::Of(engine_).Get(style.font);
  // Works on a copy, so wrapping can be forced without changing the caller's style.
  GuiStyle wrapped = style;
  wrapped.wordWrap = true;
  const float height = TextLayout::Of(engine_).MeasureHeight(
      text, SettingsFor(wrapped, font.get(), Color::White()), width);
  // Here the fixed height is a minimum, while in CalcSize it replaces the measured one: for text
  // 40 high and a fixed height of 24, this gives 40 and CalcSize 24.
  return std::max(height, style.fixedHeight);
}

void GuiSystem::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
  EnterPass();
  if (!Repainting() || text.empty()) return;
  const std::shared_ptr<Font> font = FontLibrary::Of(engine_).Get(style.font);
  if (!font) return;
  const auto screenHeight = static_cast<float>(engine_.screen().height);
  // Turns the top-left origin into the bottom-left one: on a screen 1920 high, y 20 with height 50
  // becomes 1920 - 20 - 50 = 1850, the lower edge.
  const Rect area{rect.x, screenHeight - rect.y - rect.height, rect.width, rect.height};
  scratch_.Clear();
  TextLayout::Of(engine_).Build(text, SettingsFor(style, font.get(), color_), area, scratch_);
  Record(font->texture(), scratch_);
}

void GuiSystem::DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture) {
  EnterPass();
  if (!Repainting() || !texture) return;
  const auto screenHeight = static_cast<float>(engine_.screen().height);
  const Rect area{rect.x, screenHeight - rect.y - rect.height, rect.width, rect.height};
  // Record copies the whole mesh, so anything left from the previous call would be drawn again.
  scratch_.Clear();
  AddUiQuad(scratch_, area, {0, 0, 1, 1}, Color32(color_));
  Record(texture, scratch_);
}

void GuiSystem::Record(const std::shared_ptr<Texture>& texture, const UiMesh& mesh) {
  if (mesh.indices().empty()) return;
  // The ranges are taken before the buffers grow: after 4 vertices and 6 indices, the next command
  // starts at vertex 4 and index 6. Indices are copied unchanged and so count within the command's
  // own vertices, as the subspans in Flush expect. The command also shares ownership of the
  // texture until it is drawn.
  Command command{depth_,
                  order_++,
                  texture,
                  static_cast<uint32_t>(vertices_.size()),
                  static_cast<uint32_t>(mesh.vertexCount()),
                  static_cast<uint32_t>(indices_.size()),
                  static_cast<uint32_t>(mesh.indices().size())};
  for (const UiVertex& v : mesh.vertices())
    vertices_.push_back({{v.position.x, v.position.y}, v.color, v.uv});
  indices_.insert(indices_.end(), mesh.indices().begin(), mesh.indices().end());
  commands_.push_back(std::move(command));
}

void GuiSystem::Flush() {
  // Highest depth first, so the lowest ends on top; calls of one depth in their order.
  std::sort(commands_.begin(), commands_.end(), [](const Command& a, const Command& b) {
    // The recording order breaks ties, since std::sort alone may swap equal elements: depths 0,
    // -1, 0 are drawn as first, third, second.
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.order < b.order;
  });
  if (auto* render = engine_.GetSystem<RenderSystem>()) {
    const std::span<const DrawVertex> vertices(vertices_);
    const std::span<const int> indices(indices_);
    for (const Command& c : commands_)
      render->DrawScreenTriangles(engine_, c.texture,
                                  vertices.subspan(c.firstVertex, c.vertexCount),
                                  indices.subspan(c.firstIndex, c.indexCount));
  }
  // Commands are counted and dropped even when there is no render system, so the buffers do not
  // pile up from frame to frame.
  lastFlush_ = static_cast<int>(commands_.size());
  commands_.clear();
  vertices_.clear();
  indices_.clear();
  order_ = 0;
}

}  // namespace engine
