#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeName.h"
#include "engine/math/Color32.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/storage/DataAsset.h"
#include "engine/storage/DataAssetRegistry.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Texture;
class Transform;
}  // namespace engine

namespace DIvade {

// Shapes CreatePimitive can place as a debugging marker.
enum class PrimitiveType : int32_t { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// The toolkit's static utilities. Bad input never throws: it is reported through CDebug (or the
// platform log where CDebug itself depends on the call) and a fixed fallback is returned.
class C {
 public:
  static constexpr int DEFAULT = -1;
  static constexpr const char* DEFAULT_SHADER = "Standard";
  static constexpr float YardInMeter = 0.9144f;
  static constexpr float MeterInYard = 1.0f / 0.9144f;

  // --- data assets
  // The record type's class name without namespaces ("RData" for com::varnel::data::RData).
  template <class T>
  static std::string DataAssetName() {
    return StripNamespaces(engine::TypeNameOf<T>());
  }

  // The resource named after T's class; T's getResrcPath() names its folder in the project.
  template <class T>
  static std::shared_ptr<T> LoadDataAsset() {
    return LoadDataAsset<T>(DataAssetName<T>(),
                            std::function<std::string(const T&)>(
                                [](const T& record) { return record.getResrcPath(); }));
  }
  template <class T>
  static std::shared_ptr<T> LoadDataAsset(std::string_view path) {
    return LoadDataAsset<T>(DataAssetName<T>(), path);
  }
  template <class T>
  static std::shared_ptr<T> LoadDataAsset(std::string_view typeName, std::string_view path) {
    std::string folder(path);
    return LoadDataAsset<T>(
        typeName, std::function<std::string(const T&)>([folder](const T&) { return folder; }));
  }
  // The loader the other three call. The lookup uses the name alone, at the root of the
  // resources; `getPath` only tells where the asset lies in the project (used in reports).
  // Never null: a missing asset, or one of another type, yields a fresh record with defaults.
  template <class T>
  static std::shared_ptr<T> LoadDataAsset(std::string_view typeName,
                                          const std::function<std::string(const T&)>& getPath) {
    static_assert(std::is_base_of_v<engine::DataAsset, T>);
    engine::Engine& engine = ScriptEngine();
    if (!engine::DataAssetRegistry::NameOf(engine, typeid(T)))
      engine::DataAssetRegistry::Register<T>(engine, DataAssetName<T>());
    std::shared_ptr<engine::DataAsset> found = FindDataAsset(engine, typeName);
    if (auto typed = std::dynamic_pointer_cast<T>(found)) return typed;
    auto fresh = std::make_shared<T>();
    if (found) {
      ReportMistypedAsset(typeName, getPath ? getPath(*fresh) : std::string(), found->typeName(),
                          DataAssetName<T>());
    }
    return fresh;
  }

  // --- formatting
  static std::string GetOrdinalNumber(int value);
  // Whole billions "B", millions "M" or thousands "K"; below 1000 (and any negative amount) the
  // number's general text with 15 significant digits ("12.5", "1E-05", "-1E+15", "NaN").
  static std::string GetMoneyFormat(double money);
  static std::string ColorToHex(engine::Color32 color);
  // Local time now as "yyyyMMddHHmmss".
  static std::string GetTimeStamp();

  // --- parsing
  // One digit per character ("305" gives 3, 0, 5); three zeros with a warning on bad input.
  static std::vector<int> GetIntArray(std::string_view value);
  // Pieces between separators, each read as a number in the invariant culture: a '.' point, ','
  // group separators in the whole part ("1,5" is 15), an exponent, white space around it;
  // nullopt with a warning on bad input.
  static std::optional<std::vector<float>> GetFloatValues(std::string_view value, char seprator);
  // The first three numbers; (1, 1, 1) with a warning when fewer than three parse.
  static engine::Vec3 GetVector3(std::string_view value, char seprator);

  // --- text encoding (nullopt stands for the absent result)
  static std::optional<std::string> GetUtf8String(const std::vector<uint8_t>* bytes);
  static std::optional<std::string> GetUtf8String(std::span<const uint8_t> bytes);
  static std::optional<std::vector<uint8_t>> GetUtf8Bytes(const std::string* text);
  static std::optional<std::vector<uint8_t>> GetUtf8Bytes(std::string_view text);

