/*
 * Opens an SDL window with its renderer, or takes both over from an earlier SdlWindow, and fits a
 * 9:16 field into whatever size the output has. BeginFrame passes queued events through Handle and
 * then refreshes letterbox_; Draw paints the field there and EndFrame presents it. Losing the
 * focus or being minimised pauses through SetFocus, which sets the time scale to 0.
 * WaitWhilePaused then feeds the same Handle, and a texture of the last frame answers repaints
 * until the game resumes.
 */
#include "engine/backend/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/backend/sdl/WindowClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Color32.h"

namespace engine {

// Plain pointers with no destructor: SdlWindow's own destructor, HandOver and each failing path of
// the constructor release them by hand.
struct SdlWindow::Native {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* kept = nullptr;  // the field as last drawn, while paused
};

namespace {

// Build this before any clean-up: it copies SDL_GetError's text, which later SDL calls may
// replace.
std::runtime_error SdlFailure(const char* what) {
  return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// Subsystems are reference counted; the last SDL user out releases SDL's global state too.
void ReleaseVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool IsSet(const char* value) {
  return value && *value;
}

// SDL falls back to drivers that draw into memory and show nothing; a player would see a program
// that runs with no window. Those are for tests and tools that ask for them by name.
bool IsInvisibleDriver(const char* name) {
  return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

}  // namespace

SdlWindow::SdlWindow(int width, int height, const std::string& title)
    : native_(std::make_unique<Native>()) {
  // SDL_GetHint also reads the SDL_VIDEODRIVER environment variable.
  const bool driverRequested = IsSet(SDL_GetHint(SDL_HINT_VIDEODRIVER));
  // Thrown before SDL is started, so there is nothing to release. A driver asked for by name skips
  // the test, which lets "dummy" or "offscreen" run without a display.
  if (!driverRequested && !IsSet(std::getenv("DISPLAY")) && !IsSet(std::getenv("WAYLAND_DISPLAY")))
    throw std::runtime_error(
        "cannot open the window: no display (DISPLAY and WAYLAND_DISPLAY are unset)");

  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    auto error = SdlFailure("cannot open the window");
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    throw error;
  }
  // DISPLAY may be set and still lead nowhere; SDL can then start one of its invisible drivers and
  // report success.
  if (!driverRequested && IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
    ReleaseVideo();
    throw std::runtime_error("cannot open the window: no display could be reached");
  }

  // One missing dimension is enough to have both chosen from the display. When its bounds cannot
  // be read, the zeroed rectangle makes FitToDisplay return its default size.
  if (width <= 0 || height <= 0) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
    const Size fitted = FitToDisplay(usable.w, usable.h);
    width = fitted.width;
    height = fitted.height;
  }
  // On a high-density screen (a phone's browser) the renderer draws at the screen's own pixels;
  // the letterbox and the pointer's mapping go by the output size (X11 ignores the flag).
  native_->window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // The destructor does not run for a constructor that throws, so from here on each failure undoes
  // by hand what was opened before it.
  if (!native_->window) {
    auto error = SdlFailure("cannot open the window");
    ReleaseVideo();
    throw error;
  }

  native_->renderer =
      SDL_CreateRenderer(native_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!native_->renderer) {
    Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() +
                 "); drawing in software");
    native_->renderer = SDL_CreateRenderer(native_->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!native_->renderer) {
    auto error = SdlFailure("cannot create a renderer");
    SDL_DestroyWindow(native_->window);
    ReleaseVideo();
    throw error;
  }

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(native_->renderer, &info);
  Log::Info(std::string("window ") + std::to_string(width) + "x" + std::to_string(height) + " on " +
            SDL_GetCurrentVideoDriver() + ", renderer " + info.name +
            ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : " without vsync"));
  // Makes letterbox() and WindowToReference usable before the first BeginFrame.
  UpdateLetterbox();
}

// Emptying `handover` passes the ownership on: its destructor sees no window and leaves this one
// open. A handover that was moved from, or came from a second HandOver call, has no window and
// throws.
SdlWindow::SdlWindow(Handover handover) : native_(std::make_unique<Native>()) {
  if (!handover.window_) throw std::runtime_error("cannot open the window: it was handed over");
  native_->window = std::exchange(handover.window_, nullptr);
  native_->renderer = std::exchange(handover.renderer_, nullptr);
  focused_ = handover.focused_;
  minimised_ = handover.minimised_;
  // SDL reports changes of focus, not the present state, so a window taken over while away would
  // get no event to pause it. The first BeginFrame, which has the engine at hand, applies the
  // state instead.
  checkFocus_ = !focused_ || minimised_;
  // A renderer set as the last engine left it: the whole output, no clip.
  SDL_SetRenderTarget(native_->renderer, nullptr);
  SDL_RenderSetViewport(native_->renderer, nullptr);
  SDL_RenderSetClipRect(native_->renderer, nullptr);
  UpdateLetterbox();
}

