#include "scenes/SoundDeviceNotice.h"

#include "engine/audio/Audio.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "scenes/NoticeBanner.h"

void SoundDeviceNotice::AddOnce(engine::Engine& engine) {
  if (engine.FindObjectOfType<SoundDeviceNotice>()) return;
  engine::GameObject& holder = engine.CreateObject("SoundDeviceNotice");
  engine.DontDestroyOnLoad(holder);
  holder.AddComponent<SoundDeviceNotice>();
}

void SoundDeviceNotice::Start() {
  auto* audio = engine().GetSystem<engine::Audio>();
  // Only the device's own backend can lack a device; a headless run records sound instead.
  auto* device = audio ? dynamic_cast<engine::SdlAudioBackend*>(&audio->backend()) : nullptr;
  if (!device) return;
  // The device opens on the first clip's load; make sure that was tried.
  audio->LoadClip("click");
  // Longer than a screenshot's notice: it comes as the menu first shows, with much to look at.
  if (!device->deviceOpen()) NoticeBanner::Show(engine(), kText, 5);
}
