#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "toolkit/components/PopUpZone.h"
#include "toolkit/components/Singleton.h"

namespace engine {
class Sprite;
}

namespace DIvade {

// The toolkit's popup service, on the same object as its PopUpZone: a modal text popup (header,
// information text, up to two answer buttons with callbacks, an optional close button) and a
// separate full-size picture popup. Callers use PopupManager::Instance().
//
// A string given as std::nullopt or null (nullptr, a null char pointer) counts as absent; an
// empty string counts as given. The word
// "NEWLINE" in an information text becomes a line break. The text panel appears 0.1 s after a
// ShowPopup call (a HidePopup within that time does not cancel it).
class PopupManager : public Singleton<PopupManager> {
 public:
  using Callback = std::function<void()>;
  // A field's text, or none.
  struct OptText : std::optional<std::string> {
    OptText() = default;
    OptText(std::nullopt_t) {}   // NOLINT: reads like the call
    OptText(std::nullptr_t) {}   // NOLINT
    OptText(const char* text) {  // NOLINT
      if (text) emplace(text);
    }
    OptText(std::string text) : std::optional<std::string>(std::move(text)) {}  // NOLINT
    OptText(std::optional<std::string> text)                                    // NOLINT
        : std::optional<std::string>(std::move(text)) {}
  };

  static constexpr float SHOW_DELAY = 0.1f;  // seconds from ShowPopup to the panel showing

  // The full form. The picture is not shown: the small picture stays cleared and hidden.
  void ShowPopup(const OptText& mainLabelString, const OptText& infoString, bool allowClosing,
                 std::shared_ptr<engine::Sprite> imageSprite, const OptText& button1String,
                 Callback button1Callback, const OptText& button2String, Callback button2Callback);
  // The header only, closing allowed, no buttons.
  void ShowPopup(const OptText& mainLabel, std::shared_ptr<engine::Sprite> imageSprite);
  // Closing allowed, no picture.
  void ShowPopup(const OptText& mainLabelString, const OptText& infoString,
                 const OptText& button1String, Callback button1Callback,
                 const OptText& button2String, Callback button2Callback);
  // No picture.
  void ShowPopup(const OptText& mainLabelString, const OptText& infoString, bool allowClosing,
                 const OptText& button1String, Callback button1Callback,
                 const OptText& button2String, Callback button2Callback);
  // Shows the text panel as it stands.
  void ShowPopup();
  void HidePopup();

  // Hide the text panel, then run the button's callback if there is one.
  void Button1Pressed();
  void Button2Pressed();

  // Downloads the picture at `url` (C::fetchPicFromURL) and shows it in the picture popup.
  // Null-like addresses (empty, "NA", " ") do nothing. A failed download shows what the fetch
  // yields (no picture), with no error.
  void ShowImagePopup(const OptText& url);
  // Shows `imageSprite` in the picture popup; fullImage's own visibility is left as it is.
  void ShowImagePopup(std::shared_ptr<engine::Sprite> imageSprite);
  void HideImagePopup();

  bool closingAllowed() const { return allowClosing; }
  PopUpZone* zone() const { return mZone.Get(); }

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Callback onButton1Clicked;
  Callback onButton2Clicked;
  bool allowClosing = true;
  engine::Ref<PopUpZone> mZone;
};

}  // namespace DIvade
