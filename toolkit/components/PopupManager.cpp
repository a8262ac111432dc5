/*
 * Fills the widgets of the PopUpZone on its own object and switches the text and picture panels on
 * and off. The shorter forms that take arguments end in the eight-argument ShowPopup, which resets
 * the zone, writes the texts, stores the callbacks and schedules the argument-free form by name. A
 * button press comes back through the handlers attached in OnEnable. The popup calls work on
 * mZone, so OnEnable must have run before them.
 */
#include "toolkit/components/PopupManager.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "toolkit/services/C.h"

namespace DIvade {

namespace {

std::string ReplaceNewlines(std::string text) {
  static constexpr std::string_view kWord = "NEWLINE";
  // The search resumes one character on because the inserted break is one character long: in
  // "aNEWLINEb" the word is found at 1, and the next search starts at 2, on the "b".
  for (size_t at = text.find(kWord); at != std::string::npos; at = text.find(kWord, at + 1))
    text.replace(at, kWord.size(), "\n");
  return text;
}

}  // namespace

void PopupManager::ShowPopup(const OptText& mainLabelString, const OptText& infoString,
                             bool closing, std::shared_ptr<engine::Sprite> /*imageSprite*/,
                             const OptText& button1String, Callback button1Callback,
                             const OptText& button2String, Callback button2Callback) {
  PopUpZone& z = *mZone;
  // Must come first: the branches below only switch objects on, so what an absent string leaves
  // hidden rests on this reset.
  z.ResetZoneState();
  allowClosing = closing;
  z.closeButton->gameObject().SetActive(closing);
  if (mainLabelString) {
    z.headerLabel->text = *mainLabelString;
    z.headerLabel->gameObject().SetActive(true);
  }
  if (infoString) {
    z.infoLabel->text = ReplaceNewlines(*infoString);
    z.infoLabel->gameObject().SetActive(true);
  }
  // Replaced even when a button has no text, so no callback survives from the previous popup; with
  // an empty one, a press just hides the panel.
  onButton1Clicked = std::move(button1Callback);
  onButton2Clicked = std::move(button2Callback);
  if (button1String) {
    z.button1String->text = *button1String;
    z.button1->gameObject().SetActive(true);
  }
  if (button2String) {
    z.button2String->text = *button2String;
    z.button2->gameObject().SetActive(true);
  }
  // The name is the one Operations() gives to the argument-free form; the texts are already in
  // place when it switches the panel on.
  Invoke("ShowPopup", SHOW_DELAY);
}

void PopupManager::ShowPopup(const OptText& mainLabel,
                             std::shared_ptr<engine::Sprite> imageSprite) {
  ShowPopup(mainLabel, std::nullopt, true, std::move(imageSprite), std::nullopt, {}, std::nullopt,
            {});
}

void PopupManager::ShowPopup(const OptText& mainLabelString, const OptText& infoString,
                             const OptText& button1String, Callback button1Callback,
                             const OptText& button2String, Callback button2Callback) {
  ShowPopup(mainLabelString, infoString, true, nullptr, button1String, std::move(button1Callback),
            button2String, std::move(button2Callback));
}

void PopupManager::ShowPopup(const OptText& mainLabelString, const OptText& infoString,
                             bool closing, const OptText& button1String, Callback button1Callback,
                             const OptText& button2String, Callback button2Callback) {
  ShowPopup(mainLabelString, infoString, closing, nullptr, button1String,
            std::move(button1Callback), button2String, std::move(button2Callback));
}

void PopupManager::ShowPopup() {
  mZone->textPanel->SetActive(true);
}

void PopupManager::HidePopup() {
  mZone->textPanel->SetActive(false);
}

void PopupManager::Button1Pressed() {
  // Hidden before the callback runs, so whatever the callback does to the panel is not undone
  // here.
  HidePopup();
  if (onButton1Clicked) onButton1Clicked();
}

void PopupManager::Button2Pressed() {
  HidePopup();
  if (onButton2Clicked) onButton2Clicked();
}

void PopupManager::ShowImagePopup(const OptText& url) {
  if (!url || C::IsSkippedUrl(*url)) return;
  // The download can outlast this component, so the lambda holds a reference it can test instead
  // of a bare `this`.
  engine::Ref<PopupManager> self(this);
  StartRoutine(C::fetchPicFromURL(*url, [self](std::shared_ptr<engine::Texture> texture) {
    if (!self) return;
    PopUpZone& z = *self->mZone;
    std::shared_ptr<engine::Sprite> picture;
    if (texture) {
      const engine::Rect whole{0, 0, static_cast<float>(texture->width()),
                               static_cast<float>(texture->height())};
      picture = engine::Sprite::Create(texture, whole, {0.5f, 0.5f});
    }
    // Assigned even when null, so a failed download does not leave the previous picture in the
    // panel.
    z.fullImage->sprite = std::move(picture);
    z.imagePanel->SetActive(true);
    z.fullImage->gameObject().SetActive(true);
  }));
}

void PopupManager::ShowImagePopup(std::shared_ptr<engine::Sprite> imageSprite) {
  mZone->fullImage->sprite = std::move(imageSprite);
  mZone->imagePanel->SetActive(true);
}

void PopupManager::HideImagePopup() {
  mZone->imagePanel->SetActive(false);
}

void PopupManager::OnEnable() {
  mZone = engine::Ref<PopUpZone>(GetComponent<PopUpZone>());
  PopUpZone& z = *mZone;
  z.textPanel->SetActive(false);
  z.button1->onClick.Add(this, &PopupManager::Button1Pressed);
  z.button2->onClick.Add(this, &PopupManager::Button2Pressed);
}

void PopupManager::OnDisable() {
  // The zone or a button may be gone by now, so each is tested first. Removing the handlers
  // balances the Add calls that OnEnable repeats at the next enabling.
  if (PopUpZone* z = mZone.Get()) {
    if (engine::Button* b = z->button1.Get())
      b->onClick.Remove(this, &PopupManager::Button1Pressed);
    if (engine::Button* b = z->button2.Get())
      b->onClick.Remove(this, &PopupManager::Button2Pressed);
  }
}

void PopupManager::Fields(engine::FieldVisitor& v) {
  v("allowClosing", allowClosing);
  v("mZone", mZone);
}

void PopupManager::Operations(engine::OperationTable& ops) {
  // ShowPopup is overloaded, so the cast is needed to select the argument-free form.
  ops.Add("ShowPopup", static_cast<void (PopupManager::*)()>(&PopupManager::ShowPopup));
  ops.Add("HidePopup", &PopupManager::HidePopup);
  ops.Add("Button1Pressed", &PopupManager::Button1Pressed);
  ops.Add("Button2Pressed", &PopupManager::Button2Pressed);
  ops.Add("HideImagePopup", &PopupManager::HideImagePopup);
}

}  // namespace DIvade
