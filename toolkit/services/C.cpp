#include "toolkit/services/C.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/FloatText.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "toolkit/services/CDebug.h"

namespace DIvade {

namespace {

const char* BoolText(bool value) {
  return value ? "True" : "False";
}

// Replaces every malformed UTF-8 sequence with U+FFFD, as a UTF-8 decoder does.
std::string SanitizeUtf8(std::span<const uint8_t> bytes) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t lead = bytes[i];
    size_t length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    }
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    size_t valid = 1;
    while (valid < length && i + valid < bytes.size()) {
      const uint8_t next = bytes[i + valid];
      const uint8_t lo = valid == 1 ? low : 0x80;
      const uint8_t hi = valid == 1 ? high : 0xBF;
      if (next < lo || next > hi) break;
      ++valid;
    }
    if (valid == length) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), length);
    } else {
      out += kReplacement;  // one replacement for the maximal invalid prefix
    }
    i += valid;
  }
  return out;
}

}  // namespace

// --- data assets

std::string C::StripNamespaces(const std::string& name) {
  const size_t cut = name.rfind("::");
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

std::shared_ptr<engine::DataAsset> C::FindDataAsset(std::string_view typeName) {
  return engine::Resources::Load<engine::DataAsset>(typeName);
}

// Straight to the platform log: CDebug reads its channels through this loader.
void C::ReportMistypedAsset(std::string_view name, const std::string& folder,
                            const std::string& foundType, const std::string& wantedType) {
  std::string where = folder.empty() ? std::string() : " (project folder " + folder + ")";
  engine::Log::Warning("Data asset '" + std::string(name) + "'" + where + " is a " + foundType +
                       ", not a " + wantedType + "; its defaults are used instead");
}

// --- formatting

std::string C::GetOrdinalNumber(int value) {
  const char* suffix = "th";
  if (value == 1) suffix = "st";
  if (value == 2) suffix = "nd";
  if (value == 3) suffix = "rd";
  return std::to_string(value) + suffix;
}

std::string C::GetMoneyFormat(double money) {
  struct Step {
    double unit;
    const char* suffix;
  };
  static constexpr Step kSteps[] = {{1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
  for (const Step& step : kSteps) {
    if (money >= step.unit) {
      char digits[320];  // the whole part of any double (up to 309 digits)
      auto [end, error] = std::to_chars(digits, digits + sizeof digits,
                                        std::trunc(money / step.unit), std::chars_format::fixed, 0);
      if (error == std::errc()) return std::string(digits, end) + step.suffix;
    }
  }
  // Shortest text that reads back as the same double, with a '.' point.
  char digits[64];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, money);
  return error == std::errc() ? std::string(digits, end) : std::string();
}

std::string C::ColorToHex(engine::Color32 color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color.r, color.g, color.b);
  return text;
}

std::string C::GetTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  const size_t length = std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  return std::string(text, length);
}

// --- parsing

std::vector<int> C::GetIntArray(std::string_view value) {
  if (value.empty()) {
    CDebug::Warn("Value is Null or Empty ");
    return {0, 0, 0};
  }
  std::vector<int> digits;
  digits.reserve(value.size());
  for (char c : value) {
    if (c < '0' || c > '9') {
      CDebug::Warn("Value Exception ", "'" + std::string(1, c) + "' in '" + std::string(value) +
                                           "' is not a decimal digit");
      return {0, 0, 0};
    }
    digits.push_back(c - '0');
  }
  return digits;
}

