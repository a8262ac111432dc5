#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "engine/core/LogCapture.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Text;
using engine::TextAnchor;
using engine::UiBuilder;
using engine::UiVertex;

class TextTest : public uitest::UiFixture {
 protected:
  TextTest() : canvas_(&UiBuilder::CreateCanvas(engine())) {}

  Text& Label(std::string text, engine::Vec2 size = {600, 400}, int fontSize = 40) {
    Text& label = UiBuilder::CreateText(canvas_->transform(), "Label", std::move(text), {0, 0},
                                        size, fontSize, TextAnchor::UpperLeft);
    label.color = engine::Color::White();
    return label;
  }

  // Quad i's corners: bottom left, top left, top right, bottom right.
  static const UiVertex& Corner(const Text& t, int quad, int corner) {
    return t.mesh().vertices()[static_cast<size_t>(quad * 4 + corner)];
  }
  static float QuadHeight(const Text& t, int quad) {
    return Corner(t, quad, 1).position.y - Corner(t, quad, 0).position.y;
  }
  static float QuadWidth(const Text& t, int quad) {
    return Corner(t, quad, 3).position.x - Corner(t, quad, 0).position.x;
  }
  // Lines of text, told apart by the tops of their quads (one letter shape per test text).
  static int Rows(const Text& t) {
    std::set<int> tops;
    for (int q = 0; q < t.glyphCount(); ++q)
      tops.insert(static_cast<int>(std::lround(Corner(t, q, 1).position.y)));
    return static_cast<int>(tops.size());
  }

  engine::Canvas* canvas_;
};

TEST_F(TextTest, RichTextTagsAreNotDrawnAndBrokenOnesAre) {
  struct Case {
    const char* text;
    bool richText;
    int glyphs;
  };
  const Case cases[] = {
      {"Hi", true, 2},
      {"<b>Hi</b>", true, 2},
      {"<i>a</i><b>b</b>", true, 2},
      {"<color=#FF0000>A</color>B", true, 2},
      {"<color=#FF000080>A</color>", true, 1},
      {"<color=red>A</color>", true, 1},
      {"<size=80>A</size>", true, 1},
      {"<b><i>x</b></i>", true, 1},
      {"<b>left open", true, 8},               // a tag left open runs to the end
      {"a b", true, 2},                        // a space has no quad
      {"<unknown>x", true, 10},                // not a tag we know: shown
      {"</b>x", true, 5},                      // closes nothing: shown
      {"<color=#GG0000>x</color>", true, 24},  // malformed colour, then a stray closing tag
      {"<size=0>x</size>", true, 16},
      {"a<b", true, 3},  // no closing bracket
      {"<b>Hi</b>", false, 9},
      {"h\xC3\xA9\xE2\x82\xAC", true, 3},  // two-byte and three-byte characters
      // Not UTF-8 (an overlong '/', a surrogate, a lead past U+10FFFF): a replacement a fault.
      {"a\xC0\xAF", true, 3},
      {"\xED\xA0\x80", true, 3},
      {"\xF5\x80\x80\x80", true, 4},
  };
  Text& label = Label("");
  for (const Case& c : cases) {
    label.text = c.text;
    label.richText = c.richText;
    label.UpdateMesh();
    EXPECT_EQ(label.glyphCount(), c.glyphs) << c.text;
    EXPECT_EQ(label.mesh().vertexCount(), c.glyphs * 4) << c.text;
  }
}

TEST_F(TextTest, TagsColourSizeSlantAndEmbolden) {
  Text& label = Label("<color=#FF000080>A</color>A");
  label.UpdateMesh();
  ASSERT_EQ(label.glyphCount(), 2);
  EXPECT_EQ(Corner(label, 0, 0).color, engine::Color32(255, 0, 0, 128));
  EXPECT_EQ(Corner(label, 1, 0).color, engine::Color32(255, 255, 255, 255));

  label.text = "<size=80>A</size>A";
  label.UpdateMesh();
  EXPECT_NEAR(QuadHeight(label, 0), 2 * QuadHeight(label, 1), 2.0f);

  label.text = "<i>I</i>I";
  label.UpdateMesh();
  // The slanted one leans right: its top corners sit right of its bottom ones.
  EXPECT_GT(Corner(label, 0, 1).position.x - Corner(label, 0, 0).position.x, 4.0f);
  EXPECT_FLOAT_EQ(Corner(label, 1, 1).position.x, Corner(label, 1, 0).position.x);

  label.text = "<b>l</b>l";
  label.UpdateMesh();
  EXPECT_GT(QuadWidth(label, 0), QuadWidth(label, 1));
}

TEST_F(TextTest, LinesBreakAtLineBreaksAndWrapAtSpacesOrInsideLongWords) {
  Text& label = Label("aaaa aaaa aaaa", {150, 600});
  label.UpdateMesh();
  EXPECT_EQ(Rows(label), 3);

  label.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  label.UpdateMesh();
  EXPECT_EQ(Rows(label), 1);

  label.text = "aaaa\naaaa";
  label.UpdateMesh();
  EXPECT_EQ(Rows(label), 2);

  label.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  label.text = "aaaaaaaaaaaaaaaaaaaa";  // one word, far wider than the label
  label.UpdateMesh();
  EXPECT_GE(Rows(label), 3);
  EXPECT_EQ(label.glyphCount(), 20);
  for (int q = 0; q < label.glyphCount(); ++q)
    EXPECT_LE(Corner(label, q, 3).position.x, label.rectTransform().rect().xMax() + 0.5f);
}