  // --- numbers and indices
  // min + (max - min) * normalValue, not clamped; range.x is min, range.y max.
  static float GetRangeValue(float normalValue, engine::Vec2 range);
  static float GetRangeValue(float normalValue, float min, float max);
  static bool IsIndex(int limit, int index);
  static int GetNextCyclicIndex(int arrayLength, int currentIndex);
  // Path length from points[index] through every later point; 0 at or after the last one.
  static float GetDistance(std::span<const engine::Vec3> points, int index);

  // --- scene objects (null stands for a missing object)
  static void ToggleObjects(engine::GameObject* activeObj, engine::GameObject* deActiveObj);
  static void ToggleObjects(bool objState, const std::vector<engine::GameObject*>* objects);
  static void ToggleObjects(bool objState, const std::vector<engine::GameObject*>& objects);
  // A marker shape at `position`, collider off, scaled by `scale` on all three axes.
  static engine::GameObject& CreatePimitive(engine::Vec3 position, PrimitiveType type, float scale);
  static void CreatePimitive(std::span<const engine::Vec3> positions);
  // Stacks the children upwards by their renderers' world heights; returns the total offset.
  static engine::Vec3 ArrangeChilds(engine::Transform& parent);
  // Drops the click handlers added at run time (the ones bound by name stay).
  static void RemoveOnClickListeners(std::span<engine::Button* const> buttons);

  // --- routines, run by the caller: component.StartRoutine(C::LerpObj(...))
  // Moves the object to `target` at `speed` units a second, once per physics step.
  static engine::Routine LerpObj(engine::Ref<engine::GameObject> targetObj, engine::Vec3 target,
                                 float speed);
  // Eases `val` toward `targetVal` over `duration` seconds, once a frame.
  static engine::Routine LerpVal(std::function<void(float)> valModifier, float val, float targetVal,
                                 float duration, std::function<void()> onLerpEnd);
  // Skips null-like addresses (empty, " ", "NA"). The texture passed on a failed download is
  // null (the platform yields no picture).
  static engine::Routine fetchPicFromURL(
      std::string url, std::function<void(std::shared_ptr<engine::Texture>)> onFetch);
  // The same skip rule; the picture replaces the contents of `tex` (unchanged on a failure).
  static engine::Routine LoadImageFromURL(std::string url, std::shared_ptr<engine::Texture> tex);
  // The response body as text (empty after a transport failure).
  static engine::Routine GetJsonData(std::string jsonUrl,
                                     std::function<void(std::string)> onFetched);
  // True for the addresses the picture fetches skip.
  static bool IsSkippedUrl(std::string_view url);

  // --- files and stored data
  // The operating system's version text ("Linux 6.1.0 ...", "Windows ...").
  static std::string OperatingSystem();
  static bool IsWindowsSystem();
  // Windows: the roaming application-data folder; elsewhere the documents folder's "Library".
  static std::string OS_APP_DATA_PATH();
  // The full path of the first subfolder of `path` (in listing order) whose name contains
  // `name`; nullopt if none.
  static std::optional<std::string> GetPath(std::string_view path, std::string_view name);
  // Deletes the toolkit's saved files: regular files directly in the persistent data folder
  // whose extension is RData's fileExtension and whose path holds the product name. Links and
  // anything outside that folder are never touched. Returns how many files were deleted.
  static int DeleteProductFile();
  static bool LoadAssetDataInPrefs(std::string_view path, std::string_view key, bool checkPrefs);

 private:
  // The engine behind these static calls, which take none: the one running on this thread.
  static engine::Engine& ScriptEngine();
  static std::string StripNamespaces(const std::string& name);
  static std::shared_ptr<engine::DataAsset> FindDataAsset(engine::Engine& engine,
                                                          std::string_view typeName);
  static void ReportMistypedAsset(std::string_view name, const std::string& folder,
                                  const std::string& foundType, const std::string& wantedType);
};

}  // namespace DIvade