// Gives up the window without closing it. The kept frame goes first, as it belongs to this
// object's pause and the renderer lives on. A second call returns an empty Handover.
SdlWindow::Handover SdlWindow::HandOver() {
  Handover handover;
  if (!owns_) return handover;
  if (native_->kept) SDL_DestroyTexture(native_->kept);
  native_->kept = nullptr;
  handover.window_ = native_->window;
  handover.renderer_ = native_->renderer;
  handover.focused_ = focused_;
  handover.minimised_ = minimised_;
  owns_ = false;
  return handover;
}

SdlWindow::Handover::Handover(Handover&& other) noexcept
    : window_(std::exchange(other.window_, nullptr)),
      renderer_(std::exchange(other.renderer_, nullptr)),
      focused_(other.focused_),
      minimised_(other.minimised_) {}

// The window held so far moves into `gone` and is closed when that leaves scope. Without the self
// check, assigning an object to itself would close its own window.
SdlWindow::Handover& SdlWindow::Handover::operator=(Handover&& other) noexcept {
  if (this != &other) {
    Handover gone(std::move(*this));
    window_ = std::exchange(other.window_, nullptr);
    renderer_ = std::exchange(other.renderer_, nullptr);
    focused_ = other.focused_;
    minimised_ = other.minimised_;
  }
  return *this;
}

// Closes a window that no SdlWindow took over, along with the hold on SDL's video subsystem that
// travelled with it.
SdlWindow::Handover::~Handover() {
  if (!window_) return;
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  ReleaseVideo();
}

SdlWindow::~SdlWindow() {
  // Textures go before their renderer, because SDL_DestroyRenderer frees those it still has and
  // would leave this pointer dangling.
  if (native_->kept) SDL_DestroyTexture(native_->kept);
  if (!owns_) return;
  SDL_DestroyRenderer(native_->renderer);
  SDL_DestroyWindow(native_->window);
  ReleaseVideo();
}

void SdlWindow::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(native_->window, title.c_str());
}

void SdlWindow::BeginFrame(Engine& engine) {
  if (std::exchange(checkFocus_, false)) SetFocus(engine, focused_, minimised_);
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(engine, event);
  // After the events, so this frame is drawn for the size that a resize among them left.
  UpdateLetterbox();
}

