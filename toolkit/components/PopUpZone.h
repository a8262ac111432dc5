#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "toolkit/components/IZone.h"

namespace DIvade {

// The visual parts of the popups, set in the scene: the text popup (header, information text,
// a small picture, two answer buttons and a close button) and the full-size picture popup.
class PopUpZone : public engine::Component, public IZone {
 public:
  engine::Ref<engine::GameObject> textPanel;
  engine::Ref<engine::GameObject> imagePanel;
  engine::Ref<engine::Image> blurImage;  // backdrop, left as the scene sets it
  engine::Ref<engine::Text> headerLabel;
  engine::Ref<engine::Text> infoLabel;
  engine::Ref<engine::Button> button1;
  engine::Ref<engine::Button> button2;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> button1String;
  engine::Ref<engine::Text> button2String;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Image> fullImage;

  // Empties and hides the header, the information text and the small picture, and hides the
  // three buttons.
  void ResetZoneState() override;

  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace DIvade
