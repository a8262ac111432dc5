#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace DIvade {

// Types a message into its label one character (16-bit unit) at a time, `letterPauseDuration`
// seconds a step, holds the full text half a second more, then calls back. Typing n characters
// takes (n + 1) × letterPauseDuration + 0.5 seconds.
class AutoTypeText : public engine::Component {
 public:
  static constexpr float HOLD_SECONDS = 0.5f;  // the full text stands this long before the call

  float letterPauseDuration = 0.1f;  // seconds after each step
  engine::Ref<engine::Text> messageLabel;
  bool playOnAwake = false;  // type the label's own text whenever the object becomes active

  // An empty message does nothing (an earlier callback stays).
  void StartTyping(const std::string& message, std::function<void()> typingDoneCallback);
  // Takes the label on this object, stops the typing and empties the label.
  void Reset();
  // Stops every routine, shows the whole message and runs the callback.
  void StopTyping();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  engine::Routine AnimateText();

  std::function<void()> onTypingDone;
  std::optional<std::string> text;
};

}  // namespace DIvade
