#include "scenes/SoundSwitchTruth.h"

#include "engine/audio/Audio.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/GameLook.h"

bool SoundSwitchTruth::DeviceMissing(engine::Engine& engine) {
  auto* audio = engine.GetSystem<engine::Audio>();
  // Only the device's own backend can lack a device; a headless run records sound instead.
  auto* device = audio ? dynamic_cast<engine::SdlAudioBackend*>(&audio->backend()) : nullptr;
  if (!device) return false;
  // The device opens on the first clip's load; make sure that was tried.
  audio->LoadClip("click");
  return !device->deviceOpen();
}

void SoundSwitchTruth::Start() {
  if (!DeviceMissing(engine())) return;
  if (onFace) onFace->SetActive(false);
  if (offFace) {
    offFace->SetActive(true);
    if (auto* button = offFace->GetComponent<engine::Button>()) button->interactable = false;
  }
  if (noDevice) noDevice->SetActive(true);
  // The face's caption moves up to make room for the line under it.
  if (auto* button = offFace ? offFace->GetComponent<engine::Button>() : nullptr)
    if (engine::Text* caption = GameLook::Caption(*button))
      if (auto* rect = caption->gameObject().GetComponent<engine::RectTransform>())
        rect->anchoredPosition.y += 16;
}

void SoundSwitchTruth::Fields(engine::FieldVisitor& v) {
  v("onFace", onFace);
  v("offFace", offFace);
  v("noDevice", noDevice);
}
