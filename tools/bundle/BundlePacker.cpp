#include "tools/bundle/BundlePacker.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/BundleWriter.h"

namespace bundletool {

namespace fs = std::filesystem;

namespace {

// Bundle entry type for a file ending, or "" when the ending is not packed.
std::string KindFor(const std::string& ending, const std::vector<uint8_t>& bytes) {
  if (ending == ".txt" || ending == ".bytes") return "text";
  if (ending == ".png") return "picture";
  if (ending == ".json") {
    // Parsing without exceptions yields a discarded value for malformed JSON, which is then packed
    // as text. {"type": "x"} becomes data, while [1, 2] or {"type": 3} stays text.
    const nlohmann::json root = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    const bool dataAsset = !root.is_discarded() && root.is_object() && root.contains("type") &&
                           root["type"].is_string();
    return dataAsset ? "data" : "text";
  }
  return {};
}

bool Hidden(const fs::path& relative) {
  // Tests every part of the path, so a file under a dotted folder is skipped too. The path is
  // relative, so dots in the packed folder's own location do not count.
  return std::any_of(relative.begin(), relative.end(),
                     [](const fs::path& part) { return part.string().starts_with("."); });
}

}  // namespace

engine::Result<BundlePacker::Packed> BundlePacker::PackFolder(const fs::path& folder) {
  Packed result;
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    return engine::Failure(folder.string() + " is not a folder");
  }
  std::vector<fs::path> files;
  fs::recursive_directory_iterator it(folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    const fs::path relative = it->path().lexically_relative(folder);
    if (Hidden(relative)) continue;
    if (it->is_regular_file(error)) files.push_back(relative);
  }
  if (error) {
    return engine::Failure("cannot list " + folder.string() + ": " + error.message());
  }
  std::sort(files.begin(), files.end());

  engine::BundleWriter writer;
  for (const fs::path& relative : files) {
    const engine::Result<std::vector<uint8_t>> read = engine::AtomicFile::Read(folder / relative);
    if (!read) {
      return engine::Failure("cannot read " + relative.generic_string() + ": " + read.error());
    }
    const std::string kind = KindFor(relative.extension().string(), *read);
    if (kind.empty()) {
      return engine::Failure(relative.generic_string() +
                             ": only .json, .txt, .bytes and .png files are packed (move it out or "
                             "rename it)");
    }
    fs::path name = relative;
    name.replace_extension();
    std::string why;
    if (!writer.Add(name.generic_string(), kind, *read, &why)) {
      return engine::Failure(relative.generic_string() + ": " + why);
    }
    result.entries.push_back(name.generic_string() + " (" + kind + ")");
  }
  if (writer.count() == 0) {
    return engine::Failure(folder.string() + " holds no file to pack");
  }
  result.archive = writer.Finish();
  return result;
}

}  // namespace bundletool
