/*
 * Plays a recorded match back in a fresh engine and reports whether its state still follows the
 * recording. The constructor stops at the first step that fails and leaves the reason in started_,
 * so callers look there before they touch the player. RunHeadless then steps the player until the
 * recording ends, the state diverges or a signal arrives, and calls AfterFrame after each step so
 * that Result can give the hits. The signal handler and that loop share a single flag.
 */
#include "app/ReplayRun.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/ProcessFolder.h"
#include "app/ReplayPlayer.h"
#include "engine/core/Engine.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Prefs.h"
#include "match/FingerPlayerController.h"
#include "match/FootPlayerController.h"
#include "match/GamePlayController.h"

namespace {

// A fresh folder under the system's temporary one; empty when none can be made.
std::filesystem::path MakeTemporaryFolder() {
  // The error_code form reports a missing temporary folder without throwing; the constructor turns
  // the empty path into a failed start.
  std::error_code error;
  const auto base = std::filesystem::temp_directory_path(error);
  if (error) return {};
  return ProcessFolder::Make(base, "knucklebout-replay-");
}

// Set by SIGINT or SIGTERM during a headless playback: it stops after the frame, and its
// temporary folder goes as usual.
volatile std::sig_atomic_t stopSignal = 0;

// Only stores the number: a handler can interrupt any code, so printing and clean-up are left to
// the loop that polls the flag.
extern "C" void StopPlayback(int signal) {
  stopSignal = signal;
}

// SIGINT and SIGTERM stop a headless playback after its frame while this lives; the handlers
// before it come back after.
class StopSignals {
 public:
  StopSignals() {
    // Cleared before the handlers go in, so that a signal left from an earlier playback does not
    // end this one before its first frame.
    stopSignal = 0;
    struct sigaction stop {};
    stop.sa_handler = StopPlayback;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, &oldInterrupt_);
    sigaction(SIGTERM, &stop, &oldTerminate_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &oldInterrupt_, nullptr);
    sigaction(SIGTERM, &oldTerminate_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction oldInterrupt_ {};
  struct sigaction oldTerminate_ {};
};

// Where the playback left the recording, as a line of text or JSON.
void PrintDivergence(const ReplayPlayer::Divergence& divergence, bool json) {
  const char* part = ReplayFile::PartName(divergence.part);
  if (json) {
    nlohmann::ordered_json line;
    line["diverged"] = true;
    line["second"] = divergence.second;
    line["frame"] = divergence.frame;
    line["part"] = part;
    std::printf("%s\n", line.dump().c_str());
  } else {
    std::printf("replay diverged at second %d (frame %lld): %s differ first\n", divergence.second,
                static_cast<long long>(divergence.frame), part);
  }
  std::fflush(stdout);
}

}  // namespace

// The order matters: the preferences are on disk before the services are installed on that folder,
// tuning and choices are settled before the scenes are entered, and the player is added last.
// header_ is a copy taken first, so moving `contents` into the player leaves it intact.
ReplayRun::ReplayRun(ReplayFile::Contents contents, const CommandLine& options,
                     GameSetupOptions setup, const OpenWindow& openWindow)
    : header_(contents.header) {
  dataFolder_ = MakeTemporaryFolder();
  if (dataFolder_.empty()) {
    started_ = engine::Failure("cannot make a temporary data folder for the replay");
    return;
  }
  if (!header_.prefs.empty()) {
    const engine::Result<> written =
        engine::AtomicFile::Write(dataFolder_ / engine::Prefs::kFileName, header_.prefs);
    if (!written) {
      started_ = written;
      return;
    }
  }
  engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>(), header_.seed);
  setup.dataFolder = dataFolder_;
  // Without an opener the window stays null, and video decoding is switched off with it.
  setup.window = openWindow ? openWindow(*engine_) : nullptr;
  setup.decodeVideo = setup.window != nullptr;
  InstallGameServices(*engine_, setup);
  started_ = ReplayPlayer::ApplyTuning(header_, options.settings);
  if (!started_) return;
  started_ = ReplayPlayer::CheckChoices(header_);
  if (!started_) return;
  ReplayPlayer::EnterScenes(*engine_, header_);
  player_ = &engine_->AddSystem<ReplayPlayer>(*engine_, std::move(contents));
}

