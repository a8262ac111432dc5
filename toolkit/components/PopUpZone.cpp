/*
 * Returns the popup parts to an empty, hidden state. ResetZoneState does not touch the panels, the
 * backdrop or the full-size picture, and every reference it uses must be set before the call.
 */
#include "toolkit/components/PopUpZone.h"

namespace DIvade {

void PopUpZone::ResetZoneState() {
  // Cleared as well as hidden, so showing the label again does not bring back old text.
  headerLabel->text.clear();
  headerLabel->gameObject().SetActive(false);
  infoLabel->text.clear();
  infoLabel->gameObject().SetActive(false);
  image->sprite = nullptr;
  image->gameObject().SetActive(false);
  button1->gameObject().SetActive(false);
  button2->gameObject().SetActive(false);
  closeButton->gameObject().SetActive(false);
}

void PopUpZone::Fields(engine::FieldVisitor& v) {
  v("textPanel", textPanel);
  v("imagePanel", imagePanel);
  v("blurImage", blurImage);
  v("headerLabel", headerLabel);
  v("infoLabel", infoLabel);
  v("button1", button1);
  v("button2", button2);
  v("closeButton", closeButton);
  v("button1String", button1String);
  v("button2String", button2String);
  v("image", image);
  v("fullImage", fullImage);
}

}  // namespace DIvade
