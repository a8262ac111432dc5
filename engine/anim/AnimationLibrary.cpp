/*
 * Loads animation clips and animator controllers by name and hands them out as shared pointers. A
 * load looks in the library's own map first, then reads the file, asks a process-wide store for a
 * parse of the same name and text, and parses the text itself only when that misses too.
 * Controllers get their clips through LoadClip, so clips added in code before a controller is
 * loaded take the place of files for it. A failed load stays in the map as null until Clear,
 * SetRoot or an Add call replaces it.
 */
#include "engine/anim/AnimationLibrary.h"

#include <fstream>
#include <map>
#include <mutex>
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

// Clips and controllers read from files, parsed once for the whole process and shared read-only
// by every engine that reads the same text under the same name: parsing them was a good part of
// building a fresh engine's scenes (the simulator builds them for every match). Failures are not
// kept here, so each engine reports its own. Safe from any thread.
template <class Parsed>
class SharedParses {
 public:
  static constexpr size_t kMaxEntries = 1024;

  // The key holds the whole text beside the name, so a file edited between two loads misses here
  // and is parsed afresh. Null means nothing is kept.
  std::shared_ptr<Parsed> Find(std::string_view name, const std::string& text) {
    std::lock_guard lock(lock_);
    auto it = byText_.find(std::pair{std::string(name), text});
    return it == byText_.end() ? nullptr : it->second;
  }
  // Find and Keep lock separately, so two threads may both miss and parse the same text; the later
  // Keep then replaces the earlier entry, and each caller goes on with its own result.
  void Keep(std::string_view name, const std::string& text, std::shared_ptr<Parsed> parsed) {
    if (!parsed) return;
    std::lock_guard lock(lock_);
    // Nothing is evicted. Once kMaxEntries is reached a new key is not stored, while a key already
    // present can still be replaced.
    std::pair key{std::string(name), text};
    // A controller parsed again over other clips takes the place of the one kept.
    if (byText_.size() < kMaxEntries || byText_.contains(key))
      byText_.insert_or_assign(std::move(key), std::move(parsed));
  }

 private:
  std::mutex lock_;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<Parsed>> byText_;
};

SharedParses<AnimationClip>& SharedClips() {
  static SharedParses<AnimationClip> clips;  // process-wide: see SharedParses
  return clips;
}

SharedParses<AnimatorController>& SharedControllers() {
  static SharedParses<AnimatorController> controllers;  // process-wide: see SharedParses
  return controllers;
}

}  // namespace

AnimationLibrary::AnimationLibrary() : root_(DefaultRoot()) {}

AnimationLibrary::AnimationLibrary(std::filesystem::path root) : root_(std::move(root)) {}

AnimationLibrary& AnimationLibrary::Of(Engine& engine) {
  if (auto* own = engine.GetSystem<AnimationLibrary>()) return *own;
  return engine.PerEngine<AnimationLibrary>();
}

// The path stays relative, so it is resolved against the working folder each time a file is
// opened.
std::filesystem::path AnimationLibrary::DefaultRoot() {
  return std::filesystem::path("assets") / "anim";
}

void AnimationLibrary::SetRoot(std::filesystem::path root) {
  root_ = std::move(root);
  // The maps are keyed by name alone, so entries from the old root would otherwise answer for
  // files under the new one.
  Clear();
}

// Whoever still holds an asset keeps it alive. The process-wide parses stay as well, so loading an
// unchanged file again costs a read but no parse.
void AnimationLibrary::Clear() {
  clips_.clear();
  controllers_.clear();
}

bool AnimationLibrary::IsValidName(std::string_view name) {
  if (name.empty()) return false;
  // The cast matters where char is signed: bytes of non-ASCII text would be negative there and
  // count as control characters.
  for (char c : name)
    if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  size_t start = 0;
  // The loop also runs with start equal to the size, which catches a trailing slash: "a/" gives
  // the part "a", then an empty part at 2, and is refused. For "Finger/Idle" the last part ends at
  // 11, start becomes 12 and the loop stops.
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
  // Binary mode keeps the bytes as they are in the file; this text is also half of the key in the
  // shared store.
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
  // Only JSON errors and format errors become a warning and null; other exceptions pass on to the
  // caller.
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

// Loads each named clip and compares pointers, not contents. A state that names a clip but has
// none fails as well, so the controller is parsed again and this library gets its own try at
// finding the clip.
bool AnimationLibrary::SameClips(const AnimatorController& controller) {
  for (const AnimatorLayer& layer : controller.layers)
    for (const AnimatorState& state : layer.states)
      if (!state.clipName.empty() && (!state.clip || LoadClip(state.clipName) != state.clip))
        return false;
  return true;
}

std::shared_ptr<AnimationClip> AnimationLibrary::LoadClip(std::string_view name) {
  // A stored null is returned like any other entry, so a failed file is not opened again.
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::shared_ptr<AnimationClip> clip;
  std::string text;
  std::string source;
  if (ReadFile("clip", name, kClipSuffix, text, source)) {
    clip = SharedClips().Find(name, text);
    if (!clip) {
      clip = ParseClip(name, text, source);
      SharedClips().Keep(name, text, clip);
    }
  }
  // A failure is kept too, so it is reported once.
  clips_.emplace(std::string(name), clip);
  return clip;
}

std::shared_ptr<AnimatorController> AnimationLibrary::LoadController(std::string_view name) {
  // Entries found here are not checked against the clips again: a controller loaded earlier keeps
  // its clips even if AddClip has since replaced one.
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  std::shared_ptr<AnimatorController> controller;
  std::string text;
  std::string source;
  if (ReadFile("controller", name, kControllerSuffix, text, source)) {
    controller = SharedControllers().Find(name, text);
    // Its clips were found by name: only kept if this library finds the very same ones.
    if (controller && !SameClips(*controller)) controller = nullptr;
    if (!controller) {
      controller = ParseController(name, text, source);
      SharedControllers().Keep(name, text, controller);
    }
  }
  controllers_.emplace(std::string(name), controller);
  return controller;
}

std::shared_ptr<AnimationClip> AnimationLibrary::AddClip(std::string_view name,
                                                         std::string_view json) {
  // The shared store is bypassed, so text added here stays with this library. A malformed text
  // stores null, which hides a file of that name too.
  auto clip = ParseClip(name, json, Quoted(name));
  clips_[std::string(name)] = clip;
  return clip;
}

std::shared_ptr<AnimatorController> AnimationLibrary::AddController(std::string_view name,
                                                                    std::string_view json) {
  // Clips are looked up during this parse, so those made in code have to be added first.
  auto controller = ParseController(name, json, Quoted(name));
  controllers_[std::string(name)] = controller;
  return controller;
}

void AnimationLibrary::Add(std::shared_ptr<AnimationClip> clip) {
  if (!clip) return;
  // The name is copied, not moved out, because the asset must still carry it.
  std::string name = clip->name;
  clips_[std::move(name)] = std::move(clip);
}

void AnimationLibrary::Add(std::shared_ptr<AnimatorController> controller) {
  if (!controller) return;
  std::string name = controller->name;
  controllers_[std::move(name)] = std::move(controller);
}

}  // namespace engine
