#include "toolkit/components/AutoTypeText.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace DIvade {

namespace {

// Byte length of the first i 16-bit units of a UTF-8 text, for i = 0 … units; a character
// outside the basic plane is two units and appears whole at its second one.
std::vector<size_t> UnitPrefixes(const std::string& s) {
  std::vector<size_t> prefixes{0};
  size_t at = 0;
  while (at < s.size()) {
    const auto lead = static_cast<unsigned char>(s[at]);
    size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + len > s.size()) len = s.size() - at;
    if (len == 4) prefixes.push_back(at);  // the first half of a pair shows nothing new
    at += len;
    prefixes.push_back(at);
  }
  return prefixes;
}

}  // namespace

void AutoTypeText::StartTyping(const std::string& message,
                               std::function<void()> typingDoneCallback) {
  if (message.empty()) return;
  onTypingDone = std::move(typingDoneCallback);
  text = message;
  Reset();
  StartRoutine("AnimateText", AnimateText());
}

void AutoTypeText::Reset() {
  messageLabel = engine::Ref<engine::Text>(GetComponent<engine::Text>());
  StopRoutine("AnimateText");
  messageLabel->text.clear();
}

void AutoTypeText::StopTyping() {
  StopAllRoutines();
  messageLabel->text = text.value_or("");
  if (onTypingDone) onTypingDone();
}

engine::Routine AutoTypeText::AnimateText() {
  const std::string message = text.value_or("");
  for (size_t prefix : UnitPrefixes(message)) {
    messageLabel->text = message.substr(0, prefix);
    co_await engine::WaitForSeconds{letterPauseDuration};
  }
  co_await engine::WaitForSeconds{HOLD_SECONDS};
  StopTyping();
}

void AutoTypeText::OnEnable() {
  if (!messageLabel) messageLabel = engine::Ref<engine::Text>(GetComponent<engine::Text>());
  onTypingDone = nullptr;
  if (playOnAwake) StartTyping(messageLabel->text, nullptr);
}

void AutoTypeText::Fields(engine::FieldVisitor& v) {
  v("letterPauseDuration", letterPauseDuration);
  v("messageLabel", messageLabel);
  v("playOnAwake", playOnAwake);
}

}  // namespace DIvade
