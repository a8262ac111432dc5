#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/EngineSystem.h"

namespace engine {

class Engine;

// Clips and controllers by name, read from JSON files under a root folder:
// <root>/<Name>.clip.json and <root>/<Name>.controller.json (see AnimationJson for the formats).
// Each is read once and shared; a file that is missing or malformed is warned about once, naming
// the file and the problem, and loads as null. Names are relative paths inside the root
// ("Finger/Idle"); names that would leave it are refused.
//
// Animators use the library added to their engine (engine.AddSystem<AnimationLibrary>(folder)),
// else the engine's own default one, whose root is "assets/anim" under the working folder until
// set.
class AnimationLibrary final : public EngineSystem {
 public:
  AnimationLibrary();
  explicit AnimationLibrary(std::filesystem::path root);

  // The library added to `engine`, else its default one (made on first use).
  static AnimationLibrary& Of(Engine& engine);
  static std::filesystem::path DefaultRoot();

  const std::filesystem::path& root() const { return root_; }
  // Forgets everything loaded or added.
  void SetRoot(std::filesystem::path root);
  void Clear();

  std::shared_ptr<AnimationClip> LoadClip(std::string_view name);
  std::shared_ptr<AnimatorController> LoadController(std::string_view name);

  // Parses `json` as the clip or controller `name` (as if read from its file) and keeps it in
  // place of any file. Null, with a warning, when malformed.
  std::shared_ptr<AnimationClip> AddClip(std::string_view name, std::string_view json);
  std::shared_ptr<AnimatorController> AddController(std::string_view name, std::string_view json);
  // Keeps an asset made in code under its name.
  void Add(std::shared_ptr<AnimationClip> clip);
  void Add(std::shared_ptr<AnimatorController> controller);

  // True for names that stay inside the root: non-empty '/'-separated parts, none "." or "..",
  // no backslash, colon or control character.
  static bool IsValidName(std::string_view name);

 private:
  std::shared_ptr<AnimationClip> ParseClip(std::string_view name, std::string_view text,
                                           const std::string& source);
  std::shared_ptr<AnimatorController> ParseController(std::string_view name, std::string_view text,
                                                      const std::string& source);
  // Whether each of the controller's states has the clip this library loads under its name.
  bool SameClips(const AnimatorController& controller);
  // The file's text; false (with a warning) when it cannot be read.
  bool ReadFile(std::string_view kind, std::string_view name, const char* suffix, std::string& text,
                std::string& source);

  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<AnimationClip>, std::less<>> clips_;
  std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>> controllers_;
};

}  // namespace engine
