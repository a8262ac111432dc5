#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"

namespace DIvade {

// Switches its label between a normal and a focused colour.
class FocusableText : public engine::Component {
 public:
  engine::Color normalColor{1, 1, 1, 1};
  engine::Color focusedColor{1, 0.92156863f, 0.015686275f, 1};

  void onFocus(bool b);

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Text> text;
};

}  // namespace DIvade
