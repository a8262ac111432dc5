/*
 * Checks how the SDL window fits its field, measures frame time, pauses when away, passes between
 * engines, draws and fails to open. The letterbox, size and clock tests are plain calculations;
 * the rest open a window inside an engine. There, a test pushes SDL events into the queue, and the
 * next frame or a wait on the paused window reads them. The results show up in the window's paused
 * state, the engine's time scale and the focus notices. Video driver hints have to be set before
 * the window is opened.
 */
#include "engine/backend/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include <memory>
#include <vector>

#include "engine/backend/sdl/WindowClock.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Color32.h"
#include "tests/app/ScopedEnvironment.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::SdlWindow;
using Viewport = SdlWindow::Viewport;

// The 9:16 field takes the largest size that fits, rounded down, and half the spare space goes
// before it, also rounded down. For 1920 by 1080 the width is 1080 * 1080 / 1920 = 607.5, so 607;
// the spare 1313 columns put x at 656. At 541 wide the one spare column halves to 0, so the field
// stays at x 0. An output with no area gives an empty viewport.
TEST(SdlWindowLetterboxTest, FitsTheReferenceCentredInAnyOutput) {
  struct Case {
    int width, height;
    Viewport expected;
  };
  const std::vector<Case> cases = {
      {540, 960, {0, 0, 540, 960}},       // the default window: exact half scale
      {1080, 1920, {0, 0, 1080, 1920}},   // exact reference
      {1000, 960, {230, 0, 540, 960}},    // too wide: bars left and right
      {540, 1200, {0, 120, 540, 960}},    // too tall: bars top and bottom
      {541, 960, {0, 0, 540, 960}},       // odd spare pixel goes to the right
      {1920, 1080, {656, 0, 607, 1080}},  // landscape: width rounded down
      {1, 1, {0, 0, 0, 1}},               // too small for a whole column
      {0, 960, {}},                       // minimised
      {540, -1, {}},
  };
  for (const Case& c : cases) {
    const Viewport v = SdlWindow::FitLetterbox(c.width, c.height);
    EXPECT_EQ(v, c.expected) << c.width << "x" << c.height << " gave " << v.x << "," << v.y << " "
                             << v.width << "x" << v.height;
  }
}

// For a 1080 high monitor, 90% is 972 and 972 * 9 / 16 = 546.75, cut to 546. At 400 by 1000 the
// height would ask for 506 columns, more than the 360 allowed, so the width decides and the height
// follows as 360 * 16 / 9 = 640.
TEST(SdlWindowSizeTest, FitsNineBySixteenIntoNinetyPercentOfTheDisplay) {
  struct Case {
    int width, height;
    SdlWindow::Size expected;
  };
  const std::vector<Case> cases = {
      {1920, 1080, {546, 972}},    // a landscape monitor: 90% of its height
      {1080, 1000, {506, 900}},    //
      {400, 1000, {360, 640}},     // too narrow for that: 90% of its width
      {3840, 2160, {1080, 1920}},  // never above the reference
      {200, 300, {180, 320}},      // never below 180 × 320
      {0, 0, {540, 960}},          // unknown
  };
  for (const Case& c : cases) {
    const SdlWindow::Size got = SdlWindow::FitToDisplay(c.width, c.height);
    EXPECT_EQ(got, c.expected) << c.width << "x" << c.height << " gave " << got.width << "x"
                               << got.height;
  }
}

// The clock reads time through the lambda, which holds now by reference, so assigning now moves
// time. Skip makes 70 the new starting point: the next delta is 70.02 - 70, where without it the
// frame would last 59.77 seconds.
TEST(WindowClockTest, SkippedTimeIsLeftOutOfTheNextFrame) {
  double now = 10;
  engine::WindowClock clock([&now] { return now; });
  now = 10.25;
  EXPECT_FLOAT_EQ(clock.NextFrameDelta(), 0.25f);
  now = 70;  // a minute away
  clock.Skip();
  now = 70.02;
  EXPECT_FLOAT_EQ(clock.NextFrameDelta(), 0.02f);
  now = 69;  // a clock that steps back gives no negative frame
  EXPECT_EQ(clock.NextFrameDelta(), 0);
}

// A real window on SDL's dummy video driver: no display needed, the software renderer draws into
// memory.
class SdlWindowTest : public testsupport::HeadlessFixture {
 protected:
  // The driver is picked when SDL's video starts, so the hint must be in place before Open. The
  // two failure tests replace it in their own bodies, which run after this.
  void SetUp() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }

  SdlWindow& Open(int width, int height) {
    return engine().AddSystem<SdlWindow>(width, height, "test");
  }

  // SDL copies the event into its queue, so the local may go at once. Nothing reacts until a frame
  // or a wait reads the queue.
  static void PushWindowEvent(Uint8 which) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    SDL_PushEvent(&event);
  }

  // Pixels lie row by row, four bytes each in red, green, blue, alpha order. In a frame 1000 wide,
  // pixel (230, 1) starts at byte (1 * 1000 + 230) * 4 = 4920. The caller keeps x and y inside the
  // frame.
  static engine::Color32 PixelAt(const SdlWindow::Pixels& pixels, int x, int y) {
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(pixels.width) + static_cast<size_t>(x)) * 4;
    return {pixels.rgba[at], pixels.rgba[at + 1], pixels.rgba[at + 2], pixels.rgba[at + 3]};
  }
};