ReplayRun::~ReplayRun() {
  engine_.reset();  // saves the preferences into the temporary folder, which then goes
  std::error_code ignored;
  // The error is dropped, since a destructor has nobody to report it to; an empty path means no
  // folder was made.
  if (!dataFolder_.empty()) std::filesystem::remove_all(dataFolder_, ignored);
}

void ReplayRun::AfterFrame() {
  GamePlayController* match = engine_->FindObjectOfType<GamePlayController>();
  FingerPlayerController* finger = match ? match->fingerPlayerController.Get() : nullptr;
  if (!finger) return;
  const float health = finger->GetPlayerHealth();
  // Only a fall counts, and a rise just moves the base: health read as 1, 0.8, 0.8, 1, 0.9 over
  // five frames makes two hits.
  if (health < lastHealth_) ++hits_;
  lastHealth_ = health;
}

Simulator::MatchResult ReplayRun::Result() const {
  Simulator::MatchResult r;
  r.seed = header_.seed;
  r.frames = engine_->time().frameCount;
  r.hits = hits_;
  r.human = header_.humanSide;
  if (GamePlayController* match = engine_->FindObjectOfType<GamePlayController>()) {
    r.fingerScore = match->FingerPlayerScore();
    r.footScore = match->FootPlayerScore();
    r.finished = match->isGameOver();
    if (FootPlayerController* foot = match->footPlayerController.Get())
      r.shots = foot->shotsFired();
  }
  // Judged on the score alone, finished or not. An equal score is a draw, which leaves humanWon
  // false for either side.
  r.winner = r.fingerScore > r.footScore ? "finger" : r.footScore > r.fingerScore ? "foot" : "draw";
  if (r.human == "finger") r.humanWon = r.fingerScore > r.footScore;
  if (r.human == "toe") r.humanWon = r.footScore > r.fingerScore;
  return r;
}

int ReplayRun::RunHeadless(const CommandLine& options, GameSetupOptions setup) {
  auto loaded = ReplayPlayer::Load(options.replay);
  if (!loaded.ok()) {
    std::fprintf(stderr, "knucklebout: %s\n", loaded.error.c_str());
    return 2;
  }
  if (loaded.unfinished)
    std::fprintf(stderr, "knucklebout: %s\n",
                 ReplayPlayer::UnfinishedNotice(options.replay, loaded.contents).c_str());
  setup.window = nullptr;
  // Declared before `run`, so it is destroyed after it: a signal during the teardown still only
  // sets the flag, and the temporary folder is removed.
  const StopSignals stopOnSignal;
  ReplayRun run(std::move(loaded.contents), options, setup);
  if (!run.started()) {
    std::fprintf(stderr, "knucklebout: %s\n", run.started().error().c_str());
    return 2;
  }
  ReplayPlayer& player = run.player();
  std::optional<ReplayPlayer::Divergence> divergence;
  while (!player.done() && !divergence && !stopSignal) {
    divergence = player.Step();
    run.AfterFrame();
  }
  // A divergence found in the same frame as the signal wins and is reported below instead.
  if (stopSignal && !divergence) {
    std::fprintf(stderr, "knucklebout: the replay was stopped (%s) after %zu frames\n",
                 stopSignal == SIGTERM ? "SIGTERM" : "SIGINT", player.framesPlayed());
    // The shell's convention for a run ended by a signal: SIGINT (2) gives 130, SIGTERM (15) gives
    // 143.
    return 128 + stopSignal;
  }
  if (divergence) {
    PrintDivergence(*divergence, options.json);
    return 1;
  }
  const Simulator::MatchResult result = run.Result();
  std::printf("%s\n",
              (options.json ? Simulator::ToJson(result) : Simulator::ToText(result)).c_str());
  std::fflush(stdout);
  return 0;
}
