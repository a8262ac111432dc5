#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

// Forward declarations keep SDL's headers out of game code; the drawing service uses the renderer.
struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

// The desktop window and its renderer. The game is laid out on a portrait reference of
// 1080 × 1920 pixels, scaled uniformly into the window and centred, with black bars on the two
// sides that do not fit. Events are pumped in BeginFrame, the field is cleared in Draw and the
// frame is presented in EndFrame, so add this system before any that draws.
//
// While the window is unfocused or minimised it is paused: time scale 0 and focusChanged(false).
// RunUntilQuit then runs no frames at all (nothing in the game moves, not even routines that
// wait a frame): it waits for window events, shows the last frame again when the window is
// uncovered, and resumes when the window is back.
class SdlWindow final : public EngineSystem {
 public:
  static constexpr int kReferenceWidth = 1080;
  static constexpr int kReferenceHeight = 1920;

  // Renderer output pixels, origin at the top left.
  struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Viewport&) const = default;
  };

  // The frame as read back: `width` × `height` pixels, 4 bytes each (R, G, B, A), rows top down.
  struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
  };

  struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
  };

  // Opens a resizable window (size in window pixels; 0 × 0: sized for the display, see
  // FitToDisplay). Throws std::runtime_error, with SDL's reason, when there is no display or no
  // renderer.
  explicit SdlWindow(int width = 0, int height = 0, const std::string& title = "Knucklebout");

  // The open window and its renderer, passed from one engine's window to the next engine's, so
  // the player keeps one window while the engine behind it changes (the menu's, then an online
  // match's). Closed with the last owner.
  class Handover {
   public:
    Handover(Handover&& other) noexcept;
    Handover& operator=(Handover&& other) noexcept;
    ~Handover();

   private:
    friend class SdlWindow;
    Handover() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool focused_ = true;  // as the last engine's window knew it
    bool minimised_ = false;
  };
  // A window in the handed-over one, as it stands (its size, its place on the screen, its focus:
  // one that is away pauses at its first frame, as SetPausesWhenAway says).
  explicit SdlWindow(Handover handover);
  // Gives the window up for the next engine: this system then closes nothing as it goes (the
  // pictures its engine made on the renderer are still let go). Call once, between frames; the
  // engine is expected to be destroyed next, before the next one is made.
  Handover HandOver();
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void BeginFrame(Engine& engine) override;
  void Draw(Engine& engine) override;
  void EndFrame(Engine& engine) override;

  // The window for a display's usable area: the reference's 9:16 shape, 90% of its height (or
  // of its width, on a display too narrow for that), never below 180 × 320 nor above the
  // reference itself. 540 × 960 when the area is unknown (empty).
  static Size FitToDisplay(int usableWidth, int usableHeight);

  // The largest reference-shaped rectangle that fits an output of the given size, centred.
  // Empty for an empty output (a minimised window).
  static Viewport FitLetterbox(int outputWidth, int outputHeight);

  // Where the reference field lies in the renderer's output, as of the last event pump.
  Viewport letterbox() const;
  // A window pixel (as mouse and touch events give it) in reference pixels, origin at the top
  // left of the field, y down. Points in the bars map outside 0..1080 × 0..1920.
  Vec2 WindowToReference(Vec2 windowPixel) const;

  // Fills the field each frame before anything else draws; the bars stay black.
  void SetBackgroundColor(Color color) { background_ = color; }
  Color backgroundColor() const { return background_; }

  // Sees every event pumped, before the window handles it (the input service feeds on these).
  void SetEventHandler(std::function<void(const SDL_Event&)> handler) {
    eventHandler_ = std::move(handler);
  }

  // True while the window is unfocused or minimised: time is stopped until it comes back.
  bool paused() const { return paused_; }
  // Off, the game goes on while the window is away (an online match, which the other player's
  // device keeps playing). On by default.
  void SetPausesWhenAway(bool pauses) { pausesWhenAway_ = pauses; }
  void SetTitle(const std::string& title);
  // Raised with false when the game pauses for a lost focus and true when it resumes.
  Event<bool> focusChanged;
  // Raised in EndFrame with the whole frame drawn, just before it is shown (ReadPixels works).
  Event<> beforePresent;

  // While paused: waits up to `timeoutMs` for window events and handles them as BeginFrame does,
  // showing the last frame again whenever the window needs repainting. Returns as soon as the
  // pause ends or a quit is asked; true when no longer paused.
  bool WaitWhilePaused(Engine& engine, int timeoutMs);
  // The program's frame loop: frames until a quit is asked, none while paused (the time spent
  // waiting is skipped when the engine's clock is a WindowClock).
  void RunUntilQuit(Engine& engine);
  // The browser's RunUntilQuit never returns (the page's loop goes on), so what follows a quit
  // there is this, called once after the frame in which the quit was asked, with the window's
  // own copy already let go (it may end this window's engine and start a loop of its own).
  // Without one the page logs the quit and keeps running. The desktop's loop returns instead.
  void SetAfterQuit(std::function<void()> afterQuit) { afterQuit_ = std::move(afterQuit); }

  // The whole output as drawn so far this frame. Call after drawing and before EndFrame: once
  // presented, the back buffer's content is undefined.
  Pixels ReadPixels() const;

  // Renderer's output size in pixels (larger than the window's on high-density displays).
  int outputWidth() const;
  int outputHeight() const;
  SDL_Window* nativeWindow() const;
  SDL_Renderer* renderer() const;

 private:
  struct Native;

  void UpdateLetterbox();
  void Handle(Engine& engine, const SDL_Event& event);
  void SetFocus(Engine& engine, bool focused, bool minimised);
  // The field as last drawn, kept in a texture while paused, and shown again from it.
  void KeepFrame();
  void ShowKeptFrame();

  std::unique_ptr<Native> native_;
  std::function<void(const SDL_Event&)> eventHandler_;
  Viewport letterbox_;
  Color background_ = Color(0.1f, 0.12f, 0.16f, 1.0f);
  bool focused_ = true;
  bool minimised_ = false;
  bool paused_ = false;
  bool pausesWhenAway_ = true;
  std::function<void()> afterQuit_;  // the browser's, see SetAfterQuit
  bool shownOnce_ = false;           // the first frame was presented (and said so in the log)
  bool owns_ = true;                 // false once handed over
  bool checkFocus_ = false;          // a handed-over window applies the focus it came with
  float savedTimeScale_ = 1;
};

}  // namespace engine
