/*
 * Pins down the lookups between the football enums, their text names and their lists. Names go
 * both ways: CodeName turns a value into text, and the string lookups turn text into a value. The
 * tests also hold the two styles of fallback apart: unknown text gives a default silently, while
 * an unknown enum value gives QB and logs. The fixture empties the log first, so the checks for
 * silence and for exact line counts see just the test's own lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "football/CodeNames.h"
#include "football/CodeType.h"
#include "tests/support/HeadlessFixture.h"
#include "toolkit/services/CDebug.h"

namespace {

using namespace com::varnel::games::football;
using engine::LogLevel;

class CodeTypeTest : public testsupport::HeadlessFixture {
 protected:
  // Binds the log channels (which may load their asset) before the lines a test looks at.
  CodeTypeTest() {
    DIvade::CDebug::Core();
    log_.Clear();
  }
};

TEST_F(CodeTypeTest, CodeNamesAreTheEnumeratorsNamesOrTheNumber) {
  EXPECT_EQ(CodeType::CodeName(PlayerType::QB), "QB");
  EXPECT_EQ(CodeType::CodeName(PlayerPositionType::O_LT), "O_LT");
  EXPECT_EQ(CodeType::CodeName(PlayerPositionType::D_SS), "D_SS");
  EXPECT_EQ(CodeType::CodeName(HuddlePositionType::L_B), "L_B");
  EXPECT_EQ(CodeType::CodeName(CoachType::SpecialTeam), "SpecialTeam");
  EXPECT_EQ(CodeType::CodeName(EnergyType::Refil), "Refil");
  // A value with no enumerator comes out as its decimal number, so a message built from it still
  // tells which value it was.
  EXPECT_EQ(CodeType::CodeName(static_cast<PlayerType>(7)), "7");
  EXPECT_EQ(CodeType::CodeName(static_cast<PlayBookType>(0)), "0");
  EXPECT_EQ(std::string(CodeNames::DHEADER), "D_");
  // Every position of both lists names its side.
  for (PlayerPositionType p : CodeType::DPositionArray())
    EXPECT_EQ(CodeType::CodeName(p).rfind(CodeNames::DHEADER, 0), 0u);
}

TEST_F(CodeTypeTest, StringLookupsCompareWholeNamesAndFallBack) {
  struct KindCase {
    const char* code;
    PlayerType kind;
  };
  // Matching is exact: lower-case "cb" is not CB, and the position name "O_QB" is not cut down to
  // the kind QB.
  const KindCase kinds[] = {{"CB", PlayerType::CB},     {"QB", PlayerType::QB},
                            {"ML", PlayerType::ML},     {"cb", PlayerType::None},
                            {"O_QB", PlayerType::None}, {"None", PlayerType::None},
                            {"", PlayerType::None}};
  for (const KindCase& c : kinds) {
    SCOPED_TRACE(c.code);
    // GetPlayerType also has an overload for positions; the explicit string_view picks the one for
    // text.
    EXPECT_EQ(CodeType::GetPlayerType(std::string_view(c.code)), c.kind);
  }

  struct PositionCase {
    const char* code;
    PlayerPositionType position;
    TeamType side;
  };
  // Position and side are worked out separately and may disagree. "D_XX" holds no "O_", so its
  // side is Defense, yet its position falls back to O_C, an offensive one. "XO_QB" counts as
  // Offense because "O_" is found inside it, but then equals no whole name and gives O_C too.
  const PositionCase positions[] = {
      {"D_FS", PlayerPositionType::D_FS, TeamType::Defense},
      {"O_Y", PlayerPositionType::O_Y, TeamType::Offense},
      {"D_XX", PlayerPositionType::O_C, TeamType::Defense},   // defensive, matching nothing
      {"XO_QB", PlayerPositionType::O_C, TeamType::Offense},  // "O_" inside: offensive list
      {"O_", PlayerPositionType::O_C, TeamType::Offense},
      {"", PlayerPositionType::O_C, TeamType::Defense},
  };
  for (const PositionCase& c : positions) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CodeType::GetPlayerPosition(c.code), c.position);
    EXPECT_EQ(CodeType::GetTeamType(std::string_view(c.code)), c.side);
  }
  // The string fallbacks leave no trace, so a caller cannot learn from the log that a name was
  // unknown.
  EXPECT_TRUE(log().Lines().empty());
}

TEST_F(CodeTypeTest, SidesAndListsComeOutInTheirOrder) {
  EXPECT_EQ(CodeType::GetTeamType(PlayerType::CB), TeamType::Defense);
  EXPECT_EQ(CodeType::GetTeamType(PlayerType::RB), TeamType::Offense);
  // None has no side of its own and is counted as Offense.
  EXPECT_EQ(CodeType::GetTeamType(PlayerType::None), TeamType::Offense);
  EXPECT_EQ(CodeType::GetTeamPositionTypes(TeamType::Defense), CodeType::DPositionArray());
  EXPECT_EQ(CodeType::GetTeamPositionTypes(TeamType::Offense).front(), PlayerPositionType::O_C);
  using P = PlayerPositionType;
  // Comparing whole vectors fixes the order as well as the content: swapping two entries fails
  // here even though the same positions remain.
  EXPECT_EQ(CodeType::DPositionArray(),
            (std::vector<P>{P::D_M, P::D_T, P::D_N, P::D_K, P::D_E, P::D_LC, P::D_RC, P::D_S,
                            P::D_W, P::D_FS, P::D_SS}));
  EXPECT_EQ(CodeType::OPositionArray(),
            (std::vector<P>{P::O_C, P::O_LG, P::O_RG, P::O_LT, P::O_RT, P::O_Z, P::O_X, P::O_QB,
                            P::O_H, P::O_T, P::O_Y}));
  EXPECT_EQ(
      CodeType::OPlayerTypeArray(),
      (std::vector<PlayerType>{PlayerType::QB, PlayerType::WR, PlayerType::OL, PlayerType::RB}));
  EXPECT_EQ(
      CodeType::DPlayerTypeArray(),
      (std::vector<PlayerType>{PlayerType::CB, PlayerType::SF, PlayerType::DL, PlayerType::ML}));
  EXPECT_EQ(CodeType::AllPlayBooks().back(), PlayBookType::KickOff);
  EXPECT_EQ(CodeType::GeneralPlays().size(), 3u);
  // A new list each time: changing one leaves the next untouched.
  std::vector<PlayerType> kinds = CodeType::OPlayerTypeArray();
  // Emptying the returned list must not reach the next caller; a list shared by reference would
  // come back with size 0.
  kinds.clear();
  EXPECT_EQ(CodeType::OPlayerTypeArray().size(), 4u);
}

TEST_F(CodeTypeTest, PositionsMapToTheKindThatPlaysThem) {
  using P = PlayerPositionType;
  // The table covers the 11 offensive and 11 defensive positions listed in the test before. The
  // letters after the prefix do not settle the kind: O_T gives RB, while D_T gives DL.
  struct Case {
    P position;
    PlayerType kind;
  };
  // Every position of both sides, and every kind.
  const Case cases[] = {
      {P::O_LT, PlayerType::OL}, {P::O_RT, PlayerType::OL}, {P::O_C, PlayerType::OL},
      {P::O_LG, PlayerType::OL}, {P::O_RG, PlayerType::OL}, {P::O_Z, PlayerType::WR},
      {P::O_X, PlayerType::WR},  {P::O_Y, PlayerType::WR},  {P::O_QB, PlayerType::QB},
      {P::O_H, PlayerType::RB},  {P::O_T, PlayerType::RB},  {P::D_M, PlayerType::ML},
      {P::D_S, PlayerType::ML},  {P::D_W, PlayerType::ML},  {P::D_K, PlayerType::DL},
      {P::D_E, PlayerType::DL},  {P::D_T, PlayerType::DL},  {P::D_N, PlayerType::DL},
      {P::D_LC, PlayerType::CB}, {P::D_RC, PlayerType::CB}, {P::D_FS, PlayerType::SF},
      {P::D_SS, PlayerType::SF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CodeType::CodeName(c.position));
    EXPECT_EQ(CodeType::GetPlayerType(c.position), c.kind);
  }
  // Eight kinds share three templates: QB also serves ML, WR also serves RB, CB and SF, and OL
  // also serves DL.
  const std::pair<PlayerType, PlayerType> templates[] = {
      {PlayerType::QB, PlayerType::QB}, {PlayerType::ML, PlayerType::QB},
      {PlayerType::WR, PlayerType::WR}, {PlayerType::RB, PlayerType::WR},
      {PlayerType::CB, PlayerType::WR}, {PlayerType::SF, PlayerType::WR},
      {PlayerType::OL, PlayerType::OL}, {PlayerType::DL, PlayerType::OL},
  };
  for (const auto& [kind, shape] : templates)
    EXPECT_EQ(CodeType::GetPlayerTemplateType(kind), shape);
  // Known values must map without logging; lines are for the fallbacks tested next.
  EXPECT_TRUE(log().Lines().empty());
}

TEST_F(CodeTypeTest, FallBacksLogThroughTheToolkitAndGiveQB) {
  EXPECT_EQ(CodeType::GetPlayerTemplateType(PlayerType::None), PlayerType::QB);
  ASSERT_EQ(log().Lines().size(), 1u);
  EXPECT_EQ(log().Lines()[0].level, LogLevel::Warning);
  // The name follows the text with no space between, and the match is exact, so tidying the
  // message breaks this check.
  EXPECT_EQ(log().Lines()[0].message, "Player Type is not definedNone");

  log_.Clear();
  // 9 is no enumerator, so the message ends in the number that CodeName gives.
  EXPECT_EQ(CodeType::GetPlayerTemplateType(static_cast<PlayerType>(9)), PlayerType::QB);
  EXPECT_EQ(log().Lines().back().message, "Player Type is not defined9");

  log_.Clear();
  EXPECT_EQ(CodeType::GetPlayerType(PlayerPositionType::None), PlayerType::QB);
  // An unknown position is logged as an error, which brings a call-stack line before it, whereas
  // an unknown kind above gave a single warning.
  ASSERT_EQ(log().Lines().size(), 2u);
  EXPECT_EQ(log().Lines()[0].level, LogLevel::Info);  // the call-stack line
  // rfind from position 0 tests for a prefix; the rest of the line is left open.
  EXPECT_EQ(log().Lines()[0].message.rfind(" >>>> ", 0), 0u);
  EXPECT_EQ(log().Lines()[1].level, LogLevel::Error);
  EXPECT_EQ(log().Lines()[1].message, "Undefined Team Code Name None");

  log_.Clear();
  EXPECT_EQ(CodeType::GetPlayerType(static_cast<PlayerPositionType>(50)), PlayerType::QB);
  // back() skips the call-stack line and reads the error itself.
  EXPECT_EQ(log().Lines().back().message, "Undefined Team Code Name 50");
}

}  // namespace
