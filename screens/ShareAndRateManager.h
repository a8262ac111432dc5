#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// Shares the game's text through the Android share sheet and opens the store page to rate it.
// The buttons call Share (or OnAndroidTextSharingClick) and RateUs by name. Each press opens one
// share sheet, after the end of its frame. Where there is no Java (the desktop) the text goes to
// the clipboard instead, and a toast says so.
class ShareAndRateManager final : public engine::Component {
 public:
  static constexpr const char* kIntentClass = "android.content.Intent";
  static constexpr const char* kShareSubject = "subject";
  static constexpr const char* kShareBody = "sharebody";
  static constexpr const char* kChooserTitle = "Share Via";

  // Where the clipboard's message goes when the scene shows notices of its own (answering
  // whether it did); unset, or answering false, the toolkit's toast says it.
  std::function<bool(const std::string&)> showNotice;

  // The most recently created manager of the current engine (never cleared), or nullptr.
  static ShareAndRateManager* instance();

  void Share();
  void OnAndroidTextSharingClick() { Share(); }
  void OniOSTextSharingClick() {}
  // Opens the game's store page through the URL opener.
  void RateUs();

  void Operations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;

 private:
  engine::Routine ShareRoutine();
  void ShareThroughJava();
  void ShareToClipboard();
};
