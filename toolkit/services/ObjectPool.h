#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace DIvade {

// A pool of plain objects: New() hands out a stored one after the reset action, or makes a new
// one after the one-time set-up action; Store() puts one back as it is.
template <class T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;

  explicit ObjectPool(int initialBufferSize = 0, Action ResetAction = {},
                      Action OnetimeInitAction = {})
      : m_resetAction(std::move(ResetAction)), m_onetimeInitAction(std::move(OnetimeInitAction)) {
    if (initialBufferSize > 0) m_objectStack.reserve(static_cast<size_t>(initialBufferSize));
  }

  T New() {
    if (!m_objectStack.empty()) {
      T t = std::move(m_objectStack.back());
      m_objectStack.pop_back();
      if (m_resetAction) m_resetAction(t);
      return t;
    }
    T t{};
    if (m_onetimeInitAction) m_onetimeInitAction(t);
    return t;
  }

  void Store(T obj) { m_objectStack.push_back(std::move(obj)); }

  int Count() const { return static_cast<int>(m_objectStack.size()); }

 private:
  std::vector<T> m_objectStack;  // last in, first out
  Action m_resetAction;
  Action m_onetimeInitAction;
};

}  // namespace DIvade
