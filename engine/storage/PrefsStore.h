#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Preferences by key: 32-bit integers and UTF-8 strings, kept in memory and saved to one JSON
// object ({"key": 3, "name": "text"}). The file is read when the store is made. A file that
// cannot be parsed or is not an object is moved aside to "<file>.corrupt" (numbered if that
// exists), reported once as a warning, and the store starts empty; no other file is touched. A
// value that is neither a string nor a 32-bit integer is warned about and that key alone is
// dropped. A file that exists but cannot be read (permission, not a regular file) is reported,
// left alone and never saved over. Saves are atomic (AtomicFile) and write through a symbolic
// link to its target.
class PrefsStore {
 public:
  explicit PrefsStore(std::filesystem::path file);

  // A key that is missing, or holds the other type, reads as `fallback`.
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int32_t value);
  void SetString(std::string_view key, std::string_view value);
  // True for a key of either type.
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file if anything changed since the last load or save. False (with a warning)
  // when the write failed; the changes stay in memory and the next Save tries again.
  bool Save();
  bool dirty() const { return dirty_; }
  // A read-only store keeps its changes in memory: Save() writes nothing and succeeds.
  void SetReadOnly(bool readOnly) { keepInMemory_ = readOnly; }
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int32_t, std::string>;

  void Load();
  void SetAside(const std::string& reason);

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  bool keepInMemory_ = false;
  bool readOnly_ = false;  // the file exists but could not be read
  bool readOnlyReported_ = false;
  bool writeFailureReported_ = false;
};

}  // namespace engine
