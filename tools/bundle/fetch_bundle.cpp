// Loads a bundle the way a game does, through the toolkit's loader, and lists what it holds:
//
//   knucklebout-fetch-bundle http://127.0.0.1:8000/ver1/ui.bundle --text texts/greeting --data-dir
//   /tmp/kb
//
// A remote address goes through the bundle cache in the data folder: run it twice and the
// second run makes no request. Exit status 0 when the bundle loaded, 1 otherwise (the loader's
// warning says why).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/net/WebClient.h"
#include "engine/storage/AssetBundle.h"
#include "engine/storage/Folders.h"
#include "engine/storage/StorageSystem.h"
#include "engine/storage/TextAsset.h"
#include "toolkit/services/LoadAssetBundle.h"

int main(int argc, char** argv) {
  CLI::App app{"Loads an asset bundle through the toolkit's loader and lists its entries."};
  std::string url;
  std::string text;
  std::string dataDir;
  int timeoutMs = 10'000;
  app.add_option("address", url, "bundle address (http...), or a stored bundle's name")->required();
  app.add_option("--text", text, "an entry to print as text");
  app.add_option("--data-dir", dataDir, "persistent data folder (holds the bundle cache)");
  app.add_option("--timeout-ms", timeoutMs, "time-out of the download")->check(CLI::PositiveNumber);
  CLI11_PARSE(app, argc, argv);

  engine::Engine engine(std::make_unique<engine::RealClock>());
  // Folders set in code belong to the running engine.
  if (!dataDir.empty()) engine::Folders::SetPersistentData(engine, dataDir);
  engine::WebRequestOptions bounds;
  bounds.timeout = std::chrono::milliseconds(timeoutMs);
  bounds.connectTimeout = std::chrono::milliseconds(std::min(timeoutMs, 10'000));
  engine.AddSystem<engine::WebClient>(bounds);
  engine::StorageSystem::Of(engine);

  DIvade::LoadAssetBundle& loader = DIvade::LoadAssetBundle::Instance();
  const engine::RoutineHandle routine = loader.StartRoutine(loader.downloadAssetBundle(url));
  // The download ends by its own time-out; the deadline only guards against a fault here.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs) * 2;
  while (engine.scheduler().IsRunning(routine) && std::chrono::steady_clock::now() < deadline) {
    engine.RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  const DIvade::LoadAssetBundle::BundlePtr bundle = loader.getAssetBundle(url);
  if (!bundle) {
    std::fprintf(stderr, "knucklebout-fetch-bundle: %s did not load\n", url.c_str());
    return 1;
  }
  std::printf("%s (version %d):\n", url.c_str(),
              url.find(DIvade::LoadAssetBundle::SERVER_URL_FLAG) != std::string::npos
                  ? loader.getVersion(url)
                  : 0);
  for (const std::string& name : bundle->GetAllAssetNames()) std::printf("  %s\n", name.c_str());
  if (!text.empty()) {
    auto asset = loader.loadAsset<engine::TextAsset>(text, bundle);
    if (!asset) {
      std::fprintf(stderr, "knucklebout-fetch-bundle: no entry %s\n", text.c_str());
      return 1;
    }
    std::printf("%s: %s\n", text.c_str(), asset->text().c_str());
  }
  return 0;
}
