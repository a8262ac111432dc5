/*
 * Runs the SDL backend through the same Audio and AudioSource calls as a game would, once with a
 * device that opens and once with none. Each test picks its driver first through UseDriver, which
 * also builds the audio system, and then plays a short clip over counted frames. In both cases
 * playback has to keep the same time.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using audiotest::PcmWav;
using engine::Audio;
using engine::AudioSource;
using engine::LogLevel;
using engine::SdlAudioBackend;

// The real backend on a chosen SDL audio driver: "dummy" opens a device that plays into nothing,
// a made-up name opens none. The hint outranks SDL_AUDIODRIVER from the environment.
class SdlAudioBackendTest : public testsupport::HeadlessFixture {
 protected:
  // Must come first in each test: audio_ and backend_ are null until then, and the hint has to be
  // in place before SDL opens a device.
  void UseDriver(const char* driver) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    auto backend = std::make_unique<SdlAudioBackend>();
    backend_ = backend.get();
    audio_ = &engine().AddSystem<Audio>(std::move(backend));
    folder_.WriteBytes("hit.wav", PcmWav(2000));  // 0.25 s
    audio_->SetAssetsFolder(folder_.path());
  }
  // SDL hints are global to the process, so a leftover driver name would carry over into later
  // tests.
  ~SdlAudioBackendTest() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }

  AudioSource& MakeSource() {
    auto& source = engine().CreateObject("Speaker").AddComponent<AudioSource>();
    source.playOnAwake = false;
    return source;
  }

  testsupport::TempFolder folder_;
  SdlAudioBackend* backend_ = nullptr;
  Audio* audio_ = nullptr;
};

TEST_F(SdlAudioBackendTest, OpensTheDeviceOnFirstNeedAndPlays) {
  UseDriver("dummy");
  EXPECT_FALSE(backend_->deviceOpen()) << "nothing is opened before a sound is needed";
  AudioSource& source = MakeSource();
  source.clip = audio_->LoadClip("hit");
  // Loading a clip is already enough to open the device; no Play is needed.
  EXPECT_TRUE(backend_->deviceOpen());
  source.Play();
  source.PlayOneShot(source.clip, 0.5f);
  source.volume = 0.5f;
  RunFrames(5);
  source.Pause();
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  // 5 + 10 frames make the clip's 0.25 s. No frame ran between Pause and UnPause, so nothing is
  // added.
  RunFrames(10);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(SdlAudioBackendTest, WithoutADeviceWarnsOnceAndKeepsTime) {
  UseDriver("no-such-driver");
  AudioSource& source = MakeSource();
  source.clip = audio_->LoadClip("hit");
  source.Play();
  source.PlayOneShot(source.clip);
  EXPECT_FALSE(backend_->deviceOpen());
  EXPECT_EQ(log().Count(LogLevel::Warning, "Sound is off"), 1);
  EXPECT_TRUE(source.isPlaying()) << "silent, but sources behave as with sound";
  RunFrames(15);
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  // Counts warnings of any text, so playing again must neither repeat the message nor bring a new
  // one.
  EXPECT_EQ(log().Count(LogLevel::Warning), 1);
}

}  // namespace
