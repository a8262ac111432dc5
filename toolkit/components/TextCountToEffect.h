#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace DIvade {

// Counts the whole number in its label from the value shown to a target over `countDuration`
// seconds, once a frame, and ends on the target exactly.
class TextCountToEffect : public engine::Component {
 public:
  float countDuration = 1.5f;  // seconds

  // score 0, label emptied.
  void Reset();
  // Starts a count; a count already running is not stopped (both write the label).
  void CountToTarget(int target);

  int32_t currentScore() const { return score; }

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Start() override;

 private:
  engine::Routine Count(int target);
  void Show();
  engine::Text& Label();

  engine::Ref<engine::Text> textComponent;
  int32_t score = 0;
};

}  // namespace DIvade
