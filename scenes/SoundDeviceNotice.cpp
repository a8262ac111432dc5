#include "scenes/SoundDeviceNotice.h"

#include "engine/audio/Audio.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "scenes/NoticeBanner.h"
#include "scenes/SoundSwitchTruth.h"

void SoundDeviceNotice::AddOnce(engine::Engine& engine) {
  if (engine.FindObjectOfType<SoundDeviceNotice>()) return;
  engine::GameObject& holder = engine.CreateObject("SoundDeviceNotice");
  engine.DontDestroyOnLoad(holder);
  holder.AddComponent<SoundDeviceNotice>();
}

void SoundDeviceNotice::Start() {
  // Longer than a screenshot's notice: it comes as the menu first shows, with much to look at.
  if (SoundSwitchTruth::DeviceMissing(engine())) NoticeBanner::Show(engine(), kText, 5);
}
