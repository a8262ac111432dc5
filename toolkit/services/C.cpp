#include "toolkit/services/C.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Utf8.h"
#include "engine/math/FloatChars.h"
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

// The platform's default text of a double: the general format with 15 significant digits and
// an upper-case exponent letter ("1.5E+15", "1E-05"), as .NET Framework and Mono print it; zero of
// either sign is "0"; "NaN", "Infinity", "-Infinity". Independent of the process locale.
std::string GeneralText15(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";
  char raw[32];  // "-d.dddddddddddddde-ddd" at most
  const auto [end, error] =
      engine::FloatToChars(raw, raw + sizeof raw, v, std::chars_format::general, 15);
  if (error != std::errc()) return {};
  std::string out(raw, end);
  std::replace(out.begin(), out.end(), 'e', 'E');
  return out;
}

bool IsNumberWhite(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// A number's text as scanned for from_chars: the sign, digits, '.' and exponent in `clean`, and
// what gives the decimal magnitude of a value out of range.
struct ScannedNumber {
  std::string clean;
  bool anyDigit = false;
  int wholeDigits = 0;   // significant digits before the point
  int leadingZeros = 0;  // zeros right after the point before the first significant digit
  bool significant = false;
  long exponent = 0;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The exponent after the digits at `i`, when one follows; gives the place after it. An 'e'
// without digits is left where it is, so the text is not a number.
size_t ScanExponent(std::string_view text, size_t i, ScannedNumber& s) {
  const auto at = [&](size_t k) { return k < text.size() ? text[k] : '\0'; };
  if (!s.anyDigit || (at(i) != 'e' && at(i) != 'E')) return i;
  size_t k = i + 1;
  const bool negativeExponent = at(k) == '-';
  if (at(k) == '+' || at(k) == '-') ++k;
  if (!IsDigit(at(k))) return i;
  s.clean += 'e';
  if (negativeExponent) s.clean += '-';
  for (; IsDigit(at(k)); ++k) {
    s.clean += text[k];
    if (s.exponent < 100000) s.exponent = s.exponent * 10 + (text[k] - '0');
  }
  if (negativeExponent) s.exponent = -s.exponent;
  return k;
}

// The sign, the whole part (',' groups after its first digit), the fraction and the exponent
// from `i`; gives the place after them.
size_t ScanNumber(std::string_view text, size_t i, ScannedNumber& s) {
  const auto at = [&](size_t k) { return k < text.size() ? text[k] : '\0'; };
  if (at(i) == '+' || at(i) == '-') {
    if (text[i] == '-') s.clean += '-';
    ++i;
  }
  for (; IsDigit(at(i)) || (at(i) == ',' && s.anyDigit); ++i) {
    if (text[i] == ',') continue;
    s.anyDigit = true;
    s.clean += text[i];
    s.significant = s.significant || text[i] != '0';
    if (s.significant) ++s.wholeDigits;
  }
  if (at(i) == '.') {
    s.clean += '.';
    for (++i; IsDigit(at(i)); ++i) {
      s.anyDigit = true;
      s.clean += text[i];
      if (!s.significant && text[i] == '0') ++s.leadingZeros;
      s.significant = s.significant || text[i] != '0';
    }
  }
  return ScanExponent(text, i, s);
}

// The text, white space around it aside, as one of the symbols "NaN", "Infinity", "-Infinity".
std::optional<float> ParseSymbol(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsNumberWhite(text[first])) ++first;
  while (last > first && IsNumberWhite(text[last - 1])) --last;
  const std::string_view symbol = text.substr(first, last - first);
  if (symbol == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (symbol == "Infinity") return std::numeric_limits<float>::infinity();
  if (symbol == "-Infinity") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

// The scanned number as a float: beyond the float range it fails, too small for it gives zero.
std::optional<float> ConvertScanned(std::string_view text, const ScannedNumber& s,
                                    std::string& why) {
  float value = 0;
  const auto [end, error] =
      engine::FloatFromChars(s.clean.data(), s.clean.data() + s.clean.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Zero's decimal exponent does not matter; otherwise that of the first significant digit.
    const long magnitude =
        s.significant ? (s.wholeDigits > 0 ? s.wholeDigits - 1 : -s.leadingZeros - 1) + s.exponent
                      : -1;
    if (magnitude >= 0) {
      why = "'" + std::string(text) + "' is too large for a float";
      return std::nullopt;
    }
    return s.clean.front() == '-' ? -0.0f : 0.0f;
  }
  if (error != std::errc() || end != s.clean.data() + s.clean.size()) {
    why = "'" + std::string(text) + "' is not a number";
    return std::nullopt;
  }
  return value;
}

// One number as float.Parse reads it in the invariant culture with the styles Float and
// AllowThousands: white space around it, a leading sign, digits with ',' group separators
// anywhere after the first digit of the whole part, a '.' point, an exponent; or exactly one of
// the symbols "NaN", "Infinity", "-Infinity". A value beyond the float range fails; one too
// small for it gives zero. On failure `why` says what was wrong.
std::optional<float> ParseInvariantFloat(std::string_view text, std::string& why) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && IsNumberWhite(text[i])) ++i;
  ScannedNumber scanned;
  i = ScanNumber(text, i, scanned);
  while (i < n && IsNumberWhite(text[i])) ++i;
  if (scanned.anyDigit && i == n) return ConvertScanned(text, scanned, why);
  if (std::optional<float> symbol = ParseSymbol(text)) return symbol;
  why = "'" + std::string(text) + "' is not a number";
  return std::nullopt;
}

}  // namespace

// --- data assets

std::string C::StripNamespaces(const std::string& name) {
  const size_t cut = name.rfind("::");
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

engine::Engine& C::ScriptEngine() {
  return engine::Engine::Current();
}

std::shared_ptr<engine::DataAsset> C::FindDataAsset(engine::Engine& engine,
                                                    std::string_view typeName) {
  return engine::Resources::Load<engine::DataAsset>(engine, typeName);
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
      if (std::isinf(money)) return GeneralText15(money) + step.suffix;
      char digits[320];  // the whole part of any double (up to 309 digits)
      auto [end, error] =
          engine::FloatToChars(digits, digits + sizeof digits, std::trunc(money / step.unit),
                               std::chars_format::fixed, 0);
      if (error == std::errc()) return std::string(digits, end) + step.suffix;
    }
  }
  return GeneralText15(money);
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
    std::string why;
    const std::optional<float> number = ParseInvariantFloat(piece, why);
    if (!number) {
      CDebug::Warn("Value Exception ", why);
      return std::nullopt;
    }
    numbers.push_back(*number);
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
  return engine::SanitizeUtf8(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<uint8_t>> C::GetUtf8Bytes(const std::string* text) {
  if (!text) {
    CDebug::Error(" Exception while encoding string to byte[] ", "the string is null");
    return std::nullopt;
  }
  return GetUtf8Bytes(std::string_view(*text));
}

std::optional<std::vector<uint8_t>> C::GetUtf8Bytes(std::string_view text) {
  const std::string clean = engine::SanitizeUtf8(text);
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
      ScriptEngine().CreateObject(index < std::size(kNames) ? kNames[index] : "Marker");
  // A one-unit white square: the marker is seen from the view axis. Made once and never changed,
  // so markers of every engine share it.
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
