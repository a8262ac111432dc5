/*
 * Changes environment variables for the length of a scope, remembering each old value just before
 * replacing it so the destructor can restore it.
 */
#pragma once

#include <stdlib.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

// Sets (or, for nullopt, unsets) environment variables and puts the old values back at the end.
class ScopedEnvironment {
 public:
  using Value = std::optional<std::string>;

  ScopedEnvironment(std::initializer_list<std::pair<const char*, Value>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = getenv(name);
      saved_.push_back({name, old ? Value(old) : std::nullopt});
      Set(name, value);
    }
  }
  ~ScopedEnvironment() {
    // Goes backwards so that a name listed twice ends at its original value: the second entry
    // saved only what the first had set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Set(it->first, it->second);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void Set(const char* name, const Value& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // The names are kept as bare pointers and must outlive this object, as string literals do.
  std::vector<std::pair<const char*, Value>> saved_;
};

}  // namespace apptest
