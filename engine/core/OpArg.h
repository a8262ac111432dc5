#pragma once

#include <string>

namespace engine {

// The one argument a named operation may take: none, a bool, an int, a float or a string.
struct OpArg {
  enum class Kind { None, Bool, Int, Float, String };

  OpArg() = default;
  OpArg(bool v) : kind(Kind::Bool), boolValue(v) {}
  OpArg(int v) : kind(Kind::Int), intValue(v) {}
  OpArg(float v) : kind(Kind::Float), floatValue(v) {}
  OpArg(std::string v) : kind(Kind::String), stringValue(std::move(v)) {}
  OpArg(const char* v) : kind(Kind::String), stringValue(v) {}

  Kind kind = Kind::None;
  bool boolValue = false;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

}  // namespace engine
