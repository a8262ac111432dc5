#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// What keeps a bridge's Java object alive while handles to it exist (for the JNI bridge, a global
// reference, deleted when the last handle goes).
class JavaReference {
 public:
  virtual ~JavaReference() = default;
  // Whether `other` keeps the same Java object alive (two handles to one object).
  virtual bool SameObject(const JavaReference& other) const { return this == &other; }
};

// Handle to a Java object held by a Java bridge (an instance, or the activity). The bridge that
// made it gives it meaning; a zero id is Java's null. Copies share the object; it stays alive on
// the Java side while any copy lives.
struct JavaObject {
  JavaObject() = default;
  JavaObject(uint64_t id, std::string className,
             std::shared_ptr<const JavaReference> reference = nullptr)
      : id(id), className(std::move(className)), reference(std::move(reference)) {}

  uint64_t id = 0;
  std::string className;                           // dotted, e.g. "android.content.Intent"
  std::shared_ptr<const JavaReference> reference;  // empty for bridges without a Java heap

  explicit operator bool() const { return id != 0; }
  // The same Java object: one handle and its copies, or two handles the bridge made to one
  // object (asked of the Java side, as Java's ==).
  friend bool operator==(const JavaObject& a, const JavaObject& b) {
    if (a.id == b.id) return true;
    if (!a || !b || !a.reference || !b.reference) return false;
    return a.reference->SameObject(*b.reference);
  }
};

// An argument or result crossing the Java bridge: null, a boolean, an int, a float, a string or
// an object. Reading it as the wrong kind gives that kind's empty value.
class JavaValue {
 public:
  // Implicit, so argument lists read like the Java call: {"text/plain", 3, true, intent}.
  JavaValue() = default;
  JavaValue(bool value) : value_(value) {}
  JavaValue(int value) : value_(value) {}
  JavaValue(float value) : value_(value) {}
  JavaValue(std::string value) : value_(std::move(value)) {}
  JavaValue(const char* value) : value_(std::string(value)) {}
  JavaValue(JavaObject value) : value_(std::move(value)) {}

  bool isNull() const {
    return std::holds_alternative<std::monostate>(value_) ||
           (isObject() && !std::get<JavaObject>(value_));
  }
  bool isBool() const { return std::holds_alternative<bool>(value_); }
  bool isInt() const { return std::holds_alternative<int>(value_); }
  bool isFloat() const { return std::holds_alternative<float>(value_); }
  bool isString() const { return std::holds_alternative<std::string>(value_); }
  bool isObject() const { return std::holds_alternative<JavaObject>(value_); }

  bool asBool() const { return isBool() && std::get<bool>(value_); }
  int asInt() const { return isInt() ? std::get<int>(value_) : 0; }
  float asFloat() const { return isFloat() ? std::get<float>(value_) : 0.0f; }
  std::string asString() const { return isString() ? std::get<std::string>(value_) : ""; }
  JavaObject asObject() const { return isObject() ? std::get<JavaObject>(value_) : JavaObject{}; }

  // For logs and test messages: null, true, 7, 0.5f, "text", android.content.Intent#3.
  std::string ToString() const;

  friend bool operator==(const JavaValue&, const JavaValue&) = default;

 private:
  std::variant<std::monostate, bool, int, float, std::string, JavaObject> value_;
};

using JavaArgs = std::vector<JavaValue>;

}  // namespace engine
