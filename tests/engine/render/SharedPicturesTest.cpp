#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color32;
using engine::Texture;

// Engines on other threads read the same files: each texture decodes when asked, lets its pixels
// go, and decodes again, while the other thread does the same with the pixels they share.
TEST(SharedPicturesTest, TexturesOfOneFileOnTwoThreadsDecodeAndLetGoSafely) {
  testsupport::TempFolder temp;
  const auto file = temp.path() / "shared.png";
  auto made = Texture::Solid(Color32(10, 20, 30, 255), 64, 32);
  made->SetPixel(5, 7, Color32(200, 100, 50, 255));
  ASSERT_TRUE(made->SavePng(file));

  std::atomic<int> wrong{0};
  auto reader = [&] {
    for (int i = 0; i < 200; ++i) {
      std::shared_ptr<Texture> texture = Texture::LoadPng(file);
      if (!texture || texture->GetPixel(5, 7) != Color32(200, 100, 50, 255) ||
          texture->GetPixel(0, 0) != Color32(10, 20, 30, 255))
        ++wrong;
      texture->ReleaseDecoded();
      if (texture->GetPixel(63, 31) != Color32(10, 20, 30, 255)) ++wrong;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) threads.emplace_back(reader);
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
