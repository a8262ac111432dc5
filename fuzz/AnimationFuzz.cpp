// Animation clips and controllers, read from JSON as the animation library reads the files.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationJson.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  // Bad data is reported by throwing, as the animation library expects (it catches, warns
  // naming the file and goes on without the clip).
  std::shared_ptr<engine::AnimationClip> clip;
  try {
    clip = engine::AnimationJson::ReadClip(json, "Fuzz");
  } catch (const nlohmann::json::exception&) {
  } catch (const engine::AnimationFormatError&) {
  }
  try {
    auto controller = engine::AnimationJson::ReadController(
        json, "Fuzz", [&clip](const std::string&) { return clip; });
    (void)controller;
  } catch (const nlohmann::json::exception&) {
  } catch (const engine::AnimationFormatError&) {
  }
  return 0;
}
