/*
 * Plays sounds through AudioSource components and checks what reaches a HeadlessAudioBackend,
 * which logs started plays and tracks the voices still sounding. A call on a source goes through
 * the engine's Audio system to the backend, and the tests read the result back from plays(),
 * voices() and the warning counts in the log. Time moves only when RunFrames is called, at 1/60 s
 * a frame, so clip lengths turn into exact frame counts. Clips are small WAV files written to a
 * temporary folder before they are loaded by name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using audiotest::PcmWav;
using engine::Audio;
using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::Engine;
using engine::GameObject;
using engine::HeadlessAudioBackend;
using engine::LogLevel;
using engine::Scene;

// Googletest builds a new fixture for every test, so the clip cache, play log and warning counts
// start fresh and plays() indices can be counted from zero.
class AudioTest : public testsupport::HeadlessFixture {
 protected:
  AudioTest() {
    auto backend = std::make_unique<HeadlessAudioBackend>();
    // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
    // Ownership passes on with the move, so record_ only observes.
    record_ = backend.get();
    audio_ = &engine().AddSystem<Audio>(std::move(backend));
    // The folder must be set before the first LoadClip, because clip names are looked up inside
    // it.
    audio_->SetAssetsFolder(folder_.path());
    folder_.WriteBytes("hit.wav", PcmWav(2000));     // 0.25 s at 8 kHz: 15 frames of 1/60 s
    folder_.WriteBytes("music.wav", PcmWav(8000));   // 1 s
    folder_.WriteBytes("ui/click.wav", PcmWav(80));  // 0.01 s
    hit_ = audio_->LoadClip("hit");
    music_ = audio_->LoadClip("music");
  }

  // A shown object named `name` with a source that does not play on its own.
  AudioSource& MakeSource(const std::string& name, std::shared_ptr<AudioClip> clip = nullptr) {
    GameObject& object = engine().CreateObject(name);
    auto& source = object.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = std::move(clip);
    return source;
  }

  testsupport::TempFolder folder_;
  // Not owned, like audio_ below. Both must not be used once the engine has dropped the audio
  // system.
  HeadlessAudioBackend* record_ = nullptr;
  Audio* audio_ = nullptr;
  std::shared_ptr<AudioClip> hit_;
  std::shared_ptr<AudioClip> music_;
};

TEST_F(AudioTest, LoadsClipsByNameOnceAndMeasuresThem) {
  ASSERT_TRUE(hit_->loaded());
  EXPECT_EQ(hit_->name, "hit");
  EXPECT_FLOAT_EQ(hit_->length(), 0.25f);
  EXPECT_EQ(hit_->frequency(), 8000);
  EXPECT_EQ(hit_->channels(), 1);
  // This compares shared pointers, so it demands the very same clip object, not just equal
  // contents.
  EXPECT_EQ(audio_->LoadClip("hit"), hit_) << "a second load comes from the cache";

  // The first argument counts sample frames, not single samples: 4410 / 44100 Hz is 0.1 s, and the
  // second channel does not halve or double it.
  folder_.WriteBytes("stereo.wav", PcmWav(4410, 44100, 2));
  EXPECT_FLOAT_EQ(audio_->LoadClip("stereo")->length(), 0.1f);
  EXPECT_TRUE(audio_->LoadClip("hit.wav")->loaded()) << "a name with its extension is a file";
  EXPECT_TRUE(audio_->LoadClip("ui/click")->loaded()) << "names may reach into subfolders";
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(AudioTest, UnusableSoundFilesWarnOnceByNameAndPlayNothing) {
  std::vector<uint8_t> truncated = PcmWav(2000);
  // A usual PCM WAV header takes 44 bytes, so cutting at 30 ends the file inside the header,
  // before any sample data.
  truncated.resize(30);
  folder_.WriteBytes("empty.wav", {});
  folder_.WriteBytes("noise.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
  folder_.WriteBytes("cut.wav", truncated);
  // The OggS marker is there, but 16 bytes are fewer than the 27 of a fixed Ogg page header, so
  // the file is recognisable by type and still cannot be decoded.
  folder_.WriteBytes("theme.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  const struct {
    const char* name;
    std::vector<std::string> fragments;  // each must appear in the one warning
  } cases[] = {
      {"missing", {"'missing'", "missing.wav", "missing.ogg"}},
      {"empty", {"'empty'", "empty.wav"}},
      {"noise", {"'noise'", "noise.wav", "not a WAV or OGG"}},
      {"cut", {"'cut'", "cut.wav"}},
      {"theme", {"'theme'", "theme.ogg"}},  // found as .ogg when there is no .wav
      {"../hit", {"'../hit'", "refused"}},
      {"/etc/passwd", {"'/etc/passwd'", "refused"}},
  };
  AudioSource& source = MakeSource("Speaker");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing per case makes the counts below belong to this name alone; otherwise they would add
    // up over the loop.
    log_.Clear();
    auto clip = audio_->LoadClip(c.name);
    // A failed load still returns a clip object that carries the requested name, so callers can
    // store it and query it without a null check.
    EXPECT_FALSE(clip->loaded());
    EXPECT_EQ(clip->name, c.name);
    ASSERT_EQ(log().Count(LogLevel::Warning), 1);
    // The total is already known to be one, so finding each fragment once proves that they all sit
    // in the same message.
    for (const auto& fragment : c.fragments)
      EXPECT_EQ(log().Count(LogLevel::Warning, fragment), 1) << fragment;

    // Loading again, assigning the clip and playing it both ways must not add to the one warning
    // from the first load.
    audio_->LoadClip(c.name);
    source.clip = clip;
    source.Play();
    source.PlayOneShot(clip);
    EXPECT_EQ(log().Count(LogLevel::Warning), 1) << "warned once, not at every use";
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(record_->CountPlays(), 0);
  }
}

TEST_F(AudioTest, OneShotIsRecordedOnceWithItsSourceAndVolume) {
  AudioSource& source = MakeSource("Finger");
  source.volume = 0.8f;
  source.PlayOneShot(hit_, 0.5f);
  // 30 frames are 0.5 s, twice the length of the clip, so the voice has ended by now. The entry in
  // plays() outlives it, which is why it can still be inspected.
  RunFrames(30);

  ASSERT_EQ(record_->CountPlays("hit"), 1);
  const auto& play = record_->plays().front();
  EXPECT_EQ(play.object, "Finger");
  EXPECT_EQ(play.source, &source.gameObject());
  EXPECT_TRUE(play.oneShot);
  EXPECT_FALSE(play.loop);
  // The source volume and the one-shot scale multiply: 0.8 * 0.5 = 0.4. The gain is the same
  // because the listener volume is still full.
  EXPECT_FLOAT_EQ(play.volume, 0.4f);
  EXPECT_FLOAT_EQ(play.gain, 0.4f);
  EXPECT_FALSE(source.isPlaying()) << "one-shots are not the source's clip";
  EXPECT_TRUE(record_->voices().empty()) << "the one-shot ran to its end";
}

// In a recorded play, volume is what the source asked for, while gain is what is heard after
// listener volume and mute. The test keeps the two apart.
TEST_F(AudioTest, ListenerVolumeZeroSilencesEverything) {
  AudioSource& source = MakeSource("Music", music_);
  source.volume = 0.6f;
  source.loop = true;
  source.Play();
  // The id is kept so the same voice can be looked up after later plays; FindVoice gives null once
  // a voice is gone.
  const engine::VoiceId loopVoice = record_->plays().back().voice;

  AudioListener::SetVolume(engine(), 0);
  EXPECT_EQ(AudioListener::volume(engine()), 0);
  ASSERT_NE(record_->FindVoice(loopVoice), nullptr);
  EXPECT_EQ(record_->FindVoice(loopVoice)->gain, 0) << "voices already sounding go quiet at once";

  source.PlayOneShot(hit_);
  EXPECT_EQ(record_->plays().back().gain, 0);
  EXPECT_EQ(record_->plays().back().volume, 0.6f) << "the source still asks for its volume";
  EXPECT_TRUE(source.isPlaying()) << "silence does not stop the clock";

  AudioListener::SetVolume(engine(), 1);
  EXPECT_FLOAT_EQ(record_->FindVoice(loopVoice)->gain, 0.6f);
  // Listener volume is clamped to the range 0 to 1, so 7 reads back as 1 and -2 as 0.
  AudioListener::SetVolume(engine(), 7);
  EXPECT_EQ(audio_->listenerVolume(), 1);
  AudioListener::SetVolume(engine(), -2);
  EXPECT_EQ(audio_->listenerVolume(), 0);
}

TEST_F(AudioTest, IsPlayingEndsAfterTheClipLengthOnTheManualClock) {
  AudioSource& source = MakeSource("Foot", hit_);
  source.Play();
  RunFrames(6);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.1f, 1e-5);
  RunFrames(8);
  EXPECT_TRUE(source.isPlaying()) << "14 frames are 0.2333 s of a 0.25 s clip";
  // 15 / 60 is exactly 0.25, so reaching the clip length must already count as the end, not only
  // passing it.
  RunFrames(1);
  EXPECT_FALSE(source.isPlaying()) << "the 15th frame reaches 0.25 s";
  EXPECT_TRUE(record_->voices().empty());

  // The time scale does not slow sound.
  engine().SetTimeScale(0.1f);
  source.Play();
  // At a scale of 0.1, scaled time would advance just 0.025 s in these 15 frames and the clip
  // would still be playing. Ending here shows that audio follows unscaled time.
  RunFrames(15);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, LoopingClipPlaysOnAndWraps) {
  AudioSource& source = MakeSource("Music", music_);
  source.loop = true;
  source.Play();
  // 90 frames are 1.5 s of a 1 s clip, so the position wraps to 0.5 s.
  RunFrames(90);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5f, 1e-4);
  EXPECT_TRUE(record_->plays().back().loop);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(record_->voices().empty());
}

TEST_F(AudioTest, PausingHoldsTheClipWhereItWas) {
  AudioSource& source = MakeSource("Foot", hit_);
  source.Play();
  RunFrames(5);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(record_->voices().front().paused);
  // These 60 frames are four times the clip length. If they counted, the clip would be over before
  // UnPause; instead it resumes after frame 5 and needs 10 more to reach 15.
  RunFrames(60);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  RunFrames(9);
  EXPECT_TRUE(source.isPlaying()) << "5 + 9 frames played";
  RunFrames(1);
  EXPECT_FALSE(source.isPlaying());

  // Everything paused (focus lost): the clock stops; a source paused on its own stays paused.
  AudioSource& other = MakeSource("Music", music_);
  source.Play();
  other.Play();
  other.Pause();
  audio_->SetPaused(true);
  RunFrames(60);
  // Entry 0 is the first Play above. UnPause continues that voice without logging a play, so entry
  // 1 is the second Play of source and entry 2 is other.
  EXPECT_TRUE(record_->FindVoice(record_->plays()[1].voice)->paused);
  audio_->SetPaused(false);
  EXPECT_FALSE(record_->FindVoice(record_->plays()[1].voice)->paused);
  EXPECT_TRUE(record_->FindVoice(record_->plays()[2].voice)->paused);
  EXPECT_TRUE(source.isPlaying());
  // The clip was held at its start during the global pause, so it needs its full 15 frames.
  RunFrames(15);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, SoundsStartedWhilePausedWaitForTheResume) {
  AudioSource& source = MakeSource("Foot", hit_);
  audio_->SetPaused(true);
  source.Play();
  // The voice is created at once but starts out paused. The 30 frames that follow would otherwise
  // outlast the 0.25 s clip.
  EXPECT_TRUE(record_->voices().front().paused);
  RunFrames(30);
  audio_->SetPaused(false);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, HidingOrDestroyingTheObjectStopsItsSounds) {
  AudioSource& source = MakeSource("Finger", music_);
  source.loop = true;
  source.Play();
  source.PlayOneShot(hit_);
  ASSERT_EQ(record_->voices().size(), 2u);
  // Hiding takes effect within the call: the checks below run without a frame in between.
  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(record_->voices().empty()) << "the clip and the one-shot both stop";
  source.gameObject().SetActive(true);
  EXPECT_FALSE(source.isPlaying()) << "shown again it stays quiet unless it plays on awake";

  AudioSource& doomed = MakeSource("Bullet", music_);
  doomed.loop = true;
  doomed.Play();
  engine().Destroy(doomed.gameObject());
  // Destruction is checked after one frame. The clip loops, so an empty voice list cannot come
  // from it running out. The doomed reference must not be used from here on.
  RunFrames(1);
  EXPECT_TRUE(record_->voices().empty());
}

TEST_F(AudioTest, PlayOnAwakePlaysWheneverTheSourceIsShown) {
  AudioSource* eager = nullptr;
  AudioSource* quiet = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    // The clip and the flag are set after AddComponent and still count, so play on awake is
    // decided only after the builder has filled in the component.
    eager = &e.CreateObject("Effect").AddComponent<AudioSource>();
    eager->clip = hit_;
    quiet = &e.CreateObject("Panel").AddComponent<AudioSource>();
    quiet->clip = hit_;
    quiet->playOnAwake = false;
  });
  ASSERT_EQ(record_->CountPlays(), 1);
  EXPECT_EQ(record_->plays()[0].object, "Effect");
  EXPECT_TRUE(eager->isPlaying());
  EXPECT_FALSE(quiet->isPlaying());

  eager->gameObject().SetActive(false);
  // Showing the object again starts a second play without a frame being run. The count stays at 2
  // because quiet is not touched.
  eager->gameObject().SetActive(true);
  EXPECT_EQ(record_->CountPlays(), 2);
}

TEST_F(AudioTest, TemplateCopiesKeepClipVolumeAndLoop) {
  AudioSource& original = MakeSource("HitEffect", hit_);
  original.volume = 0.3f;
  original.loop = true;
  original.mute = true;
  GameObject& copy = engine().Instantiate(original.gameObject());
  auto* source = copy.GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip, hit_);
  EXPECT_EQ(source->volume, 0.3f);
  EXPECT_TRUE(source->loop);
  // A new source plays on awake unless told otherwise, so false here shows the flag was copied
  // from the template.
  EXPECT_FALSE(source->playOnAwake);
  EXPECT_TRUE(source->mute);

  source->Play();
  EXPECT_EQ(record_->plays().back().clip, "hit");
  // The play is credited to the copy, not to the template it was made from.
  EXPECT_EQ(record_->plays().back().source, &copy);
  EXPECT_EQ(record_->plays().back().gain, 0) << "muted";
  EXPECT_FALSE(original.isPlaying());
}

TEST_F(AudioTest, PlayWithoutAClipSoundsNothing) {
  AudioSource& source = MakeSource("Finger");
  source.Play();
  source.PlayOneShot(nullptr);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(record_->CountPlays(), 0);
  // Having no clip is an ordinary state and stays silent in the log, unlike an unusable file or a
  // hidden source.
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(AudioTest, ChangesWhileSoundingApplyByTheEndOfTheFrame) {
  AudioSource& source = MakeSource("Finger", music_);
  source.loop = true;
  source.Play();
  const engine::VoiceId voice = record_->plays().back().voice;

  source.volume = 0.25f;
  // Assigning volume or mute does not reach the voice by itself; the frame update carries the new
  // values over to the backend.
  RunFrames(1);
  EXPECT_FLOAT_EQ(record_->FindVoice(voice)->gain, 0.25f);
  source.mute = true;
  RunFrames(1);
  EXPECT_EQ(record_->FindVoice(voice)->gain, 0);
  EXPECT_TRUE(source.isPlaying()) << "muted is still playing";

  source.clip = nullptr;
  EXPECT_FALSE(source.isPlaying()) << "a cleared clip reads as stopped at once";
  // isPlaying already reads false, but the looping voice is removed from the backend only when a
  // frame runs.
  RunFrames(1);
  EXPECT_EQ(record_->FindVoice(voice), nullptr);
}

TEST_F(AudioTest, PlayingFromAHiddenSourceIsRefusedWithAWarning) {
  AudioSource& source = MakeSource("Panel", hit_);
  source.gameObject().SetActive(false);
  source.Play();
  source.PlayOneShot(hit_);
  EXPECT_EQ(record_->CountPlays(), 0);
  // Each refused call warns, so Play and PlayOneShot give two warnings, both naming the object.
  EXPECT_EQ(log().Count(LogLevel::Warning, "'Panel'"), 2);
}

TEST_F(AudioTest, VibrationIsRecordedUnlessRecordingIsOff) {
  audio_->Vibrate();
  audio_->Vibrate();
  EXPECT_EQ(record_->vibrations(), 2);

  // Switching recording off freezes the play and vibration logs but keeps earlier entries, so the
  // vibration count stays at 2.
  record_->SetRecording(false);
  AudioSource& source = MakeSource("Finger", hit_);
  source.Play();
  audio_->Vibrate();
  EXPECT_EQ(record_->vibrations(), 2);
  EXPECT_EQ(record_->CountPlays(), 0);
  EXPECT_EQ(record_->voices().size(), 1u) << "voices are still followed";
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, AClipFileIsReadWholeAndAFolderOrMissingFileIsRefused) {
  const auto read = AudioClip::FromFile(folder_.path() / "music.wav", "music");
  ASSERT_TRUE(read->loaded());
  EXPECT_EQ(read->bytes(), PcmWav(8000));
  EXPECT_FLOAT_EQ(read->length(), 1.0f);

  // A directory with a .wav name exists on disk, so a check for existence alone would let it
  // through.
  std::filesystem::create_directories(folder_.path() / "folder.wav");
  for (const char* file : {"folder.wav", "absent.wav"}) {
    std::string error;
    const auto clip = AudioClip::FromFile(folder_.path() / file, file, &error);
    EXPECT_FALSE(clip->loaded()) << file;
    // The error text is handed back through the optional last argument and must name the file. The
    // returned clip is again non-null, but holds no bytes.
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_TRUE(clip->bytes().empty()) << file;
  }
}

// Uses a bare Engine without the fixture, so no Audio system is added. The listener calls must
// then do nothing on writes and report full volume and not paused on reads.
TEST(AudioListenerTest, WithoutAnAudioSystemReadsFullVolume) {
  Engine engine;
  AudioListener::SetVolume(engine, 0);
  EXPECT_EQ(AudioListener::volume(engine), 1);
  EXPECT_FALSE(AudioListener::pause(engine));
}

}  // namespace
