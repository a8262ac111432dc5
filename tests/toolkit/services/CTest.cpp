/*
 * Checks C's helpers for text formats, index arithmetic, parsing, UTF-8, scene objects and timed
 * routines. The plain tests call pure functions; those on the fixture also use its engine and its
 * captured log, because for bad input the warning is as much a part of the result as the fallback
 * value. Where one test provokes warnings in several steps, it either clears the log between them
 * or reads the messages by their order. Routines start on a Runner and advance as the fixture runs
 * frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/PersistentCall.h"
#include "tests/support/HeadlessFixture.h"
#include "toolkit/services/C.h"
#include "toolkit/services/CDebug.h"

namespace {

using DIvade::C;
using engine::LogLevel;
using engine::Vec3;

// Binds the log channels first, so the lines a test reads are its own.
class CTest : public testsupport::HeadlessFixture {
 protected:
  CTest() {
    DIvade::CDebug::Core();
    log_.Clear();
  }
  // Holds the warnings alone, in the order logged, which the tests rely on when they index the
  // result. Errors have to be read from log() directly.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    for (const auto& line : log().Lines(LogLevel::Warning)) texts.push_back(line.message);
    return texts;
  }
};

// Empty on purpose: StartRoutine is called on a component, so the routine tests need one to carry
// their routines.
class Runner : public engine::Component {};

// The suffix goes by the whole number, not by its last digit, so 21 gives 21th just as 11 gives
// 11th. Zero and negative numbers take th as well.
TEST(CFormatTest, OrdinalsTakeStNdRdOnlyForOneTwoThree) {
  const std::pair<int, const char*> cases[] = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"}, {11, "11th"}, {12, "12th"},
      {21, "21th"}, {22, "22th"}, {23, "23th"}, {0, "0th"}, {-1, "-1th"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(C::GetOrdinalNumber(value), text) << value;
}

// The unit is chosen before the cut: 999999 is still below a million, so it is 999.999 thousands
// and becomes 999K, not 1M. A negative amount is below a thousand whatever its size and gets no
// unit.
TEST(CFormatTest, MoneyTruncatesToItsLargestUnit) {
  const std::pair<double, const char*> cases[] = {
      {1000, "1K"}, {1500, "1K"},           {999999, "999K"},   {2750000, "2M"},
      {1e9, "1B"},  {12345678901.0, "12B"}, {999.99, "999.99"}, {12.5, "12.5"},
      {0, "0"},     {-1500, "-1500"}};
  for (const auto& [money, text] : cases) EXPECT_EQ(C::GetMoneyFormat(money), text) << money;
  // However large, still whole billions: 1e300 is 1 followed by 291 zeros of them.
  EXPECT_EQ(C::GetMoneyFormat(1e300).substr(0, 4), "1000");
  // That is 292 digits and the unit letter. Only the first four digits are compared above, since a
  // double holds 1e300 only approximately.
  EXPECT_EQ(C::GetMoneyFormat(1e300).size(), 293u);
  EXPECT_EQ(C::GetMoneyFormat(1e300).back(), 'B');
  EXPECT_EQ(C::GetMoneyFormat(std::numeric_limits<double>::infinity()), "InfinityB");
}

// Below a thousand: the general text of a double with 15 significant digits.
TEST(CFormatTest, MoneyBelowAThousandIsTheGeneralTextWithFifteenDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  // Most of the large values are negative because only those reach the general format; positive
  // ones would get a unit. The switch to an exponent shows at both ends: 0.0001 is plain and
  // 0.00001 is not, fifteen nines are plain and -1e15 is not. The sum 0.1 + 0.2 differs from 0.3
  // only beyond the fifteenth digit, and negative zero loses its sign.
  const std::pair<double, const char*> cases[] = {
      {-1000000, "-1000000"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {-0.000012345, "-1.2345E-05"},
      {-1e15, "-1E+15"},
      {-999999999999999, "-999999999999999"},
      {-9999999999999999, "-1E+16"},  // rounds up to 16 digits' worth
      {-1.5e300, "-1.5E+300"},
      {1e-300, "1E-300"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123.456, "123.456"},
      {-0.5, "-0.5"},
      {100, "100"},
      {-0.0, "0"},
      {std::nan(""), "NaN"},
      {-inf, "-Infinity"},
  };
  for (const auto& [money, text] : cases) EXPECT_EQ(C::GetMoneyFormat(money), text) << money;
}

// The two alphas differ and neither shows. A channel below 16 keeps its leading zero, so 10
// becomes 0A.
TEST(CFormatTest, ColourHexLeavesAlphaOutAndTimeStampIsFourteenDigits) {
  EXPECT_EQ(C::ColorToHex({255, 128, 0, 7}), "#FF8000");
  EXPECT_EQ(C::ColorToHex({0, 10, 171, 255}), "#000AAB");
  const std::string stamp = C::GetTimeStamp();
  // Asserted rather than expected, because the substr and stoi below need the digits to be there.
  ASSERT_EQ(stamp.size(), 14u);
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
  EXPECT_GE(std::stoi(stamp.substr(0, 4)), 2024);
}

TEST(CNumbersTest, IndicesAndRanges) {
  struct Cyclic {
    int length, current, next;
  };
  // An index without a successor in range starts over at 0, whether it is the last one (4 of 5),
  // past the end (9) or negative (-3). Length 0 must give 0 too, where a plain (current + 1) %
  // length would divide by zero.
  for (const Cyclic& c : {Cyclic{5, 4, 0}, Cyclic{5, -3, 0}, Cyclic{0, 0, 0}, Cyclic{5, 0, 1},
                          Cyclic{5, 3, 4}, Cyclic{5, 9, 0}})
    EXPECT_EQ(C::GetNextCyclicIndex(c.length, c.current), c.next) << c.length << "," << c.current;

  struct Index {
    int limit, index;
    bool inside;
  };
  // The limit itself is outside, and a limit of zero or less leaves no valid index at all.
  for (const Index& c : {Index{0, 0, false}, Index{3, 2, true}, Index{3, 3, false},
                         Index{3, -1, false}, Index{-2, 0, false}, Index{1, 0, true}})
    EXPECT_EQ(C::IsIndex(c.limit, c.index), c.inside) << c.limit << "," << c.index;

  // The value is min + t * (max - min): 2 + 0.5 * 2 = 3 here, and 2 - 1 * 2 = 0 for the negative t
  // below.
  EXPECT_FLOAT_EQ(C::GetRangeValue(0.5f, 2, 4), 3);
  EXPECT_FLOAT_EQ(C::GetRangeValue(1.5f, engine::Vec2{0, 10}), 15);  // not clamped
  EXPECT_FLOAT_EQ(C::GetRangeValue(-1, engine::Vec2{2, 4}), 0);
  // Against the international mile, 1760 yards of exactly 1609.344 m.
  EXPECT_FLOAT_EQ(1760 * C::YardInMeter, 1609.344f);
  // The two constants must be inverses of each other; the tolerance allows for a few steps of
  // float rounding near 1760.
  EXPECT_NEAR(1609.344f * C::MeterInYard, 1760, 1e-3f);
}

// The segments are 1 and 2 long, so index 0 gives 3 and index 1 gives 2. From the last point, from
// an index past the end and in an empty list there is no segment left, and the result is 0.
TEST(CNumbersTest, DistanceRunsFromTheIndexToTheLastPoint) {
  const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}};
  EXPECT_FLOAT_EQ(C::GetDistance(points, 0), 3);
  EXPECT_FLOAT_EQ(C::GetDistance(points, 1), 2);
  EXPECT_FLOAT_EQ(C::GetDistance(points, 2), 0);
  EXPECT_FLOAT_EQ(C::GetDistance(points, 7), 0);
  EXPECT_FLOAT_EQ(C::GetDistance({}, 0), 0);
}

// One bad character discards the digits before it, and the fallback has three elements whatever
// the length of the text. A minus sign counts as a bad character, since each character stands for
// a digit of its own.
TEST_F(CTest, IntArrayTakesOneDigitPerCharacterOrWarnsWithThreeZeros) {
  EXPECT_EQ(C::GetIntArray("305"), (std::vector<int>{3, 0, 5}));
  EXPECT_TRUE(Warnings().empty());

  EXPECT_EQ(C::GetIntArray("12a"), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(C::GetIntArray(""), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(C::GetIntArray("-1"), (std::vector<int>{0, 0, 0}));
  const auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0].rfind("Value Exception ", 0), 0u) << warnings[0];
  EXPECT_NE(warnings[0].find("'a'"), std::string::npos) << warnings[0];
  EXPECT_EQ(warnings[1], "Value is Null or Empty ");
}

TEST_F(CTest, FloatValuesSplitAtTheSeparatorWithAPointDecimal) {
  EXPECT_EQ(C::GetFloatValues("1.5;-2; 3e2", ';'), (std::vector<float>{1.5f, -2, 300}));
  EXPECT_EQ(C::GetFloatValues("7", ','), (std::vector<float>{7}));
  EXPECT_TRUE(Warnings().empty());

  // One bad piece voids the whole list; the numbers before it are not returned. Nothing between
  // two separators is a bad piece, quoted as '', while an empty text has a warning of its own.
  EXPECT_EQ(C::GetFloatValues("1,x", ','), std::nullopt);
  EXPECT_EQ(C::GetFloatValues("1,,2", ','), std::nullopt);
  EXPECT_EQ(C::GetFloatValues("", ','), std::nullopt);
  const auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], "Value Exception 'x' is not a number");
  EXPECT_EQ(warnings[1], "Value Exception '' is not a number");
  EXPECT_EQ(warnings[2], "Value is Null or Empty ");
}

// Each piece as the invariant culture reads a float with the styles Float and AllowThousands.
TEST_F(CTest, FloatPiecesReadAsTheInvariantCultureReadsThem) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<const char*, float> numbers[] = {
      {"1,5", 15},  // ',' groups digits; it is no decimal point
      {"1,234,567.5", 1234567.5f},
      {"1,,2", 12},
      {"12,", 12},
      {"0,5", 5},
      {" \t+3.25\n", 3.25f},
      {"-.5", -0.5f},
      {"5.", 5},
      {"1e3", 1000},
      {"1E+3", 1000},
      {"2.5e-2", 0.025f},
      {"1,000e-3", 1},
      {"007", 7},
      {"-0", -0.0f},
      {"1e-50", 0},  // below the float range: zero
      {"340282346638528859811704183484516925440", 3.4028235e38f},
      {"Infinity", inf},
      {" -Infinity ", -inf},
  };
  // The texts hold no ';', so each is a single piece and its commas reach the number parser
  // instead of splitting it.
  for (const auto& [text, value] : numbers) {
    const auto read = C::GetFloatValues(text, ';');
    ASSERT_TRUE(read) << text;
    ASSERT_EQ(read->size(), 1u) << text;
    EXPECT_EQ((*read)[0], value) << text;
    // Equality alone cannot tell -0 from 0.
    EXPECT_EQ(std::signbit((*read)[0]), std::signbit(value)) << text;
  }
  // Kept out of the table because NaN compares unequal to itself.
  const auto nan = C::GetFloatValues("NaN", ';');
  ASSERT_TRUE(nan);
  EXPECT_TRUE(std::isnan((*nan)[0]));
  EXPECT_TRUE(Warnings().empty());

  // The special names count only in the exact spellings Infinity, -Infinity and NaN. Too large a
  // number is refused, whereas one too small, such as 1e-50 above, is read as zero.
  const char* notNumbers[] = {"inf",       "-inf",      "nan",  "NAN", "infinity", "+Infinity",
                              "Infinity1",
                              ",5",     // a group separator needs a digit before it
                              "1.5,0",  // none after the point
                              "1.2.3",     "--1",       "+-1",  "- 1", "1-",       "(1)",
                              "1e",        "1e+",       "e5",   ".",   "+",        "0x10",
                              "1 2",       "1_000",     "1e39",  // beyond the float range
                              "-1e39",     "1e99999999"};
  for (const char* text : notNumbers) {
    // Cleared for each text, so that exactly one warning can be asked of every one.
    log_.Clear();
    EXPECT_EQ(C::GetFloatValues(text, ';'), std::nullopt) << text;
    ASSERT_EQ(Warnings().size(), 1u) << text;
    EXPECT_EQ(Warnings()[0].rfind("Value Exception '" + std::string(text) + "' is ", 0), 0u)
        << Warnings()[0];
  }
  // Separator and group separator apart: "1,5;2" is 15 then 2.
  EXPECT_EQ(C::GetFloatValues("1,5;2", ';'), (std::vector<float>{15, 2}));
}

TEST_F(CTest, Vector3NeedsThreeNumbersElseItIsOne) {
  EXPECT_EQ(C::GetVector3("1,2,3,4", ','), (Vec3{1, 2, 3}));
  EXPECT_TRUE(Warnings().empty());
  // Two numbers parse well and are merely too few, so only the fallback warns. A fourth number, as
  // in the first call, is ignored without a warning.
  EXPECT_EQ(C::GetVector3("1,2", ','), Vec3::One());
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Get Vector3 is one"});
  log_.Clear();
  EXPECT_EQ(C::GetVector3("1,b,3", ','), Vec3::One());
  ASSERT_EQ(Warnings().size(), 2u);  // the parse, then the fallback
  EXPECT_EQ(Warnings()[1], "Get Vector3 is one");
}

TEST_F(CTest, Utf8RoundTripsAndReplacesMalformedBytes) {
  // Holds sequences of one, two and three bytes.
  const std::string text = "h\xC3\xA9llo \xE2\x82\xAC";
  const auto bytes = C::GetUtf8Bytes(text);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(C::GetUtf8String(*bytes), text);
  // Each maximal invalid prefix becomes one U+FFFD ("?" below), as a UTF-8 decoder does.
  const struct {
    std::vector<uint8_t> bytes;
    std::string cleaned;
  } cases[] = {
      {{'a', 0xFF, 'b', 0xE2, 0x82}, "a?b?"},          // a stray byte, a cut-off sequence
      {{0xED, 0xA0, 0x80}, "???"},                     // a surrogate (U+D800)
      {{0xED, 0x9F, 0xBF}, "\xED\x9F\xBF"},            // U+D7FF, just below them
      {{0xE0, 0x80, 0xAF}, "???"},                     // an overlong form
      {{0xC0, 0xAF}, "??"},                            // another
      {{0xF4, 0x90, 0x80, 0x80}, "????"},              // past U+10FFFF
      {{0xF0, 0x9F, 0x98, 0x80}, "\xF0\x9F\x98\x80"},  // U+1F600 stays
  };
  // Every '?' in the table is expanded to the three bytes of U+FFFD, so no case can expect a real
  // question mark. In ED A0 80 the second byte may not follow ED, so ED is replaced alone and the
  // two bytes left over are replaced one by one.
  for (const auto& c : cases) {
    std::string expected;
    for (char ch : c.cleaned)
      expected += ch == '?' ? std::string("\xEF\xBF\xBD") : std::string(1, ch);
    EXPECT_EQ(C::GetUtf8String(c.bytes), expected) << c.cleaned;
  }
  // Replacing bytes is silent; only the null pointers below log, one error each.
  EXPECT_TRUE(log().Lines().empty());

  EXPECT_EQ(C::GetUtf8String(static_cast<const std::vector<uint8_t>*>(nullptr)), std::nullopt);
  EXPECT_EQ(C::GetUtf8Bytes(static_cast<const std::string*>(nullptr)), std::nullopt);
  ASSERT_EQ(log().Lines(LogLevel::Error).size(), 2u);
  EXPECT_EQ(log().Lines(LogLevel::Error)[0].message.rfind(
                " Exception while encoding byte[] to string ", 0),
            0u);
  EXPECT_EQ(log().Lines(LogLevel::Error)[1].message.rfind(
                " Exception while encoding string to byte[] ", 0),
            0u);
}

TEST_F(CTest, ToggleSkipsMissingObjectsWithTheirWarnings) {
  engine::GameObject& a = engine().CreateObject("A");
  engine::GameObject& b = engine().CreateObject("B");
  // The first object is switched on and the second off.
  C::ToggleObjects(&a, &b);
  EXPECT_TRUE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
  C::ToggleObjects(nullptr, nullptr);
  // The null entry costs a warning and no more: b, off since the first call, is on again
  // afterwards.
  C::ToggleObjects(true, {&b, nullptr, &a});
  C::ToggleObjects(false, nullptr);
  EXPECT_TRUE(b.activeSelf());
  EXPECT_EQ(Warnings(),
            (std::vector<std::string>{" Activeobj is null while toggle Object State. ",
                                      " DeActiveobj is null while toggle Object State. ",
                                      " GameObject is null while toggle Object into  True",
                                      " Gameobj Array is null while toggleObjects into  False"}));
}

TEST_F(CTest, ArrangeChildsStacksOnlyTheDrawnChildren) {
  auto sprite = engine::Sprite::Create(engine::Texture::Solid({255, 255, 255}, 2, 3), {0.5f, 0.5f},
                                       2);  // 1.5 units tall
  engine::GameObject& parent = engine().CreateObject("Stack");
  std::vector<engine::GameObject*> children;
  for (const std::string name : {"drawn1", "plain", "sparks", "drawn2"}) {
    engine::GameObject& child = engine().CreateObject(name, parent.transform());
    // Start values away from the defaults make the reset visible. The scale also has to be reset
    // before measuring: at scale 2 a sprite would be 3 units tall and the second would not land at
    // 1.5.
    child.transform().SetLocalPosition({5, 5, 5});
    child.transform().SetLocalScale({2, 2, 2});
    if (name.starts_with("drawn")) child.AddComponent<engine::SpriteRenderer>().SetSprite(sprite);
    // A renderer with a height of its own, but no shape: it must not stack.
    if (name == "sparks") child.AddComponent<engine::ParticleSystem>().Emit(3);
    children.push_back(&child);
  }
  const Vec3 total = C::ArrangeChilds(parent.transform());
  EXPECT_EQ(children[0]->transform().localPosition(), Vec3::Zero());
  for (engine::GameObject* unstacked : {children[1], children[2]}) {
    EXPECT_EQ(unstacked->transform().localPosition(), Vec3::Zero()) << unstacked->name;
    EXPECT_EQ(unstacked->transform().localScale(), Vec3::One()) << unstacked->name;
  }
  EXPECT_EQ(children[3]->transform().localPosition(), (Vec3{0, 1.5f, 0}));
  // Two drawn children of 1.5 units each; the other two add nothing.
  EXPECT_EQ(total, (Vec3{0, 3, 0}));
}

TEST_F(CTest, PrimitiveMarkersStandAtTheirPointsWithTheColliderOff) {
  const std::vector<Vec3> points = {{1, 2, 0}, {-3, 0, 1}};
  C::CreatePimitive(points);
  // The markers are looked up in the scene by tag, then other untagged objects are dropped by name
  // so that the count is of markers alone. Comparing by index expects them in the order of the
  // points.
  std::vector<engine::GameObject*> markers = engine().FindGameObjectsWithTag("Untagged");
  std::erase_if(markers, [](engine::GameObject* o) { return o->name != "Sphere"; });
  ASSERT_EQ(markers.size(), 2u);
  for (size_t i = 0; i < markers.size(); ++i) {
    EXPECT_EQ(markers[i]->transform().position(), points[i]);
    EXPECT_EQ(markers[i]->transform().localScale(), (Vec3{0.2f, 0.2f, 0.2f}));
    auto* collider = markers[i]->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(collider);
    EXPECT_FALSE(collider->enabled());
    EXPECT_TRUE(markers[i]->GetComponent<engine::SpriteRenderer>());
  }
  EXPECT_EQ(C::CreatePimitive({0, 0, 0}, DIvade::PrimitiveType::Cube, 1).name, "Cube");
}

TEST_F(CTest, RemoveOnClickListenersKeepsTheCallsBoundByName) {
  engine::GameObject& object = engine().CreateObject("Button");
  auto& button = object.AddComponent<engine::Button>();
  int clicks = 0;
  button.onClick.Add(&clicks, [&clicks] { ++clicks; });
  button.onClickCalls.push_back(engine::PersistentCall::To(button, "Nothing"));
  // The null entry is there to be passed over.
  std::vector<engine::Button*> buttons = {&button, nullptr};
  C::RemoveOnClickListeners(buttons);
  button.onClick.Raise();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button.onClickCalls.size(), 1u);
}

TEST_F(CTest, LerpObjSnapsWhenCloseAndOtherwiseArrivesAtTheSpeed) {
  auto& runner = engine().CreateObject("Runner").AddComponent<Runner>();
  engine::GameObject& near = engine().CreateObject("Near");
  // Only 0.005 from the target, near enough to snap.
  near.transform().SetPosition({0.995f, 0, 0});
  runner.StartRoutine(C::LerpObj(&near, {1, 0, 0}, 1));
  EXPECT_EQ(near.transform().position(), (Vec3{1, 0, 0}));  // on the first step, no frame run

  engine::GameObject& far = engine().CreateObject("Far");
  runner.StartRoutine(C::LerpObj(&far, {2, 0, 0}, 4));  // half a second
  RunSeconds(0.25f);
  // The speed is in units per second, so a quarter of a second covers 1 of the 2 units. A frame of
  // 1/60 s moves about 0.067, so the tolerance allows one frame more or less but not two.
  EXPECT_NEAR(far.transform().position().x, 1, 0.1f);
  RunSeconds(0.35f);
  // Compared exactly: at 0.6 s the routine is past its half second and must stand on the target,
  // not beyond it.
  EXPECT_EQ(far.transform().position(), (Vec3{2, 0, 0}));
}

TEST_F(CTest, LerpValEasesOutAndEndsAfterTheDuration) {
  auto& runner = engine().CreateObject("Runner").AddComponent<Runner>();
  std::vector<float> values;
  int ends = 0;
  runner.StartRoutine(
      C::LerpVal([&](float v) { values.push_back(v); }, 0, 10, 0.5f, [&] { ++ends; }));
  // Just short of the half second, so the end callback must still be waiting; the next 0.1 s
  // carries it past.
  RunSeconds(0.45f);
  EXPECT_EQ(ends, 0);
  RunSeconds(0.1f);
  EXPECT_EQ(ends, 1);
  ASSERT_GE(values.size(), 20u);
  EXPECT_EQ(values.front(), 0);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
  // Each step starts from the value reached: factor 1/30 of the way, then 2/30 of what is left.
  EXPECT_NEAR(values[1], 10.0f / 30, 1e-4f);
  // In numbers, 0.3333 + 9.6667 * 2 / 30 is about 0.9778. The factor is the elapsed time over the
  // duration, and frames of 1/60 s in half a second make it grow by 1/30 each.
  EXPECT_NEAR(values[2], values[1] + (10 - values[1]) * 2 / 30, 1e-4f);
  const size_t calls = values.size();
  // Frames after the end must bring no further values.
  RunFrames(5);
  EXPECT_EQ(values.size(), calls);
}

}  // namespace
