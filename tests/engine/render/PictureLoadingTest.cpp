/*
 * Checks the path of a PNG picture from a file on disk to a texture, a sprite and the pixels of a
 * drawn frame. The fixture tests write small pictures into a temporary folder, load them through
 * the sprite library or the resources, then look at the returned objects, the captured log and, in
 * some, a frame read back from the renderer. The plain texture tests need no engine: they start
 * from colours, raw bytes or hand-made PNG data. Warnings are counted by matching text, so the
 * wording of the engine's messages is part of what these tests hold fixed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/LogLevel.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/Texture.h"
#include "engine/storage/Crc32.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Resources.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color32;
using engine::LogLevel;
using engine::Rect;
using engine::Sprite;
using engine::SpriteLibrary;
using engine::Texture;
using engine::Vec2;
using rendertest::kBlack;
using rendertest::kBlue;
using rendertest::kGreen;
using rendertest::kRed;
using rendertest::Near;

namespace fs = std::filesystem;

// Pictures and resources come from a fresh folder: assets/sprites and assets/Resources.
class PictureLoadingTest : public rendertest::RenderFixture {
 protected:
  // The base class has built the engine and temp_ exists by the time this body runs, so both can
  // be used here. The data folder is set before a test body first asks for the sprite library.
  PictureLoadingTest() { engine::Folders::SetData(engine(), temp_.path() / "assets"); }

  fs::path sprites() const { return temp_.path() / "assets" / "sprites"; }
  fs::path resources() const { return temp_.path() / "assets" / "Resources"; }

  // A picture w × h: red, with a green bottom-left pixel and a blue top-left one.
  static void WritePng(const fs::path& file, int w, int h) {
    fs::create_directories(file.parent_path());
    auto texture = Texture::Solid(kRed, w, h);
    // The corner colours show whether rows are flipped on the way through the file. In a picture
    // one pixel high both calls hit the same pixel and blue wins.
    texture->SetPixel(0, 0, kGreen);
    texture->SetPixel(0, h - 1, kBlue);
    // A failed ASSERT returns from this helper only; the calling test goes on without the file.
    ASSERT_TRUE(texture->SavePng(file));
  }
  static void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // The unnamed stream is closed at the end of the statement, so the bytes are on disk before a
    // test loads them.
    std::ofstream(file, std::ios::binary) << bytes;
  }

  testsupport::TempFolder temp_;
};

TEST_F(PictureLoadingTest, LoadsFromTheSpritesFolderOnceAtOneHundredPixelsAUnit) {
  EXPECT_EQ(SpriteLibrary::Of(engine()).Folder(), sprites());
  WritePng(sprites() / "fighters" / "toe.png", 40, 20);
  auto sprite = SpriteLibrary::Of(engine()).Load("fighters/toe");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->name, "fighters/toe");
  EXPECT_EQ(sprite->rect(), Rect(0, 0, 40, 20));
  EXPECT_EQ(sprite->pivot(), Vec2(0.5f, 0.5f));
  // 40 pixels at 100 a unit make 0.4 units, and 20 pixels make 0.2.
  EXPECT_FLOAT_EQ(sprite->size().x, 0.4f);
  EXPECT_FLOAT_EQ(sprite->size().y, 0.2f);
  // Pixel coordinates count from the bottom left, as the file's rows are read top down.
  EXPECT_EQ(sprite->texture()->GetPixel(0, 0), kGreen);
  EXPECT_EQ(sprite->texture()->GetPixel(0, 19), kBlue);
  EXPECT_EQ(sprite->texture()->GetPixel(39, 19), kRed);
  // Shared pointers compare by address: a second load must return the very same sprite, not an
  // equal one, and the texture lookup must share its texture.
  EXPECT_EQ(SpriteLibrary::Of(engine()).Load("fighters/toe"), sprite);
  EXPECT_EQ(SpriteLibrary::Of(engine()).LoadTexture("fighters/toe"), sprite->texture());
}

TEST_F(PictureLoadingTest, MissingOrBrokenPicturesWarnOnceNamingTheFile) {
  WriteBytes(sprites() / "garbage.png", "this is not a picture");
  WriteBytes(sprites() / "empty.png", "");
  WritePng(sprites() / "whole.png", 8, 8);
  std::ifstream whole(sprites() / "whole.png", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(whole)),
                          std::istreambuf_iterator<char>());
  // Half of a real picture starts as a valid PNG and then breaks off, unlike the garbage, which is
  // wrong from its first byte.
  WriteBytes(sprites() / "cut.png", bytes.substr(0, bytes.size() / 2));

  for (const char* name : {"nothing/here", "garbage", "empty", "cut"}) {
    const std::string file = (sprites() / (std::string(name) + ".png")).string();
    EXPECT_FALSE(SpriteLibrary::Of(engine()).Load(name)) << name;
    // The second load must fail as quietly as it fails again: the count below stays at one because
    // a failure is not reported twice for the same name.
    EXPECT_FALSE(SpriteLibrary::Of(engine()).Load(name)) << name;
    EXPECT_EQ(log().Count(LogLevel::Warning, file), 1) << name;
  }
  for (const char* name : {"../outside", "/etc/passwd", ""}) {
    EXPECT_FALSE(SpriteLibrary::Of(engine()).Load(name)) << name;
    // These names are turned down as names, so the warning quotes the name itself, as in
    // "'../outside' refused", and not a file path.
    EXPECT_EQ(log().Count(LogLevel::Warning, std::string("'") + name + "' refused"), 1) << name;
  }
}

TEST_F(PictureLoadingTest, AMissingPictureDrawsNothingAndTheFrameGoesOn) {
  engine::SpriteRenderer* picture = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    AddCamera(e);
    picture = &AddPicture(e, "Ghost", SolidSprite(kRed));
  });
  // Red first proves that the picture is in view, so the black seen later can only come from the
  // picture going away.
  EXPECT_TRUE(Near(At(Frame(), 0, 0), kRed));
  picture->SetPicture("ghost");
  EXPECT_EQ(picture->sprite(), nullptr);
  // With no sprite, the camera's default black background shows through.
  EXPECT_TRUE(Near(At(Frame(), 0, 0), kBlack));
  EXPECT_EQ(log().Count(LogLevel::Warning, (sprites() / "ghost.png").string()), 1);
  EXPECT_EQ(log().Count(LogLevel::Exception), 0);

  WritePng(sprites() / "real.png", 100, 100);
  picture->SetPicture("real");
  EXPECT_EQ(picture->GetPicture(), "real");
  // World (0.2, 0.2) is screen pixel (112, 188). The picture covers one unit around the centre, so
  // this point lies inside it and away from the coloured left corners.
  EXPECT_TRUE(Near(At(Frame(), 0.2f, 0.2f), kRed));
}

TEST_F(PictureLoadingTest, APictureIsDecodedWhenDrawnAndLetGoOnceTheRendererHoldsIt) {
  WritePng(sprites() / "late.png", 40, 20);
  auto sprite = SpriteLibrary::Of(engine()).Load("late");
  ASSERT_TRUE(sprite);
  const std::shared_ptr<Texture> texture = sprite->texture();
  EXPECT_EQ(texture->width(), 40);
  EXPECT_EQ(texture->height(), 20);
  // Loading has given the size, but the pixels are not decoded yet.
  EXPECT_FALSE(texture->decoded());
  auto other = Texture::LoadPng(sprites() / "late.png");
  ASSERT_TRUE(other);
  // Unlike the library, LoadPng makes a new texture object here, even for a file that is already
  // loaded.
  EXPECT_NE(other, texture);

  BuildScene([&](engine::Engine& e, engine::Scene&) {
    AddCamera(e);
    AddPicture(e, "Late", sprite);
  });
  EXPECT_TRUE(Near(At(Frame(), 0.1f, 0), kRed));
  // Drawing needed the pixels, yet they are gone again afterwards. The second frame must then draw
  // from the renderer's own copy, without leaving the texture decoded.
  EXPECT_FALSE(texture->decoded());
  EXPECT_TRUE(Near(At(Frame(), 0.1f, 0), kRed));

  // Asked for again, the pixels are decoded again, and shared with the other texture of the file.
  EXPECT_EQ(texture->GetPixel(0, 0), kGreen);
  EXPECT_TRUE(texture->decoded());
  // Equal data addresses show one buffer behind both textures, not two equal copies.
  EXPECT_EQ(other->pixels().data(), texture->pixels().data());
  // A change gives the texture pixels of its own, which it keeps.
  texture->SetPixel(1, 1, kBlue);
  EXPECT_EQ(other->GetPixel(1, 1), kRed);
  // Edited pixels cannot be had again from the file, so a release must leave them in place;
  // otherwise the blue pixel would be lost.
  texture->ReleaseDecoded();
  EXPECT_TRUE(texture->decoded());
  EXPECT_EQ(texture->GetPixel(1, 1), kBlue);
  EXPECT_EQ(texture->GetPixel(0, 19), kBlue);
  EXPECT_TRUE(Near(At(Frame(), 0.1f, 0), kRed));
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

// The renderer keeps copies of what is on screen: a picture not drawn for a while is let go,
// and drawn again from its file when it comes back.
TEST_F(PictureLoadingTest, ARendererLetsGoOfPicturesNoLongerDrawnAndTakesThemBack) {
  WritePng(sprites() / "stays.png", 100, 100);
  WritePng(sprites() / "leaves.png", 100, 100);
  engine::GameObject* leaving = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    AddCamera(e);
    // At x = -2 and x = 2 the one-unit pictures do not overlap, and both fit in the view, which is
    // 10.8 units wide.
    AddPicture(e, "Stays", SpriteLibrary::Of(engine()).Load("stays"), {-2, 0, 0});
    leaving = &AddPicture(e, "Leaves", SpriteLibrary::Of(engine()).Load("leaves"), {2, 0, 0})
                   .gameObject();
  });
  EXPECT_TRUE(Near(At(Frame(), 2, 0), kRed));
  EXPECT_EQ(render().uploadedTextures(), 2u);
  // The object is switched off, not destroyed, so its renderer still holds the sprite. The upload
  // count can then fall only because the picture is no longer drawn.
  leaving->SetActive(false);
  // The number of frames is tied to how often the renderer purges: a longer interval there needs
  // more frames here.
  RunFrames(600);  // two purges: the first finds it not drawn since the one before
  EXPECT_EQ(render().uploadedTextures(), 1u);
  EXPECT_TRUE(Near(At(Frame(), -2, 0), kRed));
  leaving->SetActive(true);
  EXPECT_TRUE(Near(At(Frame(), 2, 0), kRed));
  EXPECT_EQ(render().uploadedTextures(), 2u);
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(PictureLoadingTest, ResourcesLoadPicturesOnceTheLoadersAreRegistered) {
  WritePng(resources() / "cards" / "ace.png", 50, 100);
  // The loaders must be registered before the typed loads below, which rely on them for sprites
  // and textures.
  SpriteLibrary::RegisterResourceLoaders(engine());
  auto sprite = engine::Resources::Load<Sprite>(engine(), "cards/ace");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->name, "cards/ace");
  EXPECT_FLOAT_EQ(sprite->size().y, 1.0f);
  auto texture = engine::Resources::Load<Texture>(engine(), "cards/ace");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 50);
  // Not in the sprites folder: the library finds it among the resources.
  auto fromLibrary = SpriteLibrary::Of(engine()).Load("cards/ace");
  ASSERT_TRUE(fromLibrary);
  // The same texture object comes back by both routes, so a picture found among the resources is
  // not loaded a second time.
  EXPECT_EQ(fromLibrary->texture(), texture);

  WriteBytes(resources() / "broken.png", "nope");
  EXPECT_FALSE(engine::Resources::Load<Sprite>(engine(), "broken"));
  EXPECT_GE(log().Count(LogLevel::Warning, "broken"), 1);
}

TEST(TextureTest, MadeInCodeFromRowsTopDown) {
  engine::LogCapture log;
  // 2 × 1: the first four bytes are the left pixel.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 128};
  auto texture = Texture::FromRgba(2, 1, rgba);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetPixel(0, 0), kRed);
  EXPECT_EQ(texture->GetPixel(1, 0), Color32(0, 0, 255, 128));
  // Reading outside the picture gives transparent black; x = 2 is just past the last column.
  EXPECT_EQ(texture->GetPixel(2, 0), Color32(0, 0, 0, 0));

  const uint32_t version = texture->version();
  texture->SetPixel(1, 0, kGreen);
  // A write must change the version, which is how a holder of a copy can tell it is out of date.
  // Ids differ even between textures of equal content.
  EXPECT_NE(texture->version(), version);
  EXPECT_NE(Texture::Solid(kRed)->id(), Texture::Solid(kRed)->id());

  // Three bad inputs, with one warning each: 2 × 2 needs 16 bytes but gets 8, a side is zero, and
  // a side is one over the limit.
  EXPECT_FALSE(Texture::FromRgba(2, 2, rgba));
  EXPECT_FALSE(Texture::FromRgba(0, 1, {}));
  EXPECT_FALSE(Texture::FromRgba(Texture::kMaxSize + 1, 1, {}));
  EXPECT_EQ(log.Count(LogLevel::Warning, "refused"), 3);
}

TEST(TextureTest, SpriteRectangleIsClippedToItsTexture) {
  auto texture = Texture::Solid(kRed, 64, 32);
  auto part = Sprite::Create(texture, Rect(48, 16, 32, 32), {0, 0}, 16);
  ASSERT_TRUE(part);
  // The rectangle would run to x = 80 and y = 48 in a 64 × 32 texture, so 16 × 16 pixels remain.
  // At 16 pixels a unit that is one unit each way.
  EXPECT_EQ(part->rect(), Rect(48, 16, 16, 16));
  EXPECT_EQ(part->localRect(), Rect(0, 0, 1, 1));
  // Starting at x = 70, past the right edge, leaves nothing after clipping, so there is no sprite.
  EXPECT_FALSE(Sprite::Create(texture, Rect(70, 0, 10, 10)));
  EXPECT_FALSE(Sprite::Create(nullptr));
  // A negative pixels-per-unit value falls back to 100.
  EXPECT_FLOAT_EQ(Sprite::Create(texture, {0.5f, 0.5f}, -3)->pixelsPerUnit(), 100);
}

// A PNG signature and header claiming `width` x `height`, with nothing after it.
std::vector<uint8_t> PngHeaderClaiming(uint32_t width, uint32_t height) {
  // The eight signature bytes, then the first chunk's length, 13, and its type. PNG stores numbers
  // with the highest byte first.
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  // Shifts of 24, 16, 8 and 0 write each side highest byte first: 100000 becomes 00 01 86 A0.
  for (uint32_t side : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(side >> shift));
  bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // RGBA, 8 bits; a bad checksum
  // The signature and the header chunk take 33 bytes; zeros fill the rest.
  bytes.resize(100, 0);
  return bytes;
}

TEST(TextureTest, AHeaderClaimingAHugePictureIsRefusedBeforeDecoding) {
  engine::LogCapture log;
  testsupport::TempFolder temp;
  // 65535 x 65535 would be 16 GiB of RGBA; 16384 x 16384 is in range a side but 1 GiB in all.
  for (const auto& [w, h] : std::vector<std::pair<uint32_t, uint32_t>>{
           {65535, 65535}, {16384, 16384}, {1, 100000}, {0x80000000u, 1}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    log.Clear();
    // 1 x 100000 would need only 400,000 bytes, so it has to be refused for the length of its side
    // alone. 0x80000000 would turn negative if read as a signed 32-bit number.
    const auto bytes = PngHeaderClaiming(w, h);
    EXPECT_EQ(engine::Texture::DecodePng(bytes, "huge.png"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "its header claims"), 1);
    const fs::path file = temp.path() / "huge.png";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(engine::Texture::LoadPng(file), nullptr);
    // The log is not cleared between the two calls, so loading from a file adds its own warning to
    // the one from memory.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "its header claims"), 2);
  }
  // An empty picture is refused as what it is, not as a large one.
  for (const auto& [w, h] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {0, 8}, {8, 0}}) {
    log.Clear();
    EXPECT_EQ(engine::Texture::DecodePng(PngHeaderClaiming(w, h), "empty.png"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "a picture needs at least one a side"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "more than"), 0);
  }
  // A small claim is checked on: its header's checksum is wrong.
  log.Clear();
  EXPECT_EQ(engine::Texture::DecodePng(PngHeaderClaiming(4, 4), "small.png"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "its header claims"), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "small.png"), 1);
}

// Every chunk whole and checked, but the compressed pixels are not: that shows only once
// decoded, as a transparent picture of the header's size with one warning.
TEST(TextureTest, APngWhosePixelsDoNotDecodeShowsTransparentWithOneWarning) {
  engine::LogCapture log;
  testsupport::TempFolder temp;
  const fs::path file = temp.path() / "red.png";
  ASSERT_TRUE(Texture::Solid(kRed, 4, 4)->SavePng(file));
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  size_t at = 8;  // the first chunk, past the signature
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so the next one
  // starts 12 bytes plus the length further on. The 13-byte header chunk moves `at` from 8 to 33.
  while (std::string(bytes.begin() + long(at) + 4, bytes.begin() + long(at) + 8) != "IDAT")
    at += 12 + ((size_t{bytes[at]} << 24) | (size_t{bytes[at + 1]} << 16) |
                (size_t{bytes[at + 2]} << 8) | bytes[at + 3]);
  // The two low bytes are enough for a 4 × 4 picture, whose compressed data is far below 65536
  // bytes.
  const size_t length = (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
  for (size_t i = 0; i < length; ++i) bytes[at + 8 + i] = 0xFF;  // not a zlib stream
  // A PNG checksum covers the type and the data but not the length field, hence the start at `at +
  // 4` and the 4 extra bytes. Without a new checksum the damage would be found before any
  // decoding.
  const uint32_t crc = engine::Crc32({bytes.data() + at + 4, length + 4});
  for (int i = 0; i < 4; ++i) bytes[at + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));

  auto texture = Texture::DecodePng(bytes, "damaged.png");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 4);
  // No warning yet: the chunks pass their checks, and the pixels are first asked for on the next
  // line.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_EQ(texture->GetPixel(2, 2), Color32(0, 0, 0, 0));
  EXPECT_EQ(texture->pixels().size(), 4u * 4 * 4);
  texture->ReleaseDecoded();
  EXPECT_EQ(texture->GetPixel(0, 0), Color32(0, 0, 0, 0));
  EXPECT_EQ(Texture::DecodePng(bytes, "damaged.png")->GetPixel(3, 3), Color32(0, 0, 0, 0));
  // The log was never cleared, so this one warning covers the first decode, the read after the
  // release and a second texture made from the same bytes.
  EXPECT_EQ(log.Count(LogLevel::Warning, "cannot decode the picture damaged.png"), 1);
}

}  // namespace
