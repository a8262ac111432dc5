#include "engine/anim/AnimationLibrary.h"

#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationJson.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::string Quoted(std::string_view text) {
  std::string out = "'";
  out += text;
  out += '\'';
  return out;
}

constexpr const char* kClipSuffix = ".clip.json";
constexpr const char* kControllerSuffix = ".controller.json";

}  // namespace

AnimationLibrary::AnimationLibrary() : root_(DefaultRoot()) {}

AnimationLibrary::AnimationLibrary(std::filesystem::path root) : root_(std::move(root)) {}

AnimationLibrary& AnimationLibrary::Of(Engine& engine) {
  if (auto* own = engine.GetSystem<AnimationLibrary>()) return *own;
  return engine.Local<AnimationLibrary>();
}

std::filesystem::path AnimationLibrary::DefaultRoot() {
  return std::filesystem::path("assets") / "anim";
}

void AnimationLibrary::SetRoot(std::filesystem::path root) {
  root_ = std::move(root);
  Clear();
}

void AnimationLibrary::Clear() {
  clips_.clear();
  controllers_.clear();
}

bool AnimationLibrary::IsValidName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

bool AnimationLibrary::ReadFile(std::string_view kind, std::string_view name, const char* suffix,
                                std::string& text, std::string& source) {
  if (!IsValidName(name)) {
    std::string message = "Animation ";
    message += kind;
    Log::Warning(message + " name " + Quoted(name) +
                 " refused: names are paths of plain parts inside the animation folder.");
    return false;
  }
  const std::filesystem::path path = root_ / (std::string(name) + suffix);
  source = path.string();
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::string message = "Animation ";
    message += kind;
    Log::Warning(message + " " + Quoted(name) + " not found: cannot read " + source);
    return false;
  }
  std::ostringstream buffer;
  buffer << file.rdbuf();
  text = buffer.str();
  return true;
}

std::shared_ptr<AnimationClip> AnimationLibrary::ParseClip(std::string_view name,
                                                           std::string_view text,
                                                           const std::string& source) {
  try {
    return AnimationJson::ReadClip(nlohmann::json::parse(text), std::string(name));
  } catch (const nlohmann::json::exception& e) {
    Log::Warning("Animation clip " + source + " is not valid JSON: " + e.what());
  } catch (const AnimationFormatError& e) {
    Log::Warning("Animation clip " + source + " is malformed: " + e.what());
  }
  return nullptr;
}

std::shared_ptr<AnimatorController> AnimationLibrary::ParseController(std::string_view name,
                                                                      std::string_view text,
                                                                      const std::string& source) {
  try {
    return AnimationJson::ReadController(
        nlohmann::json::parse(text), std::string(name),
        [this](const std::string& clip) { return LoadClip(clip); });
  } catch (const nlohmann::json::exception& e) {
    Log::Warning("Animator controller " + source + " is not valid JSON: " + e.what());
  } catch (const AnimationFormatError& e) {
    Log::Warning("Animator controller " + source + " is malformed: " + e.what());
  }
  return nullptr;
}

std::shared_ptr<AnimationClip> AnimationLibrary::LoadClip(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::shared_ptr<AnimationClip> clip;
  std::string text;
  std::string source;
  if (ReadFile("clip", name, kClipSuffix, text, source)) clip = ParseClip(name, text, source);
  // A failure is kept too, so it is reported once.
  clips_.emplace(std::string(name), clip);
  return clip;
}

std::shared_ptr<AnimatorController> AnimationLibrary::LoadController(std::string_view name) {
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  std::shared_ptr<AnimatorController> controller;
  std::string text;
  std::string source;
  if (ReadFile("controller", name, kControllerSuffix, text, source))
    controller = ParseController(name, text, source);
  controllers_.emplace(std::string(name), controller);
  return controller;
}

std::shared_ptr<AnimationClip> AnimationLibrary::AddClip(std::string_view name,
                                                         std::string_view json) {
  auto clip = ParseClip(name, json, Quoted(name));
  clips_[std::string(name)] = clip;
  return clip;
}

std::shared_ptr<AnimatorController> AnimationLibrary::AddController(std::string_view name,
                                                                    std::string_view json) {
  auto controller = ParseController(name, json, Quoted(name));
  controllers_[std::string(name)] = controller;
  return controller;
}

void AnimationLibrary::Add(std::shared_ptr<AnimationClip> clip) {
  if (!clip) return;
  std::string name = clip->name;
  clips_[std::move(name)] = std::move(clip);
}

void AnimationLibrary::Add(std::shared_ptr<AnimatorController> controller) {
  if (!controller) return;
  std::string name = controller->name;
  controllers_[std::move(name)] = std::move(controller);
}

}  // namespace engine
