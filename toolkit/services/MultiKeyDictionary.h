#pragma once

#include <map>

namespace DIvade {

// A table of tables: [key] gives the inner table of `key`, adding an empty one when there is
// none; ContainsKey(key1, key2) looks without adding.
template <class T1, class T2, class T3>
class MultiKeyDictionary : public std::map<T1, std::map<T2, T3>> {
 public:
  using Inner = std::map<T2, T3>;

  Inner& operator[](const T1& key) { return std::map<T1, Inner>::operator[](key); }

  bool ContainsKey(const T1& key1, const T2& key2) const {
    auto found = this->find(key1);
    return found != this->end() && found->second.contains(key2);
  }
};

}  // namespace DIvade
