/*
 * Checks the components that animate or colour a label, the helpers that format numbers, money and
 * durations, and the pointer queries that ignore presses over controls. The component tests put
 * the component on a label under a canvas, run frames of 1/60 s and read the label back, so their
 * expected times are really frame counts. The pure functions are run through tables of inputs and
 * results. Helpers that log or copy objects use a plain headless engine without a canvas.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/FloatText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "tests/engine/ui/UiFixture.h"
#include "toolkit/components/AutoTypeText.h"
#include "toolkit/components/FocusableText.h"
#include "toolkit/components/MInput.h"
#include "toolkit/components/MoneyFormat.h"
#include "toolkit/components/TextCountToEffect.h"
#include "toolkit/components/TextTimer.h"
#include "toolkit/components/Utilities.h"

namespace {

using engine::UiBuilder;

// Makes the canvas before the test body runs; each label made through Label becomes a child of it.
class TextEffectsTest : public uitest::UiFixture {
 protected:
  TextEffectsTest() : canvas(&UiBuilder::CreateCanvas(engine())) {}
  engine::Text& Label(std::string text = "") {
    return UiBuilder::CreateText(canvas->transform(), "Label", std::move(text), {0, 0}, {800, 100});
  }
  engine::Canvas* canvas;
};

TEST_F(TextEffectsTest, TypingShowsOneMoreLetterEachPauseThenCallsBackAfterHalfASecond) {
  engine::Text& label = Label("before");
  auto& typer = label.gameObject().AddComponent<DIvade::AutoTypeText>();
  std::vector<std::string> seen;
  // Stays negative if the callback never comes, which the later time check would then catch.
  double calledAt = -1;
  const double start = engine().time().time;
  typer.StartTyping("abc", [&] { calledAt = engine().time().time - start; });
  // Sampled before any frame runs: the old text "before" is cleared by StartTyping itself, not by
  // the first step.
  seen.push_back(label.text);
  // Sample once per 0.1 s step (six frames of 1/60 s).
  for (int step = 0; step < 8; ++step) {
    RunFrames(6);
    seen.push_back(label.text);
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"", "a", "ab", "abc", "abc", "abc", "abc", "abc", "abc"}));
  // 48 frames have run so far; ten more make 58, or about 0.97 s, past the 0.9 s (54 frames) at
  // which the callback is due.
  RunFrames(10);
  EXPECT_NEAR(calledAt, 0.9, 1.0 / 60 + 1e-6);  // (3 + 1) × 0.1 + 0.5

  // An empty message changes nothing, and the earlier callback stays.
  label.text = "kept";
  // The callbacks add 1, 100 and 1000, so the total tells which of them ran.
  int called = 0;
  typer.StartTyping("xy", [&] { ++called; });
  typer.StartTyping("", [&] { called += 100; });
  // Stopping completes the text to "xy" and calls back at once. The total is 1, not 100, because
  // the empty message left the first callback in place.
  typer.StopTyping();
  EXPECT_EQ(label.text, "xy");
  EXPECT_EQ(called, 1);
  RunSeconds(1);
  EXPECT_EQ(called, 1);  // stopped: the routine never calls again

  // On a label nobody typed into: it keeps its text, and nothing is called.
  engine::Text& other = Label("untouched");
  auto& idle = other.gameObject().AddComponent<DIvade::AutoTypeText>();
  idle.StartTyping("", [&] { called += 1000; });
  RunSeconds(1);
  EXPECT_EQ(other.text, "untouched");
  EXPECT_EQ(called, 1);
}

TEST_F(TextEffectsTest, TypingOnActivationUsesTheLabelsOwnText) {
  engine::Text& label = Label("Hi");
  // The label is inactive while the component is added, so playOnAwake is set before the
  // activation that reads it.
  label.gameObject().SetActive(false);
  auto& typer = label.gameObject().AddComponent<DIvade::AutoTypeText>();
  typer.playOnAwake = true;
  label.gameObject().SetActive(true);
  EXPECT_EQ(label.text, "");
  // Just past the first pause of 0.1 s, so exactly one letter shows.
  RunSeconds(0.11f);
  EXPECT_EQ(label.text, "H");
  RunSeconds(0.8f);
  EXPECT_EQ(label.text, "Hi");
}

TEST_F(TextEffectsTest, CountingNeverPassesTheTargetAndEndsOnIt) {
  engine::Text& label = Label();
  auto& counter = label.gameObject().AddComponent<DIvade::TextCountToEffect>();
  RunFrames(1);
  EXPECT_EQ(label.text, "0");
  struct Case {
    int target;
  };
  // One counter runs through all cases, so it counts up to 100, back down to 0 and then below
  // zero.
  for (Case c : {Case{100}, Case{0}, Case{-7}}) {
    SCOPED_TRACE(c.target);
    // Read before the count starts; with the target it bounds every number shown on the way, in
    // either direction.
    const int from = counter.currentScore();
    counter.CountToTarget(c.target);
    int frames = 0;
    // The limit of 200 frames ends the loop if the target is never shown; the checks below then
    // fail instead of the test hanging.
    while (label.text != std::to_string(c.target) && frames < 200) {
      const int shown = std::stoi(label.text);
      EXPECT_GE(shown, std::min(from, c.target));
      EXPECT_LE(shown, std::max(from, c.target));
      RunFrames(1);
      ++frames;
    }
    EXPECT_EQ(label.text, std::to_string(c.target));
    // Also guards how fractions are shown. An even count from 0 to -7 rounded to the nearest would
    // show -7 from 6.5 on, about frame 84, outside the allowed 88 to 92.
    EXPECT_NEAR(frames, 90, 2);  // 1.5 s of 1/60 s frames
  }
  // Reset empties the label; it does not write "0" as the first frame did.
  counter.Reset();
  EXPECT_EQ(label.text, "");
  EXPECT_EQ(counter.currentScore(), 0);
}

TEST_F(TextEffectsTest, TimerShowsSecondsWithOneDecimalAndRestartsOnActivation) {
  engine::Text& label = Label();
  label.gameObject().AddComponent<DIvade::TextTimer>();
  RunFrames(1);
  EXPECT_EQ(label.text, "0.0");  // 1/60 s
  RunFrames(89);
  EXPECT_EQ(label.text, "1.5");
  // Switching the object off and on starts the time again: six frames later it reads 0.1, where a
  // continued count would read 1.6.
  label.gameObject().SetActive(false);
  label.gameObject().SetActive(true);
  RunFrames(6);
  EXPECT_EQ(label.text, "0.1");
}

TEST(FloatToFixedText, RoundsTheSevenDigitDecimalHalfAwayFromZero) {
  struct Case {
    float value;
    int decimals;
    const char* text;
  };
  // 0.35f is stored as about 0.34999999, which would round to 0.3; taken to seven digits first it
  // is 0.3500000 and gives 0.4. The same step turns 12345678 into 12345680. A negative value that
  // rounds to zero loses its minus sign.
  const Case cases[] = {
      {0.35f, 1, "0.4"},      {0.25f, 1, "0.3"},
      {0.05f, 1, "0.1"},      {0.04f, 1, "0.0"},
      {0.0f, 1, "0.0"},       {9.95f, 1, "10.0"},
      {99.96f, 1, "100.0"},   {-0.35f, 1, "-0.4"},
      {-0.01f, 1, "0.0"},     {12345678.0f, 1, "12345680.0"},
      {1.5f, 0, "2"},         {2.5f, 0, "3"},
      {0.000001f, 2, "0.00"}, {123.456f, 2, "123.46"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::FloatToFixedText(c.value, c.decimals), c.text);
  }
}

TEST_F(TextEffectsTest, FocusSwitchesTheLabelColour) {
  engine::Text& label = Label("focus");
  auto& focus = label.gameObject().AddComponent<DIvade::FocusableText>();
  focus.onFocus(true);
  // The channels run from 0 to 1 and equal 255, 235 and 4 out of 255. The comparison is exact, so
  // the component must hold these same floats.
  EXPECT_EQ(label.color, (engine::Color{1, 0.92156863f, 0.015686275f, 1}));
  focus.onFocus(false);
  EXPECT_EQ(label.color, engine::Color::White());
}

TEST(MoneyFormat, SuffixesAndHalvesToEven) {
  struct Case {
    double amount;
    const char* text;
  };
  // 998.5 goes to the even 998, while 999.5 goes to 1000 and reads 1K. 999999 stays in thousands
  // although it rounds to 1000.0, and a fraction of zero is dropped. Negative amounts and those
  // from 1e12 up are written whole, without a suffix.
  const Case cases[] = {
      {1500, "1.5K"},
      {12345, "12.3K"},
      {999999, "1000K"},
      {1234567, "1.2M"},
      {999, "999"},
      {999.5, "1K"},
      {998.5, "998"},
      {1000, "1K"},
      {-5000, "-5000"},
      {0.4, "0"},
      {2.5e9, "2.5B"},
      {999999999999.0, "1000B"},
      {1e12, "1000000000000"},
      {1050, "1.1K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(MoneyFormat::toMillionFormat(c.amount), c.text);
  }
  EXPECT_FLOAT_EQ(MoneyFormat::calculateFraction(1550, 1000), 1.6f);
  // A zero divisor gives 0, not infinity.
  EXPECT_EQ(MoneyFormat::calculateFraction(5, 0), 0);
}

TEST(Utilities, TablesOfTheStaticHelpers) {
  EXPECT_TRUE(Utilities::DoesLayerMaskContainLayer(1 << 5, 5));
  EXPECT_TRUE(Utilities::DoesLayerMaskContainLayer(1 << 5, 37));  // 37 AND 31 is 5
  EXPECT_FALSE(Utilities::DoesLayerMaskContainLayer(1 << 5, 4));
  // Layer 31 is the sign bit of an int, so this mask is negative and a test for "greater than
  // zero" would miss it.
  EXPECT_TRUE(Utilities::DoesLayerMaskContainLayer(static_cast<int>(0x80000000u), 31));

  struct Angle {
    engine::Vec2 a, b, c;
    float degrees;
  };
  // A zero cross product counts as positive, so a straight line gives 360 − 180.
  for (const Angle& t : {Angle{{1, 0}, {0, 0}, {0, 1}, 270}, Angle{{0, 1}, {0, 0}, {1, 0}, 90},
                         Angle{{1, 0}, {0, 0}, {-1, 0}, 180}, Angle{{1, 0}, {0, 0}, {1, 0}, 0},
                         Angle{{2, 2}, {1, 1}, {2, 1}, 45}, Angle{{1, 1}, {1, 1}, {2, 1}, 0}}) {
    SCOPED_TRACE(t.degrees);
    EXPECT_NEAR(Utilities::ClockwiseAngleOf3Points(t.a, t.b, t.c), t.degrees, 1e-3);
  }

  // 3.5 is 14 steps of 0.25. Negative values go down, not toward zero: -1.3 becomes -1.5. A unit
  // of zero or infinity leaves the plain floor.
  EXPECT_FLOAT_EQ(Utilities::FloorAccToGridUnitSize(3.7f, 0.25f), 3.5f);
  EXPECT_FLOAT_EQ(Utilities::FloorAccToGridUnitSize(-1.3f, 0.5f), -1.5f);
  EXPECT_FLOAT_EQ(Utilities::FloorAccToGridUnitSize(3.7f, 0), 3);
  EXPECT_FLOAT_EQ(Utilities::FloorAccToGridUnitSize(2.7f, -0.5f), 2.5f);  // the formula holds
  EXPECT_FLOAT_EQ(Utilities::FloorAccToGridUnitSize(2.7f, std::numeric_limits<float>::infinity()),
                  2);

  struct Duration {
    int seconds;
    const char* text;
  };
  // At most the two largest units are written and the rest is cut off: 90061 is 1 day, 1 hour, 1
  // minute and 1 second and reads "1D 1H". The second unit is kept even when it is zero, as in "1H
  // 0M".
  for (Duration d : {Duration{90061, "1D 1H"}, Duration{3725, "1H 2M"}, Duration{125, "2M 5S"},
                     Duration{42, "42S"}, Duration{3600, "1H 0M"}, Duration{59, "59S"},
                     Duration{60, "1M 0S"}, Duration{86400, "1D 0H"}, Duration{0, "0S"}}) {
    SCOPED_TRACE(d.seconds);
    EXPECT_EQ(Utilities::ConvertSecondsToTimeFormat(d.seconds), d.text);
  }
}

// For helpers that need an engine for its log or its objects, but no canvas.
class UtilitiesTest : public testsupport::HeadlessFixture {};

TEST_F(UtilitiesTest, CleaningPassesGoodInputAndLogsBadInput) {
  struct Case {
    bool asFloat;
    const char* input;
    const char* result;
  };
  // Empty text passes as a float but is bad as an int. The int cleaner lets leading letters
  // through as long as a digit follows, so "ab3" comes back unchanged.
  const Case cases[] = {
      {true, "-.5", "-.5"}, {true, "12.", "12."}, {true, "", ""},        {true, "1e5", "0"},
      {true, "1.2.3", "0"}, {true, "+1", "0"},    {false, "ab3", "ab3"}, {false, "-12", "-12"},
      {false, "abc", "0"},  {false, "", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // The log keeps the lines of earlier cases, so each case checks the increase, not the total.
    const int before = log().Count(engine::LogLevel::Info, "Error, Bad");
    const std::string got =
        c.asFloat ? Utilities::CleanStringForFloat(c.input) : Utilities::CleanStringForInt(c.input);
    EXPECT_EQ(got, c.result);
    // Bad input is replaced by "0", so a "0" that was not itself the input means one log line is
    // due.
    const bool bad = std::string(c.result) == "0" && std::string(c.input) != "0";
    EXPECT_EQ(log().Count(engine::LogLevel::Info, "Error, Bad") - before, bad ? 1 : 0);
  }
  EXPECT_EQ(log().Count(engine::LogLevel::Info, "Error, Bad Float: 1e5"), 1);
  EXPECT_EQ(log().Count(engine::LogLevel::Info, "Error, Bad Int: abc"), 1);
}

// A pasted megabyte is cleaned like a short text (a regular-expression matcher that recurses
// once a character overflows the stack on it).
TEST_F(UtilitiesTest, CleaningTakesLongInput) {
  const std::string digits(1 << 20, '7');
  EXPECT_EQ(Utilities::CleanStringForFloat("-" + digits + "." + digits),
            "-" + digits + "." + digits);
  // The bad character is the last one, so the whole text has to be scanned before it is refused.
  EXPECT_EQ(Utilities::CleanStringForFloat(digits + "x"), "0");
  // The same million letters are accepted or refused depending on the single digit at the very
  // end.
  const std::string letters(1 << 20, 'a');
  EXPECT_EQ(Utilities::CleanStringForInt(letters + "5"), letters + "5");
  EXPECT_EQ(Utilities::CleanStringForInt(letters), "0");
}

TEST_F(UtilitiesTest, CopiesGoUnderTheParentAtItsOriginActiveAsAsked) {
  engine::GameObject& original = engine().CreateObject("Card");
  // Differs from the parent's position, so a copy that kept its own place would be noticed.
  original.transform().SetPosition({4, 5, 6});
  engine::GameObject& parent = engine().CreateObject("Parent");
  parent.transform().SetPosition({1, 1, 0});
  engine::GameObject& hidden = Utilities::CreateInstance(original, parent.transform(), false);
  EXPECT_FALSE(hidden.activeSelf());
  EXPECT_EQ(hidden.transform().parent(), &parent.transform());
  EXPECT_EQ(hidden.transform().localPosition(), (engine::Vec3{0, 0, 0}));
  // CreateObject takes no active flag; switching the original off shows that the copy takes over
  // its state.
  original.SetActive(false);
  engine::GameObject& plain = Utilities::CreateObject(original, parent.transform());
  EXPECT_FALSE(plain.activeSelf());  // as copied
  EXPECT_EQ(plain.transform().position(), (engine::Vec3{1, 1, 0}));
}

TEST_F(TextEffectsTest, MInputIgnoresPressesOverControls) {
  UiBuilder::CreateButton(canvas->transform(), "Button", "B", {0, 0}, {200, 200});
  RunFrames(1);
  // The press lands on the button, so it is hidden from GetMouseButtonDown, and the release in the
  // same place is hidden from GetMouseButtonUp.
  input().PressPointer(Screen({0, 0}));
  RunFrames(1);
  EXPECT_TRUE(DIvade::MInput::IsPointerOnUI());
  EXPECT_FALSE(DIvade::MInput::GetMouseButtonDown(0));
  input().ReleasePointer();
  RunFrames(1);
  EXPECT_FALSE(DIvade::MInput::GetMouseButtonUp(0));

  // The pointer leaves the button a frame before it presses; (400, 800) is well outside the 200 ×
  // 200 control.
  input().MovePointer(Screen({400, 800}));
  RunFrames(1);
  input().PressPointer(Screen({400, 800}));
  RunFrames(1);
  EXPECT_FALSE(DIvade::MInput::IsPointerOnUI());
  EXPECT_TRUE(DIvade::MInput::GetMouseButtonDown(1));  // the argument is not read
  input().ReleasePointer();
  RunFrames(1);
  EXPECT_TRUE(DIvade::MInput::GetMouseButtonUp(0));
}

}  // namespace
