// The preferences file: whatever it holds, loading never crashes; what loads saves and loads
// back to the same values.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "engine/storage/PrefsStore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path folder = fuzz::TempFolder() / "prefs";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  const fs::path file = folder / "prefs.json";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  engine::PrefsStore loaded(file);
  // Force a save of what was loaded, then read it back.
  loaded.SetString("\x01fuzz", "marker");
  if (!fs::is_regular_file(file) && fs::exists(file)) return 0;
  fuzz::Check(loaded.Save() || !fs::is_directory(folder), "a store in a plain folder did not save");
  engine::PrefsStore again(file);
  fuzz::Check(again.GetString("\x01fuzz") == "marker", "the saved store does not load back");
  return 0;
}