TEST_F(SdlWindowTest, QuitEventRequestsQuit) {
  Open(540, 960);
  RunFrames(1);
  EXPECT_FALSE(engine().quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  RunFrames(1);
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(SdlWindowTest, LosingFocusOrMinimisingStopsTimeUntilBothAreBack) {
  SdlWindow& window = Open(540, 960);
  std::vector<bool> notices;
  window.focusChanged.Add(this, [&](bool focused) { notices.push_back(focused); });
  // A scale other than 1 shows that resuming brings back the scale from before the pause, not a
  // default.
  engine().SetTimeScale(0.5f);

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  RunFrames(1);
  EXPECT_TRUE(window.paused());
  EXPECT_EQ(engine().time().timeScale, 0);
  const double pausedAt = engine().time().time;
  RunFrames(30);
  EXPECT_EQ(engine().time().time, pausedAt);

  // Minimised while unfocused: still one pause, and focus alone does not resume it.
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  RunFrames(1);
  EXPECT_TRUE(window.paused());
  EXPECT_EQ(engine().time().timeScale, 0);

  // Events are read at the start of a frame whose time is already counted, so time moves again
  // from the frame after.
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  RunFrames(1);
  EXPECT_FALSE(window.paused());
  EXPECT_EQ(engine().time().timeScale, 0.5f);
  RunFrames(1);
  EXPECT_NEAR(engine().time().time, pausedAt + 0.5 / 60.0, 1e-6);  // a float frame

  // Two reasons to be away overlapped, yet listeners hear one loss and one return.
  EXPECT_EQ(notices, (std::vector<bool>{false, true}));
  // The handler writes to the local notices, so it is taken off before that goes out of scope.
  window.focusChanged.Remove(this);
}

TEST_F(SdlWindowTest, AHandedOverWindowOutlivesItsEngineAndKeepsItsFocus) {
  SDL_Window* native = nullptr;
  std::optional<SdlWindow::Handover> kept;
  {
    engine::Engine first;
    SdlWindow& window = first.AddSystem<SdlWindow>(540, 960, "test");
    native = window.nativeWindow();
    // Only the first engine ever reads this loss. The later ones get no such event, so what they
    // know of the focus has to come with the handover.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    first.RunFrame();
    ASSERT_TRUE(window.paused());
    kept = window.HandOver();
  }  // the first engine and its window system go; the window itself stays open

  // Each pass takes the window out of kept and puts it back at the end, ready for the next. Being
  // away and pausing for it are separate: the second pass runs on although the window is still
  // unfocused.
  for (const bool pausesWhenAway : {true, false}) {
    SCOPED_TRACE(pausesWhenAway ? "a menu" : "an online match");
    engine::Engine next;
    SdlWindow& window = next.AddSystem<SdlWindow>(std::move(*kept));
    window.SetPausesWhenAway(pausesWhenAway);
    EXPECT_EQ(window.nativeWindow(), native);
    next.RunFrame();
    EXPECT_EQ(window.paused(), pausesWhenAway) << "the window is still away";
    window.Draw(next);
    EXPECT_EQ(window.ReadPixels().width, 540) << "it draws for the engine it went to";
    kept = window.HandOver();
  }
  engine::Engine last;
  SdlWindow& window = last.AddSystem<SdlWindow>(std::move(*kept));
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  last.RunFrame();
  EXPECT_FALSE(window.paused()) << "back in focus";
}

// Counts its frames and a routine's steps that wait one frame each.
class FrameCounter final : public engine::Component {
 public:
  int updates = 0;
  int routineSteps = 0;

 protected:
  void Start() override { StartRoutine(Count()); }
  void Update() override { ++updates; }

 private:
  // The step is counted before the wait, so each resume adds exactly one and a frame that runs
  // adds one step.
  engine::Routine Count() {
    for (;;) {
      ++routineSteps;
      co_await engine::NextFrame{};
    }
  }
};

TEST_F(SdlWindowTest, WhilePausedNoFrameRunsAndTheWaitEndsWhenTheWindowIsBack) {
  SdlWindow& window = Open(540, 960);
  auto& counter = engine().CreateObject("Counter").AddComponent<FrameCounter>();
  RunFrames(2);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  RunFrames(1);
  ASSERT_TRUE(window.paused());
  // Taken after the frame that read the focus loss, since that frame still counts; from here on
  // the numbers must stand still.
  const int updates = counter.updates, steps = counter.routineSteps;
  const int64_t frames = engine().time().frameCount;

  EXPECT_FALSE(window.WaitWhilePaused(engine(), 0)) << "nothing came: still paused";
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);  // repainted from the kept frame
  EXPECT_FALSE(window.WaitWhilePaused(engine(), 0));
  EXPECT_EQ(engine().time().frameCount, frames) << "waiting runs no frame";
  EXPECT_EQ(counter.updates, updates);
  EXPECT_EQ(counter.routineSteps, steps);

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  // The 5000 is an upper limit on the wait, not a delay, as the event is already queued.
  EXPECT_TRUE(window.WaitWhilePaused(engine(), 5000)) << "the queued event ends it at once";
  EXPECT_EQ(engine().time().timeScale, 1);
  RunFrames(1);
  EXPECT_EQ(counter.updates, updates + 1);
  EXPECT_EQ(counter.routineSteps, steps + 1);

  // A quit asked while paused ends the wait and the loop, still paused.
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  RunFrames(1);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // The quit must be queued before this call: the loop runs on this thread, so nothing here could
  // ask for it later.
  window.RunUntilQuit(engine());
  EXPECT_TRUE(engine().quitRequested());
  EXPECT_TRUE(window.paused());
  // One update came from the frame after resuming and one from the frame that read the minimise;
  // the loop itself added none.
  EXPECT_EQ(counter.updates, updates + 2);
}

TEST_F(SdlWindowTest, FocusGainedWithoutALossChangesNothing) {
  SdlWindow& window = Open(540, 960);
  int notices = 0;
  window.focusChanged.Add(this, [&](bool) { ++notices; });
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  RunFrames(1);
  EXPECT_FALSE(window.paused());
  EXPECT_EQ(engine().time().timeScale, 1);
  EXPECT_EQ(notices, 0);
  window.focusChanged.Remove(this);
}

// In a 1000 by 960 window the field is 540 wide from x 230, so its columns run from 230 to 769.
// Sampling both sides of each edge catches a shift of a single pixel.
TEST_F(SdlWindowTest, DrawsTheFieldInTheBackgroundColourBetweenBlackBars) {
  SdlWindow& window = Open(1000, 960);
  window.SetBackgroundColor(engine::Color32(200, 40, 10));
  window.Draw(engine());
  const SdlWindow::Pixels frame = window.ReadPixels();
  ASSERT_EQ(frame.width, 1000);
  ASSERT_EQ(frame.height, 960);
  ASSERT_EQ(frame.rgba.size(), 1000u * 960u * 4u);

  const engine::Color32 field(200, 40, 10);
  const engine::Color32 bar(0, 0, 0);
  EXPECT_EQ(PixelAt(frame, 500, 480), field);
  EXPECT_EQ(PixelAt(frame, 230, 0), field);    // the field's first column
  EXPECT_EQ(PixelAt(frame, 769, 959), field);  // and its last
  EXPECT_EQ(PixelAt(frame, 229, 480), bar);
  EXPECT_EQ(PixelAt(frame, 770, 480), bar);
  EXPECT_EQ(PixelAt(frame, 0, 0), bar);
}

// The offset comes off first, then the scale of 1080 / 540 = 2 applies: x 500 becomes (500 - 230)
// * 2 = 540, and x 0 in the bar becomes -460.
TEST_F(SdlWindowTest, MapsWindowPixelsOntoTheReference) {
  SdlWindow& window = Open(1000, 960);
  EXPECT_EQ(window.letterbox(), (Viewport{230, 0, 540, 960}));
  struct Case {
    engine::Vec2 window, reference;
  };
  const std::vector<Case> cases = {
      {{230, 0}, {0, 0}},
      {{770, 960}, {1080, 1920}},
      {{500, 480}, {540, 960}},
      {{0, 480}, {-460, 960}},  // in the bar: outside the field, not clamped
  };
  for (const Case& c : cases) {
    const engine::Vec2 got = window.WindowToReference(c.window);
    EXPECT_FLOAT_EQ(got.x, c.reference.x) << c.window.x << "," << c.window.y;
    EXPECT_FLOAT_EQ(got.y, c.reference.y) << c.window.x << "," << c.window.y;
  }
}

TEST_F(SdlWindowTest, RefusesToRunInvisiblyWhenNoDisplayIsSet) {
  // Drops the dummy driver chosen in SetUp, which would open without a display and hide the
  // refusal.
  SDL_ResetHints();
  apptest::ScopedEnvironment env(
      {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", ""}});
  try {
    Open(540, 960);
    FAIL() << "opened a window with no display";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no display"), std::string::npos) << e.what();
  }
  // A constructor that throws must leave no half-made window registered in the engine.
  EXPECT_EQ(engine().GetSystem<SdlWindow>(), nullptr);
}

TEST_F(SdlWindowTest, FailsWithAReasonWhenThereIsNoVideoDevice) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "no-such-driver");
  try {
    Open(540, 960);
    FAIL() << "opened a window without a video driver";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot open the window"), std::string::npos) << e.what();
  }
  // The failed start must not leave SDL's video subsystem initialised behind it.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
