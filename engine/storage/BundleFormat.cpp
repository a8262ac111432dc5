/*
 * Checks a bundle archive's header and manifest before their numbers are used to slice it.
 * ReadHeader reads the fixed fields and compares the sizes they give with the archive's real
 * length; ReadManifest then parses the JSON part and takes the header's data size as the bound for
 * its entries. Both stop at the first problem and return it as the failure's text. The checksum is
 * handed back in the header, not compared here.
 */
#include "engine/storage/BundleFormat.h"

#include <algorithm>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/storage/ByteReader.h"
#include "engine/storage/SafePath.h"

namespace engine {

using nlohmann::json;

// The length test comes first, so the 20 bytes read below are known to be there and the reader's
// ok() needs no test.
Result<BundleFormat::Header> BundleFormat::ReadHeader(std::span<const uint8_t> archive) {
  if (archive.size() < kHeaderSize) return Failure("too short for a bundle header");
  ByteReader in(archive);
  std::span<const uint8_t> magic = in.ReadRaw(4);
  if (!std::equal(magic.begin(), magic.end(), kMagic)) return Failure("not a bundle");
  if (uint16_t version = in.ReadUInt16(); version != kVersion)
    return Failure("unknown bundle version " + std::to_string(version));
  if (in.ReadUInt16() != 0) return Failure("unknown flags in the header");
  Header header;
  header.manifestSize = in.ReadUInt32();
  header.dataSize = in.ReadUInt32();
  header.crc = in.ReadUInt32();
  // Summed in 64 bits, as two sizes near 2^32 would wrap in 32. A manifest of 100 bytes with 50 of
  // data needs exactly 170; extra bytes at the end are refused like missing ones.
  const uint64_t expected = uint64_t{kHeaderSize} + header.manifestSize + header.dataSize;
  if (expected != archive.size())
    return Failure("the header gives " + std::to_string(expected) + " bytes but there are " +
                   std::to_string(archive.size()));
  return header;
}

namespace {

// A JSON number that is a whole number from 0 to 2^32 - 1.
bool ReadUnsigned(const json& entry, const char* key, uint32_t& out, std::string& problem,
                  const std::string& where) {
  auto it = entry.find(key);
  if (it == entry.end()) {
    problem = where + " has no " + key;
    return false;
  }
  // The JSON library stores a non-negative integer as unsigned, so 60.0 and -1 fail here. Reading
  // 64 bits lets 4294967296 be refused instead of being cut to 0.
  if (it->is_number_unsigned() && it->get<uint64_t>() <= std::numeric_limits<uint32_t>::max()) {
    out = static_cast<uint32_t>(it->get<uint64_t>());
    return true;
  }
  if (it->is_number_integer() && it->get<int64_t>() < 0)
    problem = where + " has a negative " + key;
  else
    problem = where + " has a " + key + " that is not a whole number of bytes in range";
  return false;
}

}  // namespace

Result<std::vector<BundleFormat::Entry>> BundleFormat::ReadManifest(
    std::span<const uint8_t> manifest, uint32_t dataSize) {
  // The last argument turns exceptions off; bad text comes back as a discarded value.
  json root = json::parse(manifest.begin(), manifest.end(), nullptr, false);
  if (root.is_discarded()) return Failure("the manifest is not valid JSON");
  if (!root.is_object()) return Failure("the manifest is not a JSON object");
  auto list = root.find("entries");
  if (list == root.end() || !list->is_array())
    return Failure("the manifest has no list of entries");
  auto count = root.find("count");
  if (count == root.end() || !count->is_number_unsigned() || count->get<uint64_t>() != list->size())
    return Failure("the manifest's count does not match its " + std::to_string(list->size()) +
                   " entries");

  std::string problem;
  std::vector<Entry> entries;
  std::set<std::string> paths;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& item = (*list)[i];
    const std::string where = "entry " + std::to_string(i);
    if (!item.is_object()) return Failure(where + " is not an object");
    Entry entry;
    auto path = item.find("path");
    if (path == item.end() || !path->is_string()) return Failure(where + " has no path");
    entry.path = path->get<std::string>();
    std::string why;
    if (!IsSafeRelativePath(entry.path, &why))
      return Failure(where + " path '" + entry.path + "' leaves the archive: " + why);
    if (!paths.insert(entry.path).second)
      return Failure(where + " repeats the path '" + entry.path + "'");
    auto type = item.find("type");
    if (type == item.end() || !type->is_string() || type->get<std::string>().empty())
      return Failure(where + " ('" + entry.path + "') has no type");
    entry.type = type->get<std::string>();
    if (!ReadUnsigned(item, "offset", entry.offset, problem, where) ||
        !ReadUnsigned(item, "size", entry.size, problem, where))
      return Failure(problem);
    // In 32 bits, offset 4294967295 with size 2 would wrap to 1 and pass. An empty entry may sit
    // exactly at the end of the data.
    if (uint64_t{entry.offset} + entry.size > dataSize)
      return Failure(where + " ('" + entry.path + "') runs past the end of the data");
    entries.push_back(std::move(entry));
  }

  // Empty entries occupy no bytes, so they cannot overlap anything.
  std::vector<const Entry*> byOffset;
  // Pointers into `entries` hold because it no longer grows; sorting them leaves the manifest's
  // order as it was.
  for (const Entry& e : entries)
    if (e.size > 0) byOffset.push_back(&e);
  std::sort(byOffset.begin(), byOffset.end(),
            [](const Entry* a, const Entry* b) { return a->offset < b->offset; });
  // Once sorted by offset, neighbours are enough: if each entry ends before the next begins, no
  // farther pair can meet. After offset 0 with size 10, an entry at 10 fits and one at 9 overlaps.
  for (size_t i = 1; i < byOffset.size(); ++i) {
    const Entry& before = *byOffset[i - 1];
    if (uint64_t{before.offset} + before.size > byOffset[i]->offset)
      return Failure("entries '" + before.path + "' and '" + byOffset[i]->path + "' overlap");
  }
  return entries;
}

}  // namespace engine
