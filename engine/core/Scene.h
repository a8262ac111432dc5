#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: its build-list place and its root objects in order. Objects belong to the
// engine's store; the scene only lists its roots.
class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

  const std::string& name() const { return name_; }
  // -1 for scenes not in the build list (the persistent scene, scenes built by tests).
  int buildIndex() const { return buildIndex_; }
  const std::vector<GameObject*>& rootObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class Engine;
  friend class Transform;

  std::string name_;
  int buildIndex_;
  std::vector<GameObject*> roots_;
};

}  // namespace engine
