// Bundle archives: the header is checked against the archive, then the manifest it points at.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/storage/BundleFormat.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> archive(data, size);
  engine::BundleFormat::Header header;
  if (engine::BundleFormat::ReadHeader(archive, header).empty()) {
    // What the header accepted must lie inside the archive: the manifest follows the header.
    const uint64_t end = uint64_t{engine::BundleFormat::kHeaderSize} + header.manifestSize;
    fuzz::Check(end + header.dataSize <= size, "a header that reaches past the archive");
    std::vector<engine::BundleFormat::Entry> entries;
    if (engine::BundleFormat::ReadManifest(
            archive.subspan(engine::BundleFormat::kHeaderSize, header.manifestSize),
            header.dataSize, entries)
            .empty())
      for (const auto& entry : entries)
        fuzz::Check(uint64_t{entry.offset} + entry.size <= header.dataSize,
                    "a manifest entry reaches past the data");
  }
  // The manifest parser on its own, on the whole input.
  std::vector<engine::BundleFormat::Entry> entries;
  if (engine::BundleFormat::ReadManifest(archive, 1u << 20, entries).empty())
    for (const auto& entry : entries)
      fuzz::Check(uint64_t{entry.offset} + entry.size <= (1u << 20),
                  "a manifest entry reaches past the data");
  return 0;
}
