#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

class FieldVisitor;

// A type with `void Fields(FieldVisitor&)` is visited as a nested record.
template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) {
  t.Fields(v);
};

// One declaration of a component's or record's fields serves template copies (with link
// remapping), data assets loaded from JSON and debug inspection:
//
//   void Fields(FieldVisitor& v) override { v("speed", speed); v("target", target); }
//
// Front ends call operator(); concrete visitors implement the typed hooks.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Visit(const char* name, bool& value) = 0;
  virtual void Visit(const char* name, int32_t& value) = 0;
  virtual void Visit(const char* name, float& value) = 0;
  virtual void Visit(const char* name, double& value) = 0;
  virtual void Visit(const char* name, std::string& value) = 0;
  virtual void Visit(const char* name, Vec2& value) = 0;
  virtual void Visit(const char* name, Vec3& value) = 0;
  virtual void Visit(const char* name, Quat& value) = 0;
  virtual void Visit(const char* name, Color& value) = 0;
  // A weak link to another engine object; `type` is the pointee's static type name.
  virtual void VisitLink(const char* name, RefBase& link, const std::string& type) = 0;

  // A list: `size` is its length; `resize` changes it; `element(i)` visits element i under the
  // name "" (a record element's own fields are visited inside BeginRecord/EndRecord).
  struct ListAccess {
    size_t size;
    std::function<void(size_t)> resize;
    std::function<void(FieldVisitor&, size_t)> element;
  };
  virtual void VisitList(const char* name, ListAccess& list) = 0;

  // A shared asset (picture, sound, template...). `set` refuses an asset of another type.
  struct AssetAccess {
    const std::type_info& type;
    std::function<std::shared_ptr<Asset>()> get;
    std::function<bool(const std::shared_ptr<Asset>&)> set;
  };
  virtual void VisitAsset(const char* name, AssetAccess& asset) = 0;
  virtual void BeginRecord(const char* name) = 0;
  virtual void EndRecord() = 0;

  template <class T>
  void operator()(const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
      auto raw = static_cast<int32_t>(value);
      Visit(name, raw);
      value = static_cast<T>(raw);
    } else if constexpr (HasFields<T>) {
      BeginRecord(name);
      value.Fields(*this);
      EndRecord();
    } else {
      Visit(name, value);
    }
  }

  template <class T>
  void operator()(const char* name, Ref<T>& link) {
    VisitLink(name, link, TypeNameOf<T>());
  }

  template <class T>
  requires std::is_base_of_v<Asset, T>
  void operator()(const char* name, std::shared_ptr<T>& asset) {
    AssetAccess access{typeid(T), [&asset] { return std::static_pointer_cast<Asset>(asset); },
                       [&asset](const std::shared_ptr<Asset>& a) {
                         auto typed = std::dynamic_pointer_cast<T>(a);
                         if (a && !typed) return false;
                         asset = std::move(typed);
                         return true;
                       }};
    VisitAsset(name, access);
  }

  template <class T>
  void operator()(const char* name, std::vector<T>& list) {
    ListAccess access{list.size(), [&list](size_t n) { list.resize(n); },
                      [&list](FieldVisitor& v, size_t i) {
                        if constexpr (std::is_same_v<T, bool>) {
                          bool b = list[i];
                          v("", b);
                          list[i] = b;
                        } else {
                          v("", list[i]);
                        }
                      }};
    VisitList(name, access);
  }
};

}  // namespace engine