// The handler sees each event first, quit and window events included, and also while paused.
void SdlWindow::Handle(Engine& engine, const SDL_Event& event) {
  if (eventHandler_) eventHandler_(event);
  if (event.type == SDL_QUIT) {
    engine.RequestQuit();
    return;
  }
  if (event.type != SDL_WINDOWEVENT) return;
  switch (event.window.event) {
    // Focus and minimising are tracked apart: each event changes one and passes the other on as it
    // was. A window that lost the focus and was then minimised stays paused when restored, until
    // the focus returns too.
    case SDL_WINDOWEVENT_FOCUS_LOST:
      SetFocus(engine, false, minimised_);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SetFocus(engine, true, minimised_);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      SetFocus(engine, focused_, true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      SetFocus(engine, focused_, false);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // No frame is drawn while paused; the window shows the last one again.
      if (paused_) ShowKeptFrame();
      break;
    default:
      break;
  }
}

// Sleeps on the event queue instead of drawing frames. True means the game is not paused; false
// means the time ran out or a quit was requested during the pause.
bool SdlWindow::WaitWhilePaused(Engine& engine, int timeoutMs) {
  // A negative timeout counts as 0; cast to Uint64 as it is, it would become an enormous wait.
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(timeoutMs > 0 ? timeoutMs : 0);
  SDL_Event event;
  while (paused_ && !engine.quitRequested()) {
    const Uint64 now = SDL_GetTicks64();
    if (now >= end) {
      // One last look at what is already queued, so a zero timeout still sees it.
      if (!SDL_PollEvent(&event)) break;
    } else if (!SDL_WaitEventTimeout(&event, static_cast<int>(end - now))) {
      // Nothing arrived: go round again, where the clock is compared with `end` once more.
      continue;
    }
    Handle(engine, event);
  }
  UpdateLetterbox();
  return !paused_;
}

void SdlWindow::SetFocus(Engine& engine, bool focused, bool minimised) {
  focused_ = focused;
  minimised_ = minimised;
  const bool pause = pausesWhenAway_ && (!focused_ || minimised_);
  // Only a real change goes further. Losing the focus and then being minimised calls this twice; a
  // second pass through the pause branch could save the paused scale of 0 and leave the game
  // frozen after resuming.
  if (pause == paused_) return;
  paused_ = pause;
  Log::Info(
      pause ? (minimised_ ? "paused: the window is minimised" : "paused: the window lost the focus")
            : "resumed");
  if (pause) {
    // Brings back whatever speed the game had: paused at 0.5, it resumes at 0.5, not at 1.
    savedTimeScale_ = engine.time().timeScale;
    engine.SetTimeScale(0);
  } else {
    engine.SetTimeScale(savedTimeScale_);
    // EndFrame keeps a frame only when there is none, so dropping this one lets the next pause
    // take its own.
    if (native_->kept) SDL_DestroyTexture(native_->kept);
    native_->kept = nullptr;
  }
  // Raised last, so listeners find paused_ and the time scale already changed. The value is true
  // on resuming, false on pausing.
  focusChanged.Raise(!pause);
}

void SdlWindow::Draw(Engine&) {
  SDL_Renderer* r = native_->renderer;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  // Clears the whole output, bars included; the fill below then covers the field alone.
  SDL_RenderClear(r);
  const Color32 field(background_);
  SDL_SetRenderDrawColor(r, field.r, field.g, field.b, 255);
  const SDL_Rect rect{letterbox_.x, letterbox_.y, letterbox_.width, letterbox_.height};
  SDL_RenderFillRect(r, &rect);
}

// The order matters: what beforePresent handlers draw is part of the frame, and the copy must be
// read before the present, after which SDL leaves the back buffer undefined.
void SdlWindow::EndFrame(Engine&) {
  beforePresent.Raise();
  // The frame the pause began in is the one shown until the game resumes.
  if (paused_ && !native_->kept) KeepFrame();
  SDL_RenderPresent(native_->renderer);
  // What the player waits for at launch: tools/measure_window.py times it.
  if (!shownOnce_) {
    shownOnce_ = true;
    Log::Info("first frame shown");
  }
}

// Copies the field, without its bars, through main memory into a texture. On failure `kept` stays
// null: the next EndFrame while paused tries again, and ShowKeptFrame paints the plain background
// meanwhile.
void SdlWindow::KeepFrame() {
  const Viewport v = letterbox_;
  if (v.width <= 0 || v.height <= 0) return;
  // Four bytes a pixel with no padding between rows, hence the pitch of width × 4. A 540×960 field
  // takes 2,073,600 bytes.
  std::vector<uint8_t> rgba(static_cast<size_t>(v.width) * static_cast<size_t>(v.height) * 4);
  const SDL_Rect rect{v.x, v.y, v.width, v.height};
  if (SDL_RenderReadPixels(native_->renderer, &rect, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                           v.width * 4) != 0)
    return;
  native_->kept = SDL_CreateTexture(native_->renderer, SDL_PIXELFORMAT_RGBA32,
                                    SDL_TEXTUREACCESS_STATIC, v.width, v.height);
  if (native_->kept) SDL_UpdateTexture(native_->kept, nullptr, rgba.data(), v.width * 4);
}

// Draws and presents by itself, since it answers an event outside Draw and EndFrame. The kept
// texture is stretched to the present field: taken at 540×960, it fills 1080×1920 after the window
// doubles.
void SdlWindow::ShowKeptFrame() {
  UpdateLetterbox();
  SDL_Renderer* r = native_->renderer;
  // A clip left by the last drawing would cut the copied frame.
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  const SDL_Rect field{letterbox_.x, letterbox_.y, letterbox_.width, letterbox_.height};
  if (native_->kept) {
    SDL_RenderCopy(r, native_->kept, nullptr, &field);
  } else {
    const Color32 colour(background_);
    SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, 255);
    SDL_RenderFillRect(r, &field);
  }
  SDL_RenderPresent(r);
}

