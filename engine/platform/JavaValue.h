#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// Handle to a Java object held by a Java bridge (an instance, or the activity). The bridge that
// made it gives it meaning; a zero id is Java's null.
struct JavaObject {
  uint64_t id = 0;
  std::string className;  // dotted, e.g. "android.content.Intent"

  explicit operator bool() const { return id != 0; }
  friend bool operator==(const JavaObject& a, const JavaObject& b) { return a.id == b.id; }
};

// An argument or result crossing the Java bridge: null, a boolean, an int, a string or an
// object. Reading it as the wrong kind gives that kind's empty value.
class JavaValue {
 public:
  // Implicit, so argument lists read like the Java call: {"text/plain", 3, true, intent}.
  JavaValue() = default;
  JavaValue(bool value) : value_(value) {}
  JavaValue(int value) : value_(value) {}
  JavaValue(std::string value) : value_(std::move(value)) {}
  JavaValue(const char* value) : value_(std::string(value)) {}
  JavaValue(JavaObject value) : value_(std::move(value)) {}

  bool isNull() const {
    return std::holds_alternative<std::monostate>(value_) ||
           (isObject() && !std::get<JavaObject>(value_));
  }
  bool isBool() const { return std::holds_alternative<bool>(value_); }
  bool isInt() const { return std::holds_alternative<int>(value_); }
  bool isString() const { return std::holds_alternative<std::string>(value_); }
  bool isObject() const { return std::holds_alternative<JavaObject>(value_); }

  bool asBool() const { return isBool() && std::get<bool>(value_); }
  int asInt() const { return isInt() ? std::get<int>(value_) : 0; }
  std::string asString() const { return isString() ? std::get<std::string>(value_) : ""; }
  JavaObject asObject() const { return isObject() ? std::get<JavaObject>(value_) : JavaObject{}; }

  // For logs and test messages: null, true, 7, "text", android.content.Intent#3.
  std::string ToString() const;

  friend bool operator==(const JavaValue&, const JavaValue&) = default;

 private:
  std::variant<std::monostate, bool, int, std::string, JavaObject> value_;
};

using JavaArgs = std::vector<JavaValue>;

}  // namespace engine
