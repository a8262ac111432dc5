#pragma once

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldVisitor.h"

namespace engine {

// Writes visited fields into a JSON object. Links go through `writeLink` (null by default: data
// files cannot hold links to live objects).
class JsonFieldWriter final : public FieldVisitor {
 public:
  using LinkWriter = std::function<nlohmann::json(const RefBase&)>;
  using AssetWriter = std::function<nlohmann::json(const std::shared_ptr<Asset>&)>;

  // Assets are written by name by default (null when unset or made in code).
  explicit JsonFieldWriter(LinkWriter writeLink = nullptr, AssetWriter writeAsset = nullptr);

  const nlohmann::json& result() const { return root_; }

  void Visit(const char* name, bool& value) override { Put(name, value); }
  void Visit(const char* name, int32_t& value) override { Put(name, value); }
  void Visit(const char* name, float& value) override { Put(name, value); }
  void Visit(const char* name, double& value) override { Put(name, value); }
  void Visit(const char* name, std::string& value) override { Put(name, value); }
  void Visit(const char* name, Vec2& v) override { Put(name, nlohmann::json{v.x, v.y}); }
  void Visit(const char* name, Vec3& v) override { Put(name, nlohmann::json{v.x, v.y, v.z}); }
  void Visit(const char* name, Quat& q) override { Put(name, nlohmann::json{q.x, q.y, q.z, q.w}); }
  void Visit(const char* name, Color& c) override { Put(name, nlohmann::json{c.r, c.g, c.b, c.a}); }
  void VisitLink(const char* name, RefBase& link, const std::string& type) override;
  void VisitList(const char* name, ListAccess& list) override;
  void VisitAsset(const char* name, AssetAccess& asset) override;
  void BeginRecord(const char* name) override;
  void EndRecord() override;

 private:
  nlohmann::json& Slot(const char* name);
  void Put(const char* name, nlohmann::json value) { Slot(name) = std::move(value); }

  LinkWriter writeLink_;
  AssetWriter writeAsset_;
  nlohmann::json root_ = nlohmann::json::object();
  std::vector<nlohmann::json*> stack_;
};

}  // namespace engine
