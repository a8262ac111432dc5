#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Scene;

// The build list: scenes by index and name, each put together by a builder function that makes
// the scene's objects (the engine wakes them once the builder returns).
class SceneList {
 public:
  using Builder = std::function<void(Engine&, Scene&)>;

  // Returns the new scene's build index.
  int Add(std::string name, Builder builder) {
    entries_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(entries_.size()) - 1;
  }
  int Count() const { return static_cast<int>(entries_.size()); }
  // -1 when no scene has that name.
  int IndexOf(std::string_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
  }
  const std::string& NameOf(int index) const {
    return entries_.at(static_cast<size_t>(index)).name;
  }
  const Builder& BuilderOf(int index) const {
    return entries_.at(static_cast<size_t>(index)).builder;
  }

 private:
  struct Entry {
    std::string name;
    Builder builder;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
