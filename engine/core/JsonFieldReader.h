#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldVisitor.h"

namespace engine {

// Reads visited fields from a JSON object. A field the JSON lacks keeps its value; a field of the
// wrong JSON type keeps its value and is listed in problems(). Links go through `readLink`
// (ignored by default).
class JsonFieldReader final : public FieldVisitor {
 public:
  using LinkReader = std::function<void(RefBase&, const nlohmann::json&)>;
  // Turns a JSON value (usually a resource name) into an asset of `type`; nullptr when none.
  using AssetReader =
      std::function<std::shared_ptr<Asset>(const nlohmann::json&, const std::type_info& type)>;

  explicit JsonFieldReader(const nlohmann::json& source, LinkReader readLink = nullptr,
                           AssetReader readAsset = nullptr);

  const std::vector<std::string>& problems() const { return problems_; }

  void Visit(const char* name, bool& value) override;
  void Visit(const char* name, int32_t& value) override;
  void Visit(const char* name, float& value) override;
  void Visit(const char* name, double& value) override;
  void Visit(const char* name, std::string& value) override;
  void Visit(const char* name, Vec2& value) override;
  void Visit(const char* name, Vec3& value) override;
  void Visit(const char* name, Quat& value) override;
  void Visit(const char* name, Color& value) override;
  void VisitLink(const char* name, RefBase& link, const std::string& type) override;
  void VisitList(const char* name, ListAccess& list) override;
  void VisitAsset(const char* name, AssetAccess& asset) override;
  void BeginRecord(const char* name) override;
  void EndRecord() override;

 private:
  // The JSON value for `name` in the current container, or nullptr.
  const nlohmann::json* Find(const char* name);
  bool ReadFloats(const char* name, float* out, size_t count);
  void Problem(const char* name, const char* expected);
  std::string Path(const char* name) const;

  LinkReader readLink_;
  AssetReader readAsset_;
  struct Frame {
    const nlohmann::json* node;  // nullptr: the record is absent, its fields keep their values
    size_t nextElement;
    std::string name;
  };
  std::vector<Frame> stack_;
  std::vector<std::string> problems_;
};

}  // namespace engine
