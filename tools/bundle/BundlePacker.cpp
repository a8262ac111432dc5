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
    const nlohmann::json root = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    const bool dataAsset = !root.is_discarded() && root.is_object() && root.contains("type") &&
                           root["type"].is_string();
    return dataAsset ? "data" : "text";
  }
  return {};
}

bool Hidden(const fs::path& relative) {
  return std::any_of(relative.begin(), relative.end(),
                     [](const fs::path& part) { return part.string().starts_with("."); });
}

}  // namespace

BundlePacker::Result BundlePacker::PackFolder(const fs::path& folder) {
  Result result;
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    result.error = folder.string() + " is not a folder";
    return result;
  }
  std::vector<fs::path> files;
  fs::recursive_directory_iterator it(folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    const fs::path relative = it->path().lexically_relative(folder);
    if (Hidden(relative)) continue;
    if (it->is_regular_file(error)) files.push_back(relative);
  }
  if (error) {
    result.error = "cannot list " + folder.string() + ": " + error.message();
    return result;
  }
  std::sort(files.begin(), files.end());

  engine::BundleWriter writer;
  for (const fs::path& relative : files) {
    const engine::Result<std::vector<uint8_t>> read = engine::AtomicFile::Read(folder / relative);
    if (!read) {
      result.error = "cannot read " + relative.generic_string() + ": " + read.error();
      return result;
    }
    const std::string kind = KindFor(relative.extension().string(), *read);
    if (kind.empty()) {
      result.error = relative.generic_string() +
                     ": only .json, .txt, .bytes and .png files are packed (move it out or "
                     "rename it)";
      return result;
    }
    fs::path name = relative;
    name.replace_extension();
    std::string why;
    if (!writer.Add(name.generic_string(), kind, *read, &why)) {
      result.error = relative.generic_string() + ": " + why;
      return result;
    }
    result.entries.push_back(name.generic_string() + " (" + kind + ")");
  }
  if (writer.count() == 0) {
    result.error = folder.string() + " holds no file to pack";
    return result;
  }
  result.archive = writer.Finish();
  return result;
}

}  // namespace bundletool
