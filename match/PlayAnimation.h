#pragma once

#include <string>

#include "engine/core/Component.h"

// Plays a named state on the animator of its own object, when it starts or on request.
class PlayAnimation : public engine::Component {
 public:
  std::string Clip;  // the state's name
  bool PlayOnAwake = false;

  void Play(const std::string& clip);

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Start() override;

 private:
  void PlayClip();
};
