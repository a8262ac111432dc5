/*
 * Checks what reaches the log when CDebug, CustomLog and DebugProperties are used, by comparing
 * the level and text of captured lines. Tests on the two fixtures read the fixture's own log,
 * which has to be cleared before the call under test, while the CustomLog tests build a record and
 * a capture of their own. The last fixture points the engine at the shipped assets, so the
 * channels and DebugData::Instance() work on one shared record and a change to it shows in the
 * next line a channel writes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scripts/Data/DebugData.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/LogCapture.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Resources.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/toolkit/ShippedAssets.h"
#include "toolkit/services/CDebug.h"
#include "toolkit/services/CustomLog.h"
#include "toolkit/services/DebugProperties.h"
#include "toolkit/services/Toast.h"

namespace {

using com::varnel::data::DebugData;
using DIvade::CDebug;
using DIvade::CustomLog;
using DIvade::DebugProperties;
using engine::LogLevel;

class DebugLogTest : public testsupport::HeadlessFixture {
 protected:
  // Binds the channels (which may load DebugData) before the lines a test looks at.
  DebugLogTest() {
    CDebug::Core();
    // Drops whatever the binding wrote, so that Lines()[0] in a test is the first line of the call
    // it makes.
    log_.Clear();
  }
  // Gives the levels in the order written, so one comparison checks number, order and severity.
  // Tests assert on it before they index Lines(), which would otherwise read past the end when a
  // line is missing.
  std::vector<LogLevel> Levels() const {
    std::vector<LogLevel> levels;
    for (const auto& line : log().Lines()) levels.push_back(line.level);
    return levels;
  }
};

TEST_F(DebugLogTest, WarnJoinsItsPartsWithNoSeparator) {
  const std::string url = "http://x/y.png";
  // The parts mix literals, a std::string and a string_view, so the join has to accept all three
  // kinds.
  CDebug::Warn("No picture at ", url, " (", std::string_view("404"), ")");
  ASSERT_EQ(Levels(), std::vector<LogLevel>{LogLevel::Warning});
  EXPECT_EQ(log().Lines()[0].message, "No picture at http://x/y.png (404)");
}

TEST_F(DebugLogTest, ErrorWritesTheCallStackLineAtInfoThenTheMessageAtError) {
  CDebug::Error("Bad index ", "7");
  ASSERT_EQ(Levels(), (std::vector<LogLevel>{LogLevel::Info, LogLevel::Error}));
  const std::string stack = log().Lines()[0].message;
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" check.
  EXPECT_EQ(stack.rfind(" >>>> ", 0), 0u) << stack;
  EXPECT_NE(stack.find("  at "), std::string::npos) << "no call stack frames in: " << stack;
  EXPECT_EQ(log().Lines()[1].message, "Bad index 7");
}

TEST_F(DebugLogTest, ExceptionWritesTheErrorLinesOnlyWhenGivenAMessage) {
  engine::GameObject& crate = engine().CreateObject("Crate");
  const std::runtime_error problem("disk full");
  struct Case {
    // Whether a message is present decides, not whether it has text: nullopt gives the exception
    // line alone, while "" still gives all three lines.
    std::optional<std::string_view> msg;
    const engine::GameObject* context;
    std::vector<LogLevel> levels;
  };
  const Case cases[] = {
      {std::nullopt, nullptr, {LogLevel::Exception}},
      {std::nullopt, &crate, {LogLevel::Exception}},
      {"Saving failed", &crate, {LogLevel::Info, LogLevel::Error, LogLevel::Exception}},
      {"", nullptr, {LogLevel::Info, LogLevel::Error, LogLevel::Exception}},  // empty, not null
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg ? std::string(*c.msg) : "(null)");
    log_.Clear();
    CDebug::Exception(problem, c.msg, c.context);
    ASSERT_EQ(Levels(), c.levels);
    const auto lines = log().Lines();
    // With a message the lines are Info, Error, Exception, so index 1 is the error line. The
    // assertion on the levels has already made sure that it exists.
    if (c.msg) {
      EXPECT_EQ(lines[1].message, *c.msg);
    }
    // The exception line comes last in both forms, so back() finds it whether one line or three
    // were written.
    const std::string& exception = lines.back().message;
    EXPECT_NE(exception.find("runtime_error: disk full"), std::string::npos) << exception;
    // Compares two booleans, so it fails both when a given object's name is missing and when a
    // name appears without a context.
    EXPECT_EQ(exception.find("'Crate'") != std::string::npos, c.context != nullptr) << exception;
  }
}

TEST_F(DebugLogTest, ToastMsgWarnsAndShowsTheJoinedTextForFiveSecondsUnlessTold) {
  CDebug::ToastMsg();  // no strings: an empty warning and an empty toast
  ASSERT_EQ(Levels(), std::vector<LogLevel>{LogLevel::Warning});
  EXPECT_EQ(log().Lines()[0].message, "");
  EXPECT_EQ(DIvade::Toast::message(), "");
  // No frame runs between the call and this read, so the time left is still the full length.
  EXPECT_FLOAT_EQ(DIvade::Toast::timeLeft(), 5);

  CDebug::ToastMsg(DIvade::Toast::LENGTH_SHORT, "Copied ", "link");
  // The log was not cleared after the first toast, so the new warning is the last line, not the
  // first.
  EXPECT_EQ(log().Lines().back().message, "Copied link");
  EXPECT_EQ(log().Lines().back().level, LogLevel::Warning);
  EXPECT_EQ(DIvade::Toast::message(), "Copied link");
  EXPECT_FLOAT_EQ(DIvade::Toast::timeLeft(), 3);
  // Both went to the one toast the call made.
  EXPECT_EQ(engine().Find("Toast"), &DIvade::Toast::Instance().gameObject());
}

TEST_F(DebugLogTest, GetRichTextReturnsTheMessageUnchanged) {
  EXPECT_EQ(CDebug::GetRichText("<b>hi</b>", "#FF0000", "12"), "<b>hi</b>");
}

TEST(CustomLogTest, WritesHeaderTitleAndMessagesOrNothingWhenSwitchedOff) {
  struct Case {
    bool on;
    std::vector<std::string> msgs;
    const char* expected;  // null: no line
  };
  const Case cases[] = {
      {true, {"a", "b"}, "Net: Sync3 ab"},
      {true, {}, "Net: Sync3 "},  // no list: header, ": " and the title only
      {false, {"a"}, nullptr},
  };
  for (const Case& c : cases) {
    engine::LogCapture capture;
    DebugProperties properties;
    properties.debug = c.on;
    properties.title_header = "Net";
    const CustomLog channel(properties);
    // Log takes its parts as separate arguments, so the list is spread by hand. A single message
    // is filled up with an empty string, which adds nothing to the joined text.
    if (c.msgs.empty())
      channel.Log("Sync3 ");
    else
      channel.Log("Sync3 ", c.msgs[0], c.msgs.size() > 1 ? c.msgs[1] : std::string());
    const auto lines = capture.Lines();
    if (!c.expected) {
      EXPECT_TRUE(lines.empty());
      // A switched-off channel wrote nothing, so the case has to end before lines[0] is read.
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].message, c.expected);
  }
}

TEST(CustomLogTest, ReadsTheRecordItWasGivenAsItIsNow) {
  engine::LogCapture capture;
  DebugProperties properties;
  // Built before the record changes and never rebuilt, so the later lines can differ only if the
  // channel looks at the record on each call. It is declared after the record, and so is destroyed
  // before it.
  const CustomLog channel(properties);
  channel.Log("one");
  properties.title_header = "Shop";
  channel.Log("two");
  properties.debug = false;
  channel.Log("three");
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0].message, "Plinkcrate: one");  // the record's default header
  EXPECT_EQ(capture.Lines()[1].message, "Shop: two");
}

TEST(DebugPropertiesTest, ColourHexIsUpperCaseRgbWithoutAlpha) {
  struct Case {
    nlohmann::json color;
    const char* hex;
  };
  // Components are written as n/255 to make the expected digits easy to follow: 128 is 80 in hex,
  // 10 is 0A and 171 is AB.
  const Case cases[] = {
      {{1, 128 / 255.0, 0, 1}, "#FF8000"},
      {{10 / 255.0, 0, 171 / 255.0, 0}, "#0A00AB"},  // one-digit values padded
      {{1, 1, 1, 0}, "#FFFFFF"},                     // alpha never shows
  };
  EXPECT_EQ(DebugProperties().debugColorHex(), "#000000");
  for (const Case& c : cases) {
    DebugProperties properties;
    const nlohmann::json source = {{"debugColor", c.color}};
    engine::JsonFieldReader reader(source);
    properties.Fields(reader);
    // Makes sure the colour was really read; otherwise a mismatch below could come from the
    // default colour.
    ASSERT_TRUE(reader.problems().empty());
    EXPECT_EQ(properties.debugColorHex(), c.hex) << c.color.dump();
  }
}

// The channels bind to the shared DebugData record, so a switch set in the asset silences them.
class DebugChannelTest : public testsupport::HeadlessFixture {
 protected:
  // The shipped assets, wherever the test runs from.
  DebugChannelTest() { engine::Folders::SetData(engine(), toolkittest::ShippedAssetsFolder()); }
};

TEST_F(DebugChannelTest, EachChannelLogsForItsOwnRecord) {
  DebugData& data = DebugData::Instance();
  const struct {
    const CustomLog& channel;
    DebugProperties& record;
  } channels[] = {
      {CDebug::Core(), data.core},
      {CDebug::GamePlay(), data.gamePlay},
      {CDebug::Items(), data.items},
      {CDebug::BaseManagement(), data.baseMgmt},
      {CDebug::UI(), data.ui},
      {CDebug::SERVER(), data.server},
      {CDebug::CharacterManagement(), data.characterMgmt},
      {CDebug::QuestsManagement(), data.questsMgmt},
  };
  // Every record gets its own header before anything is logged, so a channel bound to the wrong
  // record shows the wrong number: Items, at index 2, has to write "H2: t".
  for (size_t i = 0; i < std::size(channels); ++i) {
    channels[i].record.debug = true;
    channels[i].record.title_header = "H" + std::to_string(i);
  }
  for (size_t i = 0; i < std::size(channels); ++i) {
    log_.Clear();
    channels[i].channel.Log("t");
    ASSERT_EQ(log().Lines().size(), 1u);
    EXPECT_EQ(log().Lines()[0].message, "H" + std::to_string(i) + ": t");
  }
  // A switched-off channel drops its lines; the others still write.
  data.gamePlay.debug = false;
  log_.Clear();
  CDebug::GamePlay().Log("round ", "over");
  CDebug::Core().Log("still ", "here");
  ASSERT_EQ(log().Lines().size(), 1u);
  EXPECT_EQ(log().Lines()[0].message, "H0: still here");
}

TEST_F(DebugChannelTest, AChannelFollowsARecordObtainedAnew) {
  DebugData& old = DebugData::Instance();
  old.core.title_header = "Old";
  // Makes the channel use the old record once, so that the end of the test shows it letting go of
  // a record it had already used.
  CDebug::Core().Log("bound");
  // Kept alive here, so the new record cannot take its place in memory.
  const auto kept = engine::Resources::Load<engine::DataAsset>(engine(), "DebugData");
  ASSERT_EQ(kept.get(), &old) << "the record should come from the resources";
  // The remembered instance and the cached asset both lead to the old record, so both are dropped
  // before Instance() is asked again.
  DebugData::ForgetInstance();
  engine::Resources::ClearCache(engine());
  DebugData& fresh = DebugData::Instance();
  ASSERT_NE(&fresh, &old);
  // Set here so that the result does not depend on the switch stored in the asset.
  fresh.core.debug = true;
  fresh.core.title_header = "New";
  log_.Clear();
  CDebug::Core().Log("x");
  ASSERT_EQ(log().Lines().size(), 1u);
  EXPECT_EQ(log().Lines()[0].message, "New: x");
}

}  // namespace
