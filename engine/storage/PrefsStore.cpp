#include "engine/storage/PrefsStore.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

bool FitsInt32(const json& value) {
  // The parser stores non-negative integers as unsigned, so they are compared unsigned: 2147483647
  // fits, 2147483648 does not, and a huge value cannot wrap to a negative one. A number such as
  // 3.0 is floating point and is refused below.
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= INT32_MAX;
  if (!value.is_number_integer()) return false;
  const int64_t v = value.get<int64_t>();
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// A number too large for a double (401 digits) makes the whole text invalid to the JSON parser,
// though it is valid JSON: each such number is written as null here, so only its key is bad.
void NullHugeNumbers(std::string& text) {
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) continue;
    size_t end = i;
    while (end < text.size() && text[end] != '\0' &&
           std::strchr("0123456789+-.eE", text[end]) != nullptr)
      ++end;
    const std::string token = text.substr(i, end - i);
    if (std::isinf(std::strtod(token.c_str(), nullptr))) {
      text.replace(i, end - i, "null");
      end = i + 4;
    }
    i = end - 1;
  }
}

}  // namespace

PrefsStore::PrefsStore(fs::path file) : file_(std::move(file)) {
  Load();
}

void PrefsStore::Load() {
  values_.clear();
  dirty_ = false;
  readOnly_ = false;
  AtomicFile::RemoveStaleTemporaries(file_);
  std::error_code error;
  if (!fs::exists(file_, error)) {
    // Something is there that cannot be reached (a loop of links): said, and left alone.
    std::error_code linkError;
    if (error && fs::exists(fs::symlink_status(file_, linkError))) {
      readOnly_ = true;
      Log::Warning("Preferences file " + file_.string() + " cannot be read (" + error.message() +
                   "); it is left as it is and not saved over. Defaults apply.");
    }
    return;
  }

  const Result<std::vector<uint8_t>> file = AtomicFile::Read(file_, 64ull << 20);
  if (!file) {
    // Its content is unknown, not damaged: leave it be, and never save over it.
    readOnly_ = true;
    Log::Warning("Preferences file " + file_.string() + " cannot be read (" + file.error() +
                 "); it is left as it is and not saved over. Defaults apply.");
    return;
  }
  std::string text(file->begin(), file->end());
  NullHugeNumbers(text);
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) return SetAside("not valid JSON");
  if (!root.is_object()) return SetAside("not a JSON object");
  std::map<std::string, Value, std::less<>> loaded;
  for (const auto& [key, value] : root.items()) {
    if (value.is_string()) {
      loaded.emplace(key, value.get<std::string>());
    } else if (FitsInt32(value)) {
      loaded.emplace(key, static_cast<int32_t>(value.get<int64_t>()));
    } else {
      // One bad value costs only its own key: the others are the player's and still good.
      Log::Warning("Preferences file " + file_.string() + ": the value of '" + key +
                   "' is neither text nor a 32-bit integer; its default applies");
    }
  }
  values_ = std::move(loaded);
}

void PrefsStore::SetAside(const std::string& reason) {
  const Result<std::filesystem::path> moved = AtomicFile::MoveAside(file_);
  Log::Warning("Preferences file " + file_.string() + " cannot be read (" + reason + "); " +
               (moved ? "moved aside to " + moved->string()
                      : "it could not be moved aside (" + moved.error() + ")") +
               ". Defaults apply.");
}

int32_t PrefsStore::GetInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int32_t* value = std::get_if<int32_t>(&it->second);
  return value ? *value : fallback;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  // Compares type as well as value: the text "3" is replaced by the integer 3, while setting 3
  // over 3 leaves the store unchanged and causes no write.
  if (it != values_.end() && it->second == Value(value)) return;
  values_.insert_or_assign(std::string(key), value);
  dirty_ = true;
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    const std::string* old = std::get_if<std::string>(&it->second);
    if (old && *old == value) return;
  }
  values_.insert_or_assign(std::string(key), std::string(value));
  dirty_ = true;
}

bool PrefsStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PrefsStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool PrefsStore::Save() {
  if (!dirty_ || keepInMemory_) return true;
  if (readOnly_) {
    if (!readOnlyReported_)
      Log::Warning("Preferences not saved: " + file_.string() + " could not be read when loaded");
    readOnlyReported_ = true;
    return false;
  }
  json root = json::object();
  for (const auto& entry : values_)
    std::visit([&root, &entry](const auto& v) { root[entry.first] = v; }, entry.second);
  // Text that is not valid UTF-8 is written with replacement characters rather than lost.
  const std::string text = root.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
  if (const Result<> written = AtomicFile::Write(file_, text); !written) {
    // Once per failing spell, not on every scene load: the old file is intact either way.
    if (!writeFailureReported_) Log::Warning("Preferences not saved: " + written.error());
    writeFailureReported_ = true;
    return false;
  }
  writeFailureReported_ = false;
  dirty_ = false;
  return true;
}

}  // namespace engine
