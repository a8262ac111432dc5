/*
 * Tests the time arithmetic of a clip without an engine: which events a step of playback passes,
 * how a playback time maps into the clip under each wrap mode, and which key a step track holds.
 * The clips are plain values filled in by hand. Their events are named after their times in
 * hundredths, so an expected list such as 25, 75, 0 reads as the order in which they were passed.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace {

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::WrapMode;

// A one-second clip with events named after their times.
AnimationClip ClipWithEvents(std::vector<float> times, bool loop = true) {
  AnimationClip clip;
  clip.length = 1;
  clip.loop = loop;
  // The name is the time in hundredths, so 0.25 becomes "25" and 1 becomes "100". The cast cuts
  // off any rest, so times closer than a hundredth can share a name.
  for (float t : times) clip.events.push_back({t, std::to_string(static_cast<int>(t * 100)), {}});
  return clip;
}

// The times are not wrapped: to may lie beyond the clip's length, or before from when playing
// backwards. An event exactly at from counts only when fresh is true, while one exactly at to
// always counts.
std::vector<std::string> Passed(const AnimationClip& clip, double from, double to, bool fresh,
                                WrapMode wrap = WrapMode::Default) {
  std::vector<std::string> names;
  clip.ForEachEventPassed(from, to, fresh, wrap,
                          [&](const AnimationEvent& e) { names.push_back(e.function); });
  return names;
}

using Names = std::vector<std::string>;

struct PassCase {
  const char* what;
  WrapMode wrap;
  double from;
  double to;
  bool fresh;
  Names expected;
};

TEST(AnimationClipEvents, PassesEachEventOncePerPassInPlaybackOrder) {
  // When looping, the events lie at 0, 0.25, 0.75, 1, 1.25, 1.75, 2, 2.25 and so on. The step from
  // 0.1 to 2.3 therefore meets seven of them, 0.25 up to 2.25. Ping-pong turns round at 1 and is
  // back at the start at 2, so it meets 0.25 and 0.75 twice and then 0.
  const AnimationClip clip = ClipWithEvents({0, 0.25f, 0.75f});
  const PassCase cases[] = {
      {"a fresh start fires what sits at the start", WrapMode::Loop, 0, 0, true, {"0"}},
      {"a frame never fires its own start again", WrapMode::Loop, 0, 0.1, false, {}},
      {"an event right at the frame's end fires", WrapMode::Loop, 0.1, 0.25, false, {"25"}},
      {"the loop wrap passes the start event", WrapMode::Loop, 0.7, 1.1, false, {"75", "0"}},
      {"a long frame passes every point, in order",
       WrapMode::Loop,
       0.1,
       2.3,
       false,
       {"25", "75", "0", "25", "75", "0", "25"}},
      {"a fresh start part-way fires only what sits there",
       WrapMode::Loop,
       0.25,
       0.25,
       true,
       {"25"}},
      {"backwards playback meets events in reverse", WrapMode::Loop, 1.1, 0.5, false, {"0", "75"}},
      {"a clamped clip passes its events once", WrapMode::Once, 0.5, 5, false, {"75"}},
      {"and nothing more after its end", WrapMode::Once, 5, 6, false, {}},
      {"ping-pong meets them going out and coming back",
       WrapMode::PingPong,
       0,
       2,
       false,
       {"25", "75", "75", "25", "0"}},
  };
  for (const PassCase& c : cases)
    EXPECT_EQ(Passed(clip, c.from, c.to, c.fresh, c.wrap), c.expected) << c.what;
}

TEST(AnimationClipEvents, ConsecutiveFramesCountEveryPassExactlyOnce) {
  // Events at both ends of a looping clip, and one in the middle; frames of 1/60 s as the
  // engine gives them (a float step summed in double).
  const AnimationClip clip = ClipWithEvents({0, 0.5f, 1});
  std::map<std::string, int> counts;
  const auto count = [&](const AnimationEvent& e) { ++counts[e.function]; };
  double t = 0;
  // This zero-long fresh step catches the event at 0. The steps in the loop leave out their own
  // start and would miss it.
  clip.ForEachEventPassed(t, t, true, WrapMode::Default, count);
  const float dt = 1.0f / 60.0f;
  for (int frame = 0; frame < 150; ++frame) {  // 2.5 s
    // Each step begins exactly where the last one ended. With the start left out and the end
    // included, no event can fall between two steps or be counted in both.
    const double before = t;
    t += dt;
    clip.ForEachEventPassed(before, t, false, WrapMode::Default, count);
  }
  // The float nearest to 1/60 is slightly above it, so 150 steps end just past 2.5 s and the third
  // pass of the middle event is included.
  EXPECT_EQ(counts["0"], 3);    // 0, 1, 2
  EXPECT_EQ(counts["50"], 3);   // 0.5, 1.5, 2.5
  EXPECT_EQ(counts["100"], 2);  // 1, 2
}

TEST(AnimationClipEvents, TinyLoopOverALongFrameIsBounded) {
  AnimationClip clip = ClipWithEvents({0});
  // One second holds about a million passes of so short a clip. The number of calls must stay
  // under a fixed limit instead of growing with the passes, or one slow frame could stall the
  // game.
  clip.length = 1e-6f;
  int calls = 0;
  clip.ForEachEventPassed(0, 1, false, WrapMode::Default, [&](const AnimationEvent&) { ++calls; });
  EXPECT_GT(calls, 0);
  EXPECT_LE(calls, 258);
}

TEST(AnimationClipTime, WrapsPlaybackTimeByMode) {
  AnimationClip clip;
  clip.length = 2;
  struct Case {
    WrapMode wrap;
    double seconds;
    float expected;
  };
  // With a length of 2, Loop takes 3.5 to 3.5 - 2 = 1.5 and -0.5 to 2 - 0.5 = 1.5. PingPong
  // repeats every 4 seconds, so 3.5 and 4.5 both lie half a second from the start. Exactly at the
  // end, Loop is back at 0 while PingPong stands at 2.
  const Case cases[] = {
      {WrapMode::Once, 3.5, 2},        {WrapMode::Once, -1, 0},    {WrapMode::ClampForever, 9, 2},
      {WrapMode::Loop, 3.5, 1.5f},     {WrapMode::Loop, 4, 0},     {WrapMode::Loop, -0.5, 1.5f},
      {WrapMode::PingPong, 3.5, 0.5f}, {WrapMode::PingPong, 2, 2}, {WrapMode::PingPong, 4.5, 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(clip.WrapTime(c.seconds, c.wrap), c.expected)
        << static_cast<int>(c.wrap) << " at " << c.seconds;

  // Default leaves the choice to the clip's own loop flag, so 3.5 now wraps as it does under Loop.
  clip.loop = true;
  EXPECT_FLOAT_EQ(clip.WrapTime(3.5, WrapMode::Default), 1.5f);
  // An empty clip has no period to wrap by, and any time maps to 0.
  clip.length = 0;
  EXPECT_EQ(clip.WrapTime(3.5, WrapMode::Loop), 0);
}

TEST(AnimationClipTime, StepTrackHoldsEachKeyUntilTheNext) {
  engine::StepTrack track;
  track.keys = {{0.5f, 1}, {1.0f, 0}, {1.0f, 2}};
  EXPECT_EQ(track.Evaluate(0), 1);  // before the first key: the first key's value
  EXPECT_EQ(track.Evaluate(0.5f), 1);
  EXPECT_EQ(track.Evaluate(0.99f), 1);
  EXPECT_EQ(track.Evaluate(1.0f), 2);  // of two keys at one time, the later one
  EXPECT_EQ(track.Evaluate(7), 2);
}

}  // namespace
