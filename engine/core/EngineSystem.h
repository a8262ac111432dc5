#pragma once

namespace engine {

class Engine;

// A service plugged into the frame loop (physics, input, drawing, sound). Each hook is called at
// its place in the frame; the default does nothing.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Before any component runs this frame (input is polled here).
  virtual void BeginFrame(Engine&) {}
  // One physics step of `seconds`, after the components' FixedUpdate; contact notices go out here.
  virtual void FixedStep(Engine&, float /*seconds*/) {}
  // After LateUpdate.
  virtual void Draw(Engine&) {}
  // After the end-of-frame routines and pending destructions.
  virtual void EndFrame(Engine&) {}
  // Before the scenes of a load are torn down, and when the engine shuts down.
  virtual void BeforeSceneLoad(Engine&) {}
};

}  // namespace engine
