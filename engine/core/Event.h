#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

// A multicast callback list. Subscribers are added and removed one by one, by identity (object +
// member function, or an explicit key). Raising with no subscriber does nothing; a subscriber
// removed during a raise is not called afterwards; one added during a raise is called from the
// next raise on. A subscriber that is an engine object is skipped once that object is destroyed.
template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  Event() = default;
  // Runtime subscriptions belong to the live object, not to its copies.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  template <class T>
  void Add(T* target, void (T::*method)(Args...)) {
    auto sub = std::make_unique<Subscriber>();
    sub->key = target;
    sub->method = MethodBytes(method);
    if constexpr (std::is_base_of_v<Object, T>) sub->target.Reset(target);
    sub->callback = [target, method](Args... args) { (target->*method)(args...); };
    subscribers_.push_back(std::move(sub));
  }

  template <class T>
  void Remove(T* target, void (T::*method)(Args...)) {
    RemoveWhere(target, MethodBytes(method));
  }

  // `key` identifies the subscriber for Remove(key); often the subscribing object's address.
  void Add(const void* key, Callback callback) {
    auto sub = std::make_unique<Subscriber>();
    sub->key = key;
    sub->callback = std::move(callback);
    subscribers_.push_back(std::move(sub));
  }
  void Remove(const void* key) { RemoveWhere(key, {}); }

  void Raise(Args... args) {
    ++raising_;
    // Index loop: subscribers added during the raise are appended and not called this time.
    const size_t count = subscribers_.size();
    for (size_t i = 0; i < count; ++i) {
      Subscriber* sub = subscribers_[i].get();
      if (sub->removed) continue;
      if (sub->target.WasSet() && !sub->target.GetObject()) continue;
      sub->callback(args...);
    }
    if (--raising_ == 0 && dirty_) Compact();
  }
  void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

  int Count() const {
    int n = 0;
    for (const auto& sub : subscribers_) n += sub->removed ? 0 : 1;
    return n;
  }
  void Clear() {
    for (auto& sub : subscribers_) sub->removed = true;
    dirty_ = true;
    if (raising_ == 0) Compact();
  }

 private:
  using Bytes = std::array<unsigned char, 16>;

  struct Subscriber {
    const void* key = nullptr;
    Bytes method{};
    RefBase target;
    Callback callback;
    bool removed = false;
  };

  template <class M>
  static Bytes MethodBytes(M method) {
    static_assert(sizeof(M) <= sizeof(Bytes));
    Bytes bytes{};
    std::memcpy(bytes.data(), &method, sizeof(M));
    return bytes;
  }

  void RemoveWhere(const void* key, const Bytes& method) {
    // Removes one subscription, the most recent match, as multicast delegates do.
    for (size_t i = subscribers_.size(); i-- > 0;) {
      Subscriber& sub = *subscribers_[i];
      if (!sub.removed && sub.key == key && sub.method == method) {
        sub.removed = true;
        dirty_ = true;
        break;
      }
    }
    if (raising_ == 0 && dirty_) Compact();
  }

  void Compact() {
    std::erase_if(subscribers_, [](const auto& sub) { return sub->removed; });
    dirty_ = false;
  }

  // unique_ptr keeps each subscriber in place while a raise appends to the vector.
  std::vector<std::unique_ptr<Subscriber>> subscribers_;
  int raising_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
