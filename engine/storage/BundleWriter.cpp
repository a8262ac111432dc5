/*
 * Collects assets as one growing data block plus a JSON list of where each lies, then joins them
 * behind a header. AddText and AddData go through Add, so its checks cover them too. Finish hands
 * both parts to Assemble, which does not check the manifest against the data and only works out
 * sizes and checksum.
 */
#include "engine/storage/BundleWriter.h"

#include <limits>

#include "engine/storage/BundleFormat.h"
#include "engine/storage/ByteWriter.h"
#include "engine/storage/Crc32.h"
#include "engine/storage/SafePath.h"

namespace engine {

namespace {

bool Refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

bool BundleWriter::Add(std::string path, std::string type, std::span<const uint8_t> bytes,
                       std::string* why) {
  std::string problem;
  if (!IsSafeRelativePath(path, &problem)) return Refuse(why, problem);
  if (type.empty()) return Refuse(why, "the type is empty");
  for (const auto& entry : manifest_)
    if (entry["path"] == path) return Refuse(why, "the path '" + path + "' is already in it");
  // Keeps offsets and sizes within the format's 32-bit fields.
  if (data_.size() + bytes.size() > std::numeric_limits<uint32_t>::max())
    return Refuse(why, "the bundle would pass 4 GiB");
  // The offset is the data size before the append below, so the order matters: after a first entry
  // of 10 bytes, the second gets offset 10.
  manifest_.push_back({{"path", std::move(path)},
                       {"type", std::move(type)},
                       {"offset", data_.size()},
                       {"size", bytes.size()}});
  data_.insert(data_.end(), bytes.begin(), bytes.end());
  return true;
}

bool BundleWriter::AddText(std::string path, std::string_view text, std::string* why) {
  return Add(std::move(path), "text", AsBytes(text), why);
}

bool BundleWriter::AddData(std::string path, std::string_view json, std::string* why) {
  return Add(std::move(path), "data", AsBytes(json), why);
}

std::vector<uint8_t> BundleWriter::Finish() const {
  return Assemble({{"count", manifest_.size()}, {"entries", manifest_}}, data_);
}

std::vector<uint8_t> BundleWriter::Assemble(const nlohmann::json& manifest,
                                            std::span<const uint8_t> data) {
  // The replace handler puts U+FFFD in place of bytes that are not UTF-8, where the default would
  // throw.
  const std::string text = manifest.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const auto manifestBytes = AsBytes(text);
  ByteWriter out;
  out.WriteRaw(BundleFormat::kMagic);
  out.WriteUInt16(BundleFormat::kVersion);
  out.WriteUInt16(0);
  out.WriteUInt32(static_cast<uint32_t>(manifestBytes.size()));
  out.WriteUInt32(static_cast<uint32_t>(data.size()));
  // The manifest's checksum seeds that of the data, which equals one run over both in file order.
  out.WriteUInt32(Crc32(data, Crc32(manifestBytes)));
  out.WriteRaw(manifestBytes);
  out.WriteRaw(data);
  return out.Take();
}

}  // namespace engine