std::optional<std::vector<float>> C::GetFloatValues(std::string_view value, char seprator) {
  if (value.empty()) {
    CDebug::Warn("Value is Null or Empty ");
    return std::nullopt;
  }
  std::vector<float> numbers;
  size_t begin = 0;
  while (true) {
    const size_t end = value.find(seprator, begin);
    const std::string_view piece =
        value.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    bool ok = true;
    const float number = engine::TextToFloat(piece, &ok);
    if (!ok) {
      CDebug::Warn("Value Exception ", "'" + std::string(piece) + "' is not a number");
      return std::nullopt;
    }
    numbers.push_back(number);
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return numbers;
}

engine::Vec3 C::GetVector3(std::string_view value, char seprator) {
  const std::optional<std::vector<float>> numbers = GetFloatValues(value, seprator);
  if (numbers && numbers->size() > 2) return {(*numbers)[0], (*numbers)[1], (*numbers)[2]};
  CDebug::Warn("Get Vector3 is one");
  return engine::Vec3::One();
}

// --- text encoding

std::optional<std::string> C::GetUtf8String(const std::vector<uint8_t>* bytes) {
  if (!bytes) {
    CDebug::Error(" Exception while encoding byte[] to string ", "the byte array is null");
    return std::nullopt;
  }
  return GetUtf8String(std::span<const uint8_t>(*bytes));
}

std::optional<std::string> C::GetUtf8String(std::span<const uint8_t> bytes) {
  return SanitizeUtf8(bytes);
}

std::optional<std::vector<uint8_t>> C::GetUtf8Bytes(const std::string* text) {
  if (!text) {
    CDebug::Error(" Exception while encoding string to byte[] ", "the string is null");
    return std::nullopt;
  }
  return GetUtf8Bytes(std::string_view(*text));
}

std::optional<std::vector<uint8_t>> C::GetUtf8Bytes(std::string_view text) {
  const std::string clean = SanitizeUtf8(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return std::vector<uint8_t>(clean.begin(), clean.end());
}

// --- numbers and indices

float C::GetRangeValue(float normalValue, engine::Vec2 range) {
  return GetRangeValue(normalValue, range.x, range.y);
}

float C::GetRangeValue(float normalValue, float min, float max) {
  return min + (max - min) * normalValue;
}

bool C::IsIndex(int limit, int index) {
  return limit > 0 && index >= 0 && index < limit;
}

int C::GetNextCyclicIndex(int arrayLength, int currentIndex) {
  if (currentIndex >= arrayLength - 1 || currentIndex < 0) return 0;
  return currentIndex + 1;
}

float C::GetDistance(std::span<const engine::Vec3> points, int index) {
  if (index < 0) return 0;
  float length = 0;
  for (size_t i = static_cast<size_t>(index); i + 1 < points.size(); ++i)
    length += engine::Vec3::Distance(points[i], points[i + 1]);
  return length;
}

// --- scene objects

void C::ToggleObjects(engine::GameObject* activeObj, engine::GameObject* deActiveObj) {
  if (activeObj) {
    activeObj->SetActive(true);
  } else {
    CDebug::Warn(" Activeobj is null while toggle Object State. ");
  }
  if (deActiveObj) {
    deActiveObj->SetActive(false);
  } else {
    CDebug::Warn(" DeActiveobj is null while toggle Object State. ");
  }
}

void C::ToggleObjects(bool objState, const std::vector<engine::GameObject*>* objects) {
  if (!objects) {
    CDebug::Warn(" Gameobj Array is null while toggleObjects into  ", BoolText(objState));
    return;
  }
  for (engine::GameObject* object : *objects) {
    if (!object) {
      CDebug::Warn(" GameObject is null while toggle Object into  ", BoolText(objState));
      continue;
    }
    object->SetActive(objState);
  }
}

void C::ToggleObjects(bool objState, const std::vector<engine::GameObject*>& objects) {
  ToggleObjects(objState, &objects);
}

engine::GameObject& C::CreatePimitive(engine::Vec3 position, PrimitiveType type, float scale) {
  static constexpr const char* kNames[] = {"Sphere", "Capsule", "Cylinder",
                                           "Cube",   "Plane",   "Quad"};
  const auto index = static_cast<size_t>(type);
  engine::GameObject& marker =
      engine::Engine::Current().CreateObject(index < std::size(kNames) ? kNames[index] : "Marker");
  // A one-unit white square: the marker is seen from the view axis.
  static const std::shared_ptr<engine::Sprite> picture = engine::Sprite::Create(
      engine::Texture::Solid(engine::Color32(255, 255, 255)), {0.5f, 0.5f}, 1);
  marker.AddComponent<engine::SpriteRenderer>().SetSprite(picture);
  marker.AddComponent<engine::BoxCollider>().SetEnabled(false);
  marker.transform().SetLocalScale({scale, scale, scale});
  marker.transform().SetPosition(position);
  return marker;
}

void C::CreatePimitive(std::span<const engine::Vec3> positions) {
  for (const engine::Vec3& position : positions)
    CreatePimitive(position, PrimitiveType::Sphere, 0.2f);
}

engine::Vec3 C::ArrangeChilds(engine::Transform& parent) {
  engine::Vec3 offset = engine::Vec3::Zero();
  // A copy: the list is not changed here, but a reset may notify others who could.
  const std::vector<engine::Transform*> children = parent.children();
  for (engine::Transform* child : children) {
    child->SetLocalPosition(engine::Vec3::Zero());
    child->SetLocalRotation(engine::Quat::Identity());
    child->SetLocalScale(engine::Vec3::One());
    // The drawn shape (a sprite here) is what stacks; effects such as particles do not.
    const auto* renderer = child->gameObject().GetComponent<engine::SpriteRenderer>();
    if (!renderer) continue;
    child->SetLocalPosition(offset);
    offset = offset + engine::Vec3::Up() * renderer->bounds().size().y;
  }
  return offset;
}

void C::RemoveOnClickListeners(std::span<engine::Button* const> buttons) {
  for (engine::Button* button : buttons)
    if (button) button->onClick.Clear();
}

}  // namespace DIvade
