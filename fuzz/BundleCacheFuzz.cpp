// The bundle cache's entries (one record file per address: the address, the version and the
// archive). Whatever an entry holds, a load at its address either takes a whole bundle from it,
// or downloads again and replaces the entry with one that then reads as cached.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/AssetBundle.h"
#include "engine/storage/BundleCache.h"
#include "engine/storage/BundleFetcher.h"
#include "engine/storage/BundleWriter.h"
#include "engine/storage/DataAssetRegistry.h"
#include "engine/storage/RecordFile.h"
#include "engine/storage/StorageSystem.h"
#include "engine/storage/TextAsset.h"
#include "fuzz/FuzzSupport.h"
#include "match/GameConstants.h"

namespace {

// The address every input is the cache entry of (the seeds hold it).
constexpr const char* kUrl = "https://cdn.example.com/bundles/ver3/ui.bundle";
constexpr int32_t kVersion = 3;

std::vector<uint8_t> GoodBundle() {
  engine::BundleWriter writer;
  writer.AddText("message", "hello");
  writer.AddData("settings/GameConstants", R"({"type": "GameConstants", "gameTime": 90})");
  return writer.Finish();
}

// Answers every address at once with the good bundle, and counts the downloads.
class ServingFetcher final : public engine::BundleFetcher {
 public:
  int fetches = 0;
  std::unique_ptr<engine::FetchHandle> Fetch(const std::string&) override {
    ++fetches;
    return std::make_unique<Handle>();
  }

 private:
  class Handle final : public engine::FetchHandle {
   public:
    bool isDone() const override { return true; }
    std::string error() const override { return {}; }
    const std::vector<uint8_t>& body() const override {
      static const std::vector<uint8_t> bundle = GoodBundle();
      return bundle;
    }
  };
};

engine::Engine* theEngine = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  static engine::Engine engine;
  theEngine = &engine;
  engine::StorageSystem::Of(engine);
  engine::DataAssetRegistry::Register<GameConstants>(engine, "GameConstants");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is the entry's payload: the checksum is the record file's, so it is made here
  // rather than left for the fuzzer to guess. A damaged checksum is the record file target's.
  const std::vector<uint8_t> record = engine::RecordFile::Encode(std::span(data, size));
  auto fetcher = std::make_shared<ServingFetcher>();
  engine::BundleCache cache(*theEngine, fuzz::TempFolder() / "BundleCache", fetcher);
  fuzz::Check(cache.ready(), "the cache folder cannot be made");
  std::ofstream(cache.FileFor(kUrl), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(record.data()),
             static_cast<std::streamsize>(record.size()));

  const bool cached = cache.IsCached(kUrl, kVersion);
  const auto download = cache.LoadFromCacheOrDownload(kUrl, kVersion);
  for (int frame = 0; frame < 10 && !download->isDone(); ++frame) theEngine->RunFrame();
  fuzz::Check(download->isDone(), "a load from the cache or a ready server does not end");
  fuzz::Check(download->bundle() != nullptr, "no bundle though the server has a good one");
  if (download->fromCache()) {
    fuzz::Check(cached, "a bundle came from an entry that did not read as cached");
    fuzz::Check(fetcher->fetches == 0, "a bundle came from the cache and was downloaded too");
    // What a cached archive holds is taken out as the game would.
    for (const std::string& name : download->bundle()->GetAllAssetNames()) {
      (void)download->bundle()->LoadAsset<engine::TextAsset>(name);
      (void)download->bundle()->LoadAsset<GameConstants>(name);
    }
  } else {
    fuzz::Check(fetcher->fetches == 1, "an entry that cannot serve was not downloaded once");
    auto text = download->bundle()->LoadAsset<engine::TextAsset>("message");
    fuzz::Check(text && text->text() == "hello", "the downloaded bundle lost its text");
    fuzz::Check(cache.IsCached(kUrl, kVersion), "the download did not replace the entry");
  }
  return 0;
}
