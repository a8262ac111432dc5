#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Packs named assets into a bundle archive (see BundleFormat), entries in the order added:
//
//   BundleWriter writer;
//   writer.AddData("settings/GameConstants", R"({"type": "GameConstants", "gameTime": 60})");
//   writer.Add("pictures/ball", "picture", pngBytes);
//   std::vector<uint8_t> archive = writer.Finish();
class BundleWriter {
 public:
  // False, with nothing added and `why` set (when given), for a path that would leave the
  // archive, a path added before, an empty type or an archive past 4 GiB.
  bool Add(std::string path, std::string type, std::span<const uint8_t> bytes,
           std::string* why = nullptr);
  bool AddText(std::string path, std::string_view text, std::string* why = nullptr);
  // A data asset's JSON text (its "type" names its class).
  bool AddData(std::string path, std::string_view json, std::string* why = nullptr);

  size_t count() const { return manifest_.size(); }
  std::vector<uint8_t> Finish() const;

  // Header, manifest and data as given, with the right sizes and checksum: for tools that
  // write their own manifest, and for tests of hostile manifests.
  static std::vector<uint8_t> Assemble(const nlohmann::json& manifest,
                                       std::span<const uint8_t> data);

 private:
  nlohmann::json manifest_ = nlohmann::json::array();
  std::vector<uint8_t> data_;
};

}  // namespace engine
