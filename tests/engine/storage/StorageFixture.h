#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Resources.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/TempFolder.h"

namespace storagetest {

// A headless engine whose every storage folder is a fresh temporary folder: nothing a test does
// reaches the checkout or the user's home.
class StorageFixture : public testsupport::HeadlessFixture {
 protected:
  StorageFixture() {
    engine::Folders::SetData(engine(), temp_.path() / "assets");
    engine::Folders::SetPersistentData(engine(), temp_.path() / "data");
    engine::Folders::SetApplicationData(engine(), temp_.path() / "appdata");
    engine::Folders::SetDocuments(engine(), temp_.path() / "documents");
  }
  ~StorageFixture() override {
    engine_.reset();  // saves the preferences while their folder is still there
  }

  const std::filesystem::path& temp() const { return temp_.path(); }
  std::filesystem::path resources() const { return temp_.path() / "assets" / "Resources"; }

  static void WriteFile(const std::filesystem::path& path, std::string_view contents) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  testsupport::TempFolder temp_;
};

// Stands in for the drawing service's picture type: "decodes" bytes that start with "PIC".
struct Picture : engine::Asset {
  std::string pixels;
  bool released = false;
};

inline engine::AssetLoader PictureLoader() {
  return {{"picture"},
          {".pic"},
          [](std::span<const uint8_t> bytes, const std::string&) -> std::shared_ptr<engine::Asset> {
            std::string text(bytes.begin(), bytes.end());
            if (text.rfind("PIC", 0) != 0) return nullptr;
            auto picture = std::make_shared<Picture>();
            picture->pixels = text.substr(3);
            return picture;
          },
          [](engine::Asset& asset) {
            auto& picture = static_cast<Picture&>(asset);
            picture.pixels.clear();
            picture.released = true;
          }};
}

}  // namespace storagetest
