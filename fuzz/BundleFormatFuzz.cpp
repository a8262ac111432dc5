// Bundle archives: the header is checked against the archive, then the manifest it points at.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/storage/BundleFormat.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> archive(data, size);
  if (const auto header = engine::BundleFormat::ReadHeader(archive)) {
    // What the header accepted must lie inside the archive: the manifest follows the header.
    const uint64_t end = uint64_t{engine::BundleFormat::kHeaderSize} + header->manifestSize;
    fuzz::Check(end + header->dataSize <= size, "a header that reaches past the archive");
    const auto entries = engine::BundleFormat::ReadManifest(
        archive.subspan(engine::BundleFormat::kHeaderSize, header->manifestSize), header->dataSize);
    if (entries)
      for (const auto& entry : *entries)
        fuzz::Check(uint64_t{entry.offset} + entry.size <= header->dataSize,
                    "a manifest entry reaches past the data");
  }
  // The manifest parser on its own, on the whole input.
  if (const auto entries = engine::BundleFormat::ReadManifest(archive, 1u << 20))
    for (const auto& entry : *entries)
      fuzz::Check(uint64_t{entry.offset} + entry.size <= (1u << 20),
                  "a manifest entry reaches past the data");
  return 0;
}
