/*
 * Drives the swipe detector with a simulated pointer and compares the directions its listeners
 * hear with expected lists. Listeners go straight into the detector's list, and a press, moves a
 * frame apart and a release then reach the detector through the input system as frames run. The
 * detector is shared through Instance, which makes it on demand, so the first listener of a test
 * also brings it into being. Positions have y growing upward, except in the SDL events of the last
 * test, where it grows downward. The direction rule is also checked by itself, as a plain function
 * of the travel.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/sdl/SdlInputEvents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "tests/support/HeadlessFixture.h"
#include "toolkit/components/ISwipeDetection.h"
#include "toolkit/components/SwipeDetection.h"

namespace {

using DIvade::SwipeDetection;
using Dir = DIvade::SwipeDetection::SwipeDirection;
using engine::Vec2;

// A listening component: what it heard, in order.
class SwipeJournal : public engine::Component, public DIvade::ISwipeDetection {
 public:
  // Grows for as long as the listener is registered, so a test that loops over cases clears it
  // before each swipe.
  std::vector<Dir> heard;
  std::vector<SwipeJournal*>* told = nullptr;  // shared by listeners: who heard, in order
  void onSwipe(Dir direction) override {
    heard.push_back(direction);
    if (told) told->push_back(this);
  }
};

class SwipeDetectionTest : public testsupport::HeadlessFixture {
 protected:
  SwipeDetectionTest() : input_(engine().AddSystem<engine::Input>()) {
    // The thresholds come from the width: 1080 / 15 = 72 px of travel, and 0.8 × 1080 = 864 for
    // the half-screen limit.
    engine().screen().width = 1080;
    engine().screen().height = 1920;
  }
  SwipeJournal& Listen() {
    auto& journal = engine().CreateObject("Listener").AddComponent<SwipeJournal>();
    SwipeDetection::Instance().swipeListenerList.push_back(&journal);
    return journal;
  }
  // Presses at `from`, moves through `path` a frame a point, releases.
  void Swipe(Vec2 from, const std::vector<Vec2>& path) {
    // The press gets a frame of its own, so the detector has a starting point before the pointer
    // moves away from it.
    input_.PressPointer(from);
    RunFrames(1);
    for (Vec2 p : path) {
      input_.MovePointer(p);
      RunFrames(1);
    }
    input_.ReleasePointer();
    // Lets the release be seen before a following Swipe presses again, because the cases of a test
    // share one detector.
    RunFrames(2);
  }

  engine::Input& input_;
};

TEST_F(SwipeDetectionTest, DirectionsAndTheStrictThresholds) {
  SwipeJournal& journal = Listen();
  const Vec2 o{500, 500};
  struct Case {
    const char* what;
    std::vector<Vec2> path;
    std::vector<Dir> heard;
  };
  // Paths hold absolute points, so the travel is the point minus (500, 500): {480, 300} is (-20,
  // -200), longer in y, hence Bottom. In "short, then long enough" the travel is 40 and then 100;
  // the second step alone is 60, under 72, so Right shows that travel is measured from the press.
  const Case cases[] = {
      {"in place", {}, {}},
      {"exactly 72 px (1080 / 15)", {{572, 500}}, {}},
      {"73 px right", {{573, 500}}, {Dir::Right}},
      {"straight up", {{500, 700}}, {Dir::Top}},
      {"straight down", {{500, 300}}, {Dir::Bottom}},
      {"straight left", {{300, 500}}, {Dir::Left}},
      {"steep down-left", {{480, 300}}, {Dir::Bottom}},
      {"shallow down-left", {{300, 480}}, {Dir::Left}},
      {"shallow up-right", {{700, 550}}, {Dir::Right}},
      {"steep up-left", {{450, 700}}, {Dir::Top}},
      {"45 degrees", {{600, 600}}, {}},
      {"45 degrees, then on", {{600, 600}, {700, 610}}, {Dir::Right}},
      {"short, then long enough", {{540, 500}, {600, 500}}, {Dir::Right}},
      {"one swipe per press", {{600, 500}, {600, 800}, {200, 800}}, {Dir::Right}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    journal.heard.clear();
    Swipe(o, c.path);
    EXPECT_EQ(journal.heard, c.heard);
  }
}

TEST_F(SwipeDetectionTest, TheDirectionRuleOnItsOwn) {
  struct Case {
    float x, y;
    Dir expected;
  };
  // The arguments are a travel, not a position. The longer axis decides and a tie gives Null,
  // however long the travel; the last row tests the length: 73 passes and 72 does not.
  const Case cases[] = {
      {100, 99, Dir::Right},  {100, 100, Dir::Null},   {100, 101, Dir::Top},
      {-100, -99, Dir::Left}, {-100, -100, Dir::Null}, {-99, -100, Dir::Bottom},
      {0, -73, Dir::Bottom},  {0, 72, Dir::Null},      {-73, 0, Dir::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(SwipeDetection::Direction(c.x, c.y, 1080), c.expected);
  }
}

TEST_F(SwipeDetectionTest, HalfDownScreenTracksOnlyPressesBelowFourFifthsOfTheWidth) {
  SwipeJournal& journal = Listen();
  // Set after Listen, on the detector that call made.
  SwipeDetection::Instance().halfDownScreen = true;
  Swipe({500, 900}, {{500, 1200}});  // 900 is not below 0.8 × 1080 = 864
  EXPECT_TRUE(journal.heard.empty());
  Swipe({500, 800}, {{500, 1200}});
  EXPECT_EQ(journal.heard, std::vector<Dir>{Dir::Top});
}

// After the report the travel from the press becomes (200, 300), which judged afresh would be Top.
// A journal of one Right shows that a press is used up by its first report.
TEST_F(SwipeDetectionTest, HoldingStillAfterASwipeReportsNothingMore) {
  SwipeJournal& journal = Listen();
  input_.PressPointer({100, 100});
  RunFrames(1);
  input_.MovePointer({300, 100});
  RunFrames(10);
  input_.MovePointer({300, 400});  // still the same press
  RunFrames(5);
  EXPECT_EQ(journal.heard, std::vector<Dir>{Dir::Right});
}

TEST_F(SwipeDetectionTest, EveryListenerIsToldInOrderAndDestroyedOnesAreSkipped) {
  std::vector<SwipeJournal*> told;
  SwipeJournal& first = Listen();
  SwipeJournal& gone = Listen();
  SwipeJournal& middle = Listen();
  SwipeJournal& last = Listen();
  for (SwipeJournal* j : {&first, &gone, &middle, &last}) j->told = &told;
  // Destroyed without PopSwipeListener, so the detector itself has to pass over it. The frame that
  // follows lets the destruction finish before the swipe; `gone` must not be used after it.
  engine().Destroy(gone.gameObject());
  RunFrames(1);
  Swipe({100, 100}, {{100, 400}});
  EXPECT_EQ(told, (std::vector<SwipeJournal*>{&first, &middle, &last}));
  EXPECT_EQ(first.heard, std::vector<Dir>{Dir::Top});
}

TEST_F(SwipeDetectionTest, ListenersAddedInOneSceneBuildShareOneDetector) {
  SwipeJournal* kept = nullptr;
  SwipeJournal* popped = nullptr;
  BuildScene([&](engine::Engine&, engine::Scene&) {
    kept = &Listen();
    popped = &Listen();
  });
  // The second Listen ran while the scene was still being built, and its Instance call had to find
  // the detector made a moment before rather than add another.
  EXPECT_EQ(engine().FindObjectsOfType<SwipeDetection>().size(), 1u);
  SwipeDetection::PopSwipeListener(popped);
  RunFrames(1);
  Swipe({100, 100}, {{100, 400}});
  EXPECT_EQ(kept->heard, std::vector<Dir>{Dir::Top});
  EXPECT_TRUE(popped->heard.empty());
}

TEST_F(SwipeDetectionTest, TheDetectorMakesItselfAndLeavesWithItsLastListener) {
  // Must come before any Listen or Instance call, since either would make a detector and the null
  // would then be warned about, as it is further down.
  SwipeDetection::PopSwipeListener(nullptr);  // no live detector: nothing, not even a warning
  EXPECT_TRUE(log().Lines().empty());
  EXPECT_EQ(engine().Find("SwipeDetection"), nullptr);

  SwipeJournal& a = Listen();
  SwipeJournal& b = Listen();
  SwipeDetection* first = &SwipeDetection::Instance();
  EXPECT_EQ(&first->gameObject(), engine().Find("SwipeDetection"));
  // Tells later whether the first detector's object is gone. The raw pointer `first` serves just
  // for comparing addresses once the last listener has been popped.
  engine::Ref<engine::GameObject> object(&first->gameObject());

  SwipeDetection::PopSwipeListener(nullptr);
  ASSERT_EQ(log().Lines().size(), 1u);
  EXPECT_EQ(log().Lines()[0].level, engine::LogLevel::Warning);
  EXPECT_EQ(log().Lines()[0].message, "Swipe Listener is null");

  SwipeDetection::PopSwipeListener(&a);
  SwipeDetection::PopSwipeListener(&a);  // not listed any more: no change
  EXPECT_EQ(&SwipeDetection::Instance(), first);
  SwipeDetection::PopSwipeListener(&b);
  // The next Instance makes a fresh detector at once, with an empty list.
  SwipeDetection& fresh = SwipeDetection::Instance();
  EXPECT_NE(&fresh, first);
  EXPECT_TRUE(fresh.swipeListenerList.empty());
  // The old object is gone after this frame, and Instance still returns the fresh detector, so the
  // old one's departure does not take its successor along.
  RunFrames(1);
  EXPECT_FALSE(object);
  EXPECT_EQ(&SwipeDetection::Instance(), &fresh);
}

// The mouse as the window hands it over: SDL's events, window pixels from the top left.
TEST_F(SwipeDetectionTest, AMouseDragInTheWindowIsASwipeTheWayItLooks) {
  SwipeJournal& journal = Listen();
  engine::SdlInputEvents window(input_, engine().screen());
  auto mouse = [&](Uint32 type, int x, int y) {
    // SDL_Event is a union, so motion and button events must each fill their own member; the
    // braces zero the rest.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    window.Feed(e);
    // One frame an event keeps the press, both moves and the release apart.
    RunFrames(1);
  };
  struct Case {
    int toX, toY;  // from (500, 1000), window pixels
    Dir heard;
  };
  const Case cases[] = {{500, 700, Dir::Top},  // up the window
                        {500, 1300, Dir::Bottom},
                        {200, 1000, Dir::Left},
                        {800, 1050, Dir::Right}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.heard));
    journal.heard.clear();
    mouse(SDL_MOUSEBUTTONDOWN, 500, 1000);
    // Halfway point: for (500, 700) it is (500, 850), already 150 px from the press and past the
    // 72 px threshold. The second move goes on in the same direction and must not add a second
    // report.
    mouse(SDL_MOUSEMOTION, (500 + c.toX) / 2, (1000 + c.toY) / 2);
    mouse(SDL_MOUSEMOTION, c.toX, c.toY);
    mouse(SDL_MOUSEBUTTONUP, c.toX, c.toY);
    EXPECT_EQ(journal.heard, std::vector<Dir>{c.heard});
  }
}

}  // namespace