TEST_F(TextTest, TruncationDropsLinesThatDoNotFit) {
  Text& label = Label("aa\nbb\ncc", {300, 60});  // room for one line of 40
  label.UpdateMesh();
  EXPECT_EQ(label.glyphCount(), 2);
  label.verticalOverflow = engine::VerticalWrapMode::Overflow;
  label.UpdateMesh();
  EXPECT_EQ(label.glyphCount(), 6);
}

TEST_F(TextTest, AlignmentPlacesTheTextInItsRectangle) {
  struct Case {
    TextAnchor anchor;
    int horizontal;  // -1 left, 0 centre, 1 right
    int vertical;    // 1 top, 0 middle, -1 bottom
  };
  const Case cases[] = {{TextAnchor::UpperLeft, -1, 1},  {TextAnchor::MiddleCenter, 0, 0},
                        {TextAnchor::LowerRight, 1, -1}, {TextAnchor::UpperCenter, 0, 1},
                        {TextAnchor::MiddleLeft, -1, 0}, {TextAnchor::LowerLeft, -1, -1}};
  Text& label = Label("Wide", {600, 400}, 40);
  const engine::Rect r = label.rectTransform().rect();
  for (const Case& c : cases) {
    label.alignment = c.anchor;
    label.UpdateMesh();
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const UiVertex& v : label.mesh().vertices()) {
      x0 = std::min(x0, v.position.x);
      x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y);
      y1 = std::max(y1, v.position.y);
    }
    const int a = static_cast<int>(c.anchor);
    // Horizontally the glyphs' edges meet the rectangle's (side bearings aside); vertically the
    // line box (ascent to descent) is placed, so the letters sit a little in.
    const float xOff = c.horizontal < 0   ? x0 - r.xMin()
                       : c.horizontal > 0 ? x1 - r.xMax()
                                          : (x0 + x1) / 2 - r.center().x;
    const float yOff = c.vertical > 0   ? y1 - r.yMax()
                       : c.vertical < 0 ? y0 - r.yMin()
                                        : (y0 + y1) / 2 - r.center().y;
    EXPECT_NEAR(xOff, 0, 6) << a;
    EXPECT_NEAR(yOff, 0, 14) << a;
  }
}

TEST_F(TextTest, ALabelIsRebuiltOnlyWhenSomethingItIsBuiltFromChanges) {
  Text& label = Label("Score 0");
  RunFrames(3);
  EXPECT_EQ(label.rebuildCount(), 1);
  label.text = "Score 0";  // the same text
  RunFrames(1);
  EXPECT_EQ(label.rebuildCount(), 1);
  label.text = "Score 1";
  RunFrames(2);
  EXPECT_EQ(label.rebuildCount(), 2);
  label.rectTransform().sizeDelta = {500, 400};
  RunFrames(1);
  EXPECT_EQ(label.rebuildCount(), 3);
  engine().screen().width = 540;  // the canvas scale changes: glyphs at the new size
  engine().screen().height = 960;
  RunFrames(1);
  EXPECT_EQ(label.rebuildCount(), 4);
}

TEST_F(TextTest, AnUnknownFontFallsBackToTheDefaultWithOneWarning) {
  Text& label = Label("Hi");
  label.font = "NoSuchFont";
  RunFrames(2);
  EXPECT_EQ(label.glyphCount(), 2);
  ASSERT_NE(label.resolvedFont(), nullptr);
  EXPECT_EQ(label.resolvedFont()->name(), engine::FontLibrary::kDefaultFont);
  Text& other = Label("Yo");
  other.font = "NoSuchFont";
  RunFrames(1);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning, "NoSuchFont"), 1);
}

TEST_F(TextTest, PreferredSizeGrowsWithTheTextAndWrapping) {
  Text& label = Label("Hi", {150, 600});
  const float shortWidth = label.preferredWidth();
  label.text = "Hi there";
  EXPECT_GT(label.preferredWidth(), shortWidth * 2);
  const float oneLine = label.preferredHeight();
  label.text = "Hi there, a longer line";
  EXPECT_GT(label.preferredHeight(), oneLine * 1.5f);
}

// Kerning is remembered per pair and size: asking at one size in between must not change the
// answers at another, and each size answers as a font never asked before does.
TEST_F(TextTest, KerningIsRememberedPerPairAndSize) {
  const std::filesystem::path file = engine::FontLibrary::Of(engine()).folder() /
                                     (std::string(engine::FontLibrary::kDefaultFont) + ".ttf");
  const auto shared = engine::Font::Load(file, "shared");
  ASSERT_NE(shared, nullptr);
  // ASCII pairs and pairs beyond it (kept apart inside the font).
  const std::pair<char32_t, char32_t> pairs[] = {{'A', 'V'},   {'T', 'o'},   {'L', 'T'},
                                                 {'a', 'b'},   {0xC0, 'V'},  {'T', 0xF6},
                                                 {0x176, 'A'}, {'A', 0x1EF2}};
  const int sizes[] = {20, 64, 20, 64};
  bool differs = false;
  for (int size : sizes) {
    const auto fresh = engine::Font::Load(file, "fresh");
    ASSERT_NE(fresh, nullptr);
    for (const auto& [a, b] : pairs) {
      const int expected = fresh->Kerning(a, b, size, false);
      EXPECT_EQ(shared->Kerning(a, b, size, false), expected)
          << size << " U+" << std::hex << uint32_t(a) << " U+" << uint32_t(b);
      EXPECT_EQ(shared->Kerning(a, b, size, false), expected) << "asked again";
      if (size == 64 && expected != shared->Kerning(a, b, 20, false)) differs = true;
    }
  }
  EXPECT_TRUE(differs) << "no pair kerns differently at the two sizes: the test shows nothing";
}

}  // namespace
