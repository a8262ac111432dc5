// Record files: a decode that succeeds must encode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/storage/RecordFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const auto read = engine::RecordFile::Decode(file, "fuzz input");
  if (!read) return 0;
  const auto again = engine::RecordFile::Encode(*read);
  fuzz::Check(again.size() == size && std::equal(again.begin(), again.end(), file.begin()),
              "a decoded record encodes to other bytes");
  return 0;
}
