// Data assets (GameConstants.json, GameData.json, the toolkit's records) read through the field
// reader as the resources load them. Checked: a top-level number, flag or text holds what the
// file says when it fits the field, else the field's default; a resource name that is looked up
// stays inside the resources; the game's range check leaves every tuning value inside its range;
// what loaded writes back to JSON that loads, without a warning, to the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "Scripts/Data/DebugData.h"
#include "Scripts/Data/EditorSettingsData.h"
#include "Scripts/Data/FbData.h"
#include "Scripts/Data/IdeConfigData.h"
#include "Scripts/Data/NetworkData.h"
#include "Scripts/Data/RData.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonFieldWriter.h"
#include "engine/core/LogCapture.h"
#include "engine/storage/DataAssetRegistry.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SafePath.h"
#include "fuzz/FuzzSupport.h"
#include "match/GameConstants.h"
#include "match/GameData.h"
#include "toolkit/services/C.h"

namespace {

using nlohmann::json;

// The engine of this thread for the whole run: the registry of data-asset classes is its.
engine::Engine& FuzzEngine() {
  static engine::Engine instance;
  return instance;
}

template <class T>
void RegisterAsTheToolkitDoes() {
  engine::DataAssetRegistry::Register<T>(FuzzEngine(), DIvade::C::DataAssetName<T>());
}

// The fields of `asset` as the writer gives them.
json Written(engine::DataAsset& asset) {
  engine::JsonFieldWriter writer;
  asset.Fields(writer);
  return writer.result();
}

// What a top-level scalar field must hold after a read of `file`: the file's value when it fits
// the field's type, else the default.
void CheckScalar(const json& read, const json& defaults, const json* inFile) {
  if (read.is_boolean()) {
    const bool expected =
        inFile && inFile->is_boolean() ? inFile->get<bool>() : defaults.get<bool>();
    fuzz::Check(read.get<bool>() == expected, "a flag does not hold the file's value");
  } else if (read.is_string()) {
    const std::string expected =
        inFile && inFile->is_string() ? inFile->get<std::string>() : defaults.get<std::string>();
    fuzz::Check(read.get<std::string>() == expected, "a text does not hold the file's value");
  } else if (read.is_number_integer()) {
    bool fits = false;
    if (inFile && inFile->is_number_unsigned())
      fits = inFile->get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()};
    else if (inFile && inFile->is_number_integer())
      fits = inFile->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
             inFile->get<int64_t>() <= std::numeric_limits<int32_t>::max();
    const int64_t expected = fits ? inFile->get<int64_t>() : defaults.get<int64_t>();
    fuzz::Check(read.get<int64_t>() == expected, "an integer does not hold the file's value");
  } else if (read.is_number_float()) {
    // Float and double fields are both written as doubles; compare in the field's own width
    // when the default says it is a float.
    const double value = read.get<double>();
    fuzz::Check(std::isfinite(value), "a number field holds infinity or NaN");
    if (!inFile || !inFile->is_number())
      fuzz::Check(value == defaults.get<double>(), "a number field lost its default");
    else if (std::isfinite(static_cast<float>(inFile->get<double>())))
      fuzz::Check(
          value == static_cast<float>(inFile->get<double>()) || value == inFile->get<double>(),
          "a number does not hold the file's value");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  FuzzEngine();
  engine::Resources::SetRoot(FuzzEngine(), fuzz::TempFolder() / "Resources");
  engine::DataAssetRegistry::Register<GameConstants>(FuzzEngine(), "GameConstants");
  engine::DataAssetRegistry::Register<GameData>(FuzzEngine(), "GameData");
  RegisterAsTheToolkitDoes<com::varnel::data::RData>();
  RegisterAsTheToolkitDoes<com::varnel::data::DebugData>();
  RegisterAsTheToolkitDoes<com::varnel::data::EditorSettingsData>();
  RegisterAsTheToolkitDoes<com::varnel::data::FbData>();
  RegisterAsTheToolkitDoes<com::varnel::data::IdeConfigData>();
  RegisterAsTheToolkitDoes<com::varnel::data::NetworkData>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Asset fields name resources, looked up as the game looks them up, in an empty folder: none
  // is found, which the reader reports as a problem. A name the lookup takes must stay inside
  // the folder.
  const engine::JsonFieldReader::AssetReader lookUp = [](const json& name,
                                                         const std::type_info& type) {
    if (name.is_string() && engine::IsSafeRelativePath(name.get<std::string>())) {
      const auto inside =
          (engine::Resources::Root(FuzzEngine()) / name.get<std::string>()).lexically_normal();
      const auto root = engine::Resources::Root(FuzzEngine()).lexically_normal().string();
      fuzz::Check(inside.string().rfind(root + "/", 0) == 0, "a resource name leaves the folder");
    }
    return engine::Resources::AssetReader(FuzzEngine())(name, type);
  };
  const std::shared_ptr<engine::DataAsset> asset = engine::DataAssetRegistry::Parse(
      FuzzEngine(), std::span<const uint8_t>(data, size), "fuzz input", "Fuzz", lookUp);
  if (!asset) return 0;

  const json file = json::parse(data, data + size);
  const json read = Written(*asset);
  const json defaults =
      Written(*engine::DataAssetRegistry::Create(FuzzEngine(), asset->typeName()));
  for (auto it = read.begin(); it != read.end(); ++it) {
    if (!it->is_primitive() || it->is_null()) continue;
    const auto inFile = file.find(it.key());
    CheckScalar(*it, defaults.at(it.key()), inFile == file.end() ? nullptr : &*inFile);
  }

  if (auto* constants = dynamic_cast<GameConstants*>(asset.get())) {
    constants->ResetOutOfRange("fuzz input");
    const json checked = Written(*constants);
    for (const GameConstants::Range& range : GameConstants::Ranges()) {
      const double value = checked.at(range.field).get<double>();
      fuzz::Check(value >= range.low && value <= range.high, "a tuning value out of its range");
    }
  }

  json again = Written(*asset);
  again["type"] = asset->typeName();
  const std::string text = again.dump();
  engine::LogCapture capture(/*muteStandardError=*/true);
  const std::shared_ptr<engine::DataAsset> reread = engine::DataAssetRegistry::Parse(
      FuzzEngine(), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
      "written", "Fuzz", lookUp);
  fuzz::Check(reread != nullptr, "what loaded does not load again once written");
  fuzz::Check(capture.Lines().empty(), "what loaded gives warnings once written");
  fuzz::Check(Written(*reread) == Written(*asset), "what loaded reads back to other values");
  return 0;
}
