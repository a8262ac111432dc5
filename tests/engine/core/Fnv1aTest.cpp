#include "engine/core/Fnv1a.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The published FNV-1a 64-bit test vectors: the cache's file names and the match fingerprints
// depend on these exact values.
TEST(Fnv1aTest, PublishedVectors) {
  const struct {
    std::string_view text;
    uint64_t hash;
  } cases[] = {
      {"", 0xCBF29CE484222325ull}, {"a", 0xAF63DC4C8601EC8Cull}, {"foobar", 0x85944171F73967E8ull}};
  for (const auto& c : cases) EXPECT_EQ(Fnv1a::Of(c.text), c.hash) << c.text;
}

TEST(Fnv1aTest, WordsGoLowestByteFirstAndAHashContinues) {
  Fnv1a words;
  words.AddLittleEndian(0x0807060504030201ull);
  Fnv1a bytes;
  for (uint8_t b = 1; b <= 8; ++b) bytes.AddByte(b);
  EXPECT_EQ(words.value(), bytes.value());

  Fnv1a first;
  first.AddText("foo");
  Fnv1a rest(first.value());
  rest.AddText("bar");
  EXPECT_EQ(rest.value(), Fnv1a::Of("foobar"));
}

}  // namespace
}  // namespace engine
