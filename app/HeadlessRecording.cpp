/*
 * Records a match played by a simulated human for a fixed number of frames, with no window. The
 * order of the steps matters: services, recorder, header, scenes, Start, frames, Stop. A failed
 * Start ends the run before any frame is played.
 */
#include "app/HeadlessRecording.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/HumanLikePlayer.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "engine/core/Engine.h"
#include "match/GamePlayController.h"

int HeadlessRecording::Run(const CommandLine& options, GameSetupOptions setup) {
  // One seed feeds the engine, the recording's header and the simulated player; without the option
  // it is 0.
  const uint64_t seed = options.seed.value_or(0);
  const HumanLikePlayer::Side side =
      HumanLikePlayer::Parse(options.human).value_or(HumanLikePlayer::Side::Finger);
  setup.decodeVideo = false;
  engine::Engine engine(std::make_unique<engine::ManualClock>(1.0f / 60), seed);
  InstallGameServices(engine, setup);
  auto& recorder =
      engine.AddSystem<ReplayRecorder>(engine, ReplayRecorder::HeaderFor(engine, seed));
  // The header is filled in before EnterScenes, which reads it to enter the scenes.
  recorder.header().startScene = 1;
  recorder.header().humanSide = HumanLikePlayer::Name(side);
  ReplayPlayer::EnterScenes(engine, recorder.header(), true);
  if (const engine::Result<> started = recorder.Start(options.record); !started) {
    std::fprintf(stderr, "knucklebout: %s\n", started.error().c_str());
    return 1;
  }
  HumanLikePlayer human(engine, side, seed);
  for (int frame = 0; frame < options.frames; ++frame) {
    // The player queues its input first, so the frame that follows is the one that sees it.
    human.BeforeFrame();
    engine.RunFrame();
  }
  if (const engine::Result<> stopped = recorder.Stop(); !stopped) {
    std::fprintf(stderr, "knucklebout: %s\n", stopped.error().c_str());
    return 1;
  }
  // This is null when the run ends with no match present, and both scores then print as 0.
  const GamePlayController* match = engine.FindObjectOfType<GamePlayController>();
  std::printf("recorded %d frames (seed %llu, %s; finger %d, foot %d) into %s\n", options.frames,
              static_cast<unsigned long long>(seed), HumanLikePlayer::Name(side),
              match ? match->FingerPlayerScore() : 0, match ? match->FootPlayerScore() : 0,
              options.record.c_str());
  return 0;
}
