#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/ContactReceiver2D.h"

namespace engine {

// The components of one object that take 2D contact notices. Finding them is a cross-cast per
// component, so the answer is kept and only worked out again when the object's component list
// differs (by address and type, so a new component in a freed one's memory is not mistaken).
class ReceiverList2D {
 public:
  struct Entry {
    Component* component;
    const ComponentType* type;
    ContactReceiver2D* receiver;  // null when the component takes no notices
  };

  // Valid until the object's components change.
  const std::vector<Entry>& Of(const GameObject& object) {
    const auto& components = object.components();
    bool same = components.size() == entries_.size();
    for (size_t i = 0; same && i < components.size(); ++i)
      same = entries_[i].component == components[i].get() &&
             entries_[i].type == &components[i]->type();
    if (!same) {
      entries_.clear();
      for (const auto& c : components)
        entries_.push_back({c.get(), &c->type(), dynamic_cast<ContactReceiver2D*>(c.get())});
    }
    return entries_;
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace engine