// On 1920×1080 usable pixels the height is 972 and the width 546 (546.75 cut down). On 400×1000
// the width limits: 900 high would need more than the 360 allowed, so the height becomes 640 and
// the size 360×640.
SdlWindow::Size SdlWindow::FitToDisplay(int usableWidth, int usableHeight) {
  if (usableWidth <= 0 || usableHeight <= 0) return {540, 960};
  // 90% of the height, or of the width where that is the tighter limit; whole pixels, 9:16.
  int64_t height = static_cast<int64_t>(usableHeight) * 9 / 10;
  const int64_t widest = static_cast<int64_t>(usableWidth) * 9 / 10;
  if (height * kReferenceWidth > widest * kReferenceHeight)
    height = widest * kReferenceHeight / kReferenceWidth;
  // Keeps the window between 180×320 and 1080×1920.
  height = std::clamp<int64_t>(height, 320, kReferenceHeight);
  return {static_cast<int>(height * kReferenceWidth / kReferenceHeight), static_cast<int>(height)};
}

// The largest 9:16 rectangle, centred. A 1920×1080 output gives 607×1080 at x 656, with bars at
// the sides; 1080×2400 gives 1080×1920 at y 240, with bars above and below. An output without area
// gives an empty one, which users of letterbox_ must check before dividing by it.
SdlWindow::Viewport SdlWindow::FitLetterbox(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  // Compare w/1080 with h/1920 in integers, so an exact fit never loses a pixel to rounding.
  Viewport v;
  if (static_cast<int64_t>(outputWidth) * kReferenceHeight <=
      static_cast<int64_t>(outputHeight) * kReferenceWidth) {
    v.width = outputWidth;
    v.height =
        static_cast<int>(static_cast<int64_t>(outputWidth) * kReferenceHeight / kReferenceWidth);
  } else {
    v.height = outputHeight;
    v.width =
        static_cast<int>(static_cast<int64_t>(outputHeight) * kReferenceWidth / kReferenceHeight);
  }
  v.x = (outputWidth - v.width) / 2;
  v.y = (outputHeight - v.height) / 2;
  return v;
}

SdlWindow::Viewport SdlWindow::letterbox() const {
  return letterbox_;
}

void SdlWindow::UpdateLetterbox() {
  letterbox_ = FitLetterbox(outputWidth(), outputHeight());
}

// Goes from window to output pixels, then from the letterbox to 1080×1920, with the origin still
// at the top left. In a 960×540 window with a 1920×1080 output, (480, 270) becomes (960, 540) and
// then about (541, 960). Points on the bars are not clamped: they come out negative or beyond the
// reference size.
Vec2 SdlWindow::WindowToReference(Vec2 windowPixel) const {
  if (letterbox_.width <= 0 || letterbox_.height <= 0) return {};
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(native_->window, &windowWidth, &windowHeight);
  // Window pixels differ from output pixels on high-density displays.
  const float toOutputX =
      windowWidth > 0 ? static_cast<float>(outputWidth()) / static_cast<float>(windowWidth) : 1;
  const float toOutputY =
      windowHeight > 0 ? static_cast<float>(outputHeight()) / static_cast<float>(windowHeight) : 1;
  const float outX = windowPixel.x * toOutputX;
  const float outY = windowPixel.y * toOutputY;
  return {(outX - static_cast<float>(letterbox_.x)) * kReferenceWidth /
              static_cast<float>(letterbox_.width),
          (outY - static_cast<float>(letterbox_.y)) * kReferenceHeight /
              static_cast<float>(letterbox_.height)};
}

// Reads the whole output, bars included. Call it after drawing and before the present, from a
// beforePresent handler for example.
SdlWindow::Pixels SdlWindow::ReadPixels() const {
  Pixels pixels;
  pixels.width = outputWidth();
  pixels.height = outputHeight();
  pixels.rgba.resize(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4);
  if (pixels.rgba.empty()) return pixels;
  if (SDL_RenderReadPixels(native_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(),
                           pixels.width * 4) != 0) {
    Log::Error(std::string("cannot read the frame back: ") + SDL_GetError());
    return {};
  }
  return pixels;
}

int SdlWindow::outputWidth() const {
  // Stays 0 if SDL cannot tell the size, which makes the letterbox empty.
  int w = 0;
  SDL_GetRendererOutputSize(native_->renderer, &w, nullptr);
  return w;
}

int SdlWindow::outputHeight() const {
  int h = 0;
  SDL_GetRendererOutputSize(native_->renderer, nullptr, &h);
  return h;
}

// Lent, not given: after HandOver the pointer is still returned, but the window belongs to the
// Handover or to whoever took it.
SDL_Window* SdlWindow::nativeWindow() const {
  return native_->window;
}

SDL_Renderer* SdlWindow::renderer() const {
  return native_->renderer;
}

}  // namespace engine
