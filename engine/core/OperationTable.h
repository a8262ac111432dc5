#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/OpArg.h"

namespace engine {

class Component;

// A component type's operations callable by name: animation events, delayed calls by name and
// controls bound by name. Built once per type from Component::Operations.
class OperationTable {
 public:
  struct Operation {
    std::string name;
    OpArg::Kind argument = OpArg::Kind::None;
    // The component passed in must really be of the type the method was added for: the cast inside
    // is unchecked.
    std::function<void(Component&, const OpArg&)> call;
  };

  template <class T>
  void Add(std::string name, void (T::*method)()) {
    Put(std::move(name), OpArg::Kind::None,
        [method](Component& c, const OpArg&) { (static_cast<T&>(c).*method)(); });
  }
  template <class T>
  void Add(std::string name, void (T::*method)(bool)) {
    Put(std::move(name), OpArg::Kind::Bool,
        [method](Component& c, const OpArg& a) { (static_cast<T&>(c).*method)(a.boolValue); });
  }
  template <class T>
  void Add(std::string name, void (T::*method)(int)) {
    Put(std::move(name), OpArg::Kind::Int,
        [method](Component& c, const OpArg& a) { (static_cast<T&>(c).*method)(a.intValue); });
  }
  template <class T>
  void Add(std::string name, void (T::*method)(float)) {
    Put(std::move(name), OpArg::Kind::Float,
        [method](Component& c, const OpArg& a) { (static_cast<T&>(c).*method)(a.floatValue); });
  }
  template <class T>
  void Add(std::string name, void (T::*method)(const std::string&)) {
    Put(std::move(name), OpArg::Kind::String,
        [method](Component& c, const OpArg& a) { (static_cast<T&>(c).*method)(a.stringValue); });
  }
  // The method gets its own copy of the string, so the caller's argument stays intact.
  template <class T>
  void Add(std::string name, void (T::*method)(std::string)) {
    Put(std::move(name), OpArg::Kind::String,
        [method](Component& c, const OpArg& a) { (static_cast<T&>(c).*method)(a.stringValue); });
  }

  // The first operation of that name, or null.
  const Operation* Find(std::string_view name) const {
    for (const Operation& op : operations_)
      if (op.name == name) return &op;
    return nullptr;
  }
  // The operation of that name taking `argument`, or null.
  const Operation* Find(std::string_view name, OpArg::Kind argument) const {
    for (const Operation& op : operations_)
      if (op.name == name && op.argument == argument) return &op;
    return nullptr;
  }
  const std::vector<Operation>& All() const { return operations_; }

 private:
  void Put(std::string name, OpArg::Kind kind, std::function<void(Component&, const OpArg&)> fn) {
    // A derived type may re-declare a base's operation; the later declaration wins. Two
    // operations may share a name when they take different arguments (a name and an index).
    for (Operation& op : operations_) {
      if (op.name == name && op.argument == kind) {
        op.call = std::move(fn);
        return;
      }
    }
    operations_.push_back({std::move(name), kind, std::move(fn)});
  }

  std::vector<Operation> operations_;
};

}  // namespace engine
