/*
 * Translates football enumeration values to text and back, and sorts player kinds and positions by
 * side. The CodeName switches are the one table of names: the reverse lookups walk the side lists
 * and compare each entry's CodeName with the text. A new position therefore needs a case in
 * CodeName, a place in its side's list and a case in GetPlayerType. Nothing here keeps state, so
 * calls may come in any order.
 */
#include "football/CodeType.h"

#include "toolkit/services/CDebug.h"

namespace com::varnel::games::football {

// The switch has no default, so compilers that check enumeration switches can point out a missing
// case. The return after it serves values cast from other numbers: 7 gives "7".
std::string CodeType::CodeName(TeamType value) {
  switch (value) {
    case TeamType::Offense:
      return "Offense";
    case TeamType::Defense:
      return "Defense";
  }
  return std::to_string(static_cast<int>(value));
}

// "Offense" and "Defense" are also TeamType names, so the text alone does not tell which
// enumeration it came from.
std::string CodeType::CodeName(CoachType value) {
  switch (value) {
    case CoachType::None:
      return "None";
    case CoachType::Head:
      return "Head";
    case CoachType::Offense:
      return "Offense";
    case CoachType::Defense:
      return "Defense";
    case CoachType::SpecialTeam:
      return "SpecialTeam";
  }
  return std::to_string(static_cast<int>(value));
}

// These strings are also what GetPlayerType compares against, so changing one changes which names
// are recognised.
std::string CodeType::CodeName(PlayerType value) {
  switch (value) {
    case PlayerType::None:
      return "None";
    case PlayerType::QB:
      return "QB";
    case PlayerType::WR:
      return "WR";
    case PlayerType::OL:
      return "OL";
    case PlayerType::RB:
      return "RB";
    case PlayerType::CB:
      return "CB";
    case PlayerType::SF:
      return "SF";
    case PlayerType::DL:
      return "DL";
    case PlayerType::ML:
      return "ML";
  }
  return std::to_string(static_cast<int>(value));
}

// GetPlayerPosition matches against these strings, and GetTeamType looks for "O_" in them, so the
// prefix of a name has to agree with its side. Numbers in the gap between the sides come out as
// digits: 12 gives "12".
std::string CodeType::CodeName(PlayerPositionType value) {
  switch (value) {
    case PlayerPositionType::None:
      return "None";
    case PlayerPositionType::O_LT:
      return "O_LT";
    case PlayerPositionType::O_RT:
      return "O_RT";
    case PlayerPositionType::O_C:
      return "O_C";
    case PlayerPositionType::O_LG:
      return "O_LG";
    case PlayerPositionType::O_RG:
      return "O_RG";
    case PlayerPositionType::O_Z:
      return "O_Z";
    case PlayerPositionType::O_X:
      return "O_X";
    case PlayerPositionType::O_QB:
      return "O_QB";
    case PlayerPositionType::O_H:
      return "O_H";
    case PlayerPositionType::O_T:
      return "O_T";
    case PlayerPositionType::O_Y:
      return "O_Y";
    case PlayerPositionType::D_M:
      return "D_M";
    case PlayerPositionType::D_K:
      return "D_K";
    case PlayerPositionType::D_E:
      return "D_E";
    case PlayerPositionType::D_T:
      return "D_T";
    case PlayerPositionType::D_N:
      return "D_N";
    case PlayerPositionType::D_LC:
      return "D_LC";
    case PlayerPositionType::D_RC:
      return "D_RC";
    case PlayerPositionType::D_S:
      return "D_S";
    case PlayerPositionType::D_W:
      return "D_W";
    case PlayerPositionType::D_FS:
      return "D_FS";
    case PlayerPositionType::D_SS:
      return "D_SS";
  }
  return std::to_string(static_cast<int>(value));
}

std::string CodeType::CodeName(HuddlePositionType value) {
  switch (value) {
    case HuddlePositionType::C:
      return "C";
    case HuddlePositionType::F_L:
      return "F_L";
    case HuddlePositionType::F_R:
      return "F_R";
    case HuddlePositionType::B_L:
      return "B_L";
    case HuddlePositionType::B_R:
      return "B_R";
    case HuddlePositionType::R:
      return "R";
    case HuddlePositionType::R_F:
      return "R_F";
    case HuddlePositionType::R_B:
      return "R_B";
    case HuddlePositionType::L:
      return "L";
    case HuddlePositionType::L_F:
      return "L_F";
    case HuddlePositionType::L_B:
      return "L_B";
  }
  return std::to_string(static_cast<int>(value));
}

// The enumerators start at 1, so a zero value has no name and gives "0".
std::string CodeType::CodeName(PlayBookType value) {
  switch (value) {
    case PlayBookType::LongPass:
      return "LongPass";
    case PlayBookType::Running:
      return "Running";
    case PlayBookType::ShortPass:
      return "ShortPass";
    case PlayBookType::KickOff:
      return "KickOff";
  }
  return std::to_string(static_cast<int>(value));
}

std::string CodeType::CodeName(CoinType value) {
  switch (value) {
    case CoinType::Gold:
      return "Gold";
    case CoinType::Silver:
      return "Silver";
  }
  return std::to_string(static_cast<int>(value));
}

std::string CodeType::CodeName(EnergyType value) {
  switch (value) {
    case EnergyType::Refil:
      return "Refil";
    case EnergyType::LevelUp:
      return "LevelUp";
  }
  return std::to_string(static_cast<int>(value));
}
// None is left out, though GetTeamType counts it as offense.
std::vector<PlayerType> CodeType::OPlayerTypeArray() {
  return {PlayerType::QB, PlayerType::WR, PlayerType::OL, PlayerType::RB};
}

std::vector<PlayerType> CodeType::DPlayerTypeArray() {
  return {PlayerType::CB, PlayerType::SF, PlayerType::DL, PlayerType::ML};
}

// The order is the list's own, not that of the enumerators: O_C, with value 3, comes first. None
// is in neither position list.
std::vector<PlayerPositionType> CodeType::OPositionArray() {
  using P = PlayerPositionType;
  return {P::O_C, P::O_LG, P::O_RG, P::O_LT, P::O_RT, P::O_Z,
          P::O_X, P::O_QB, P::O_H,  P::O_T,  P::O_Y};
}

std::vector<PlayerPositionType> CodeType::DPositionArray() {
  using P = PlayerPositionType;
  return {P::D_M,  P::D_T, P::D_N, P::D_K,  P::D_E, P::D_LC,
          P::D_RC, P::D_S, P::D_W, P::D_FS, P::D_SS};
}

// KickOff is the one play book left out here; AllPlayBooks adds it at the end.
std::vector<PlayBookType> CodeType::GeneralPlays() {
  return {PlayBookType::LongPass, PlayBookType::Running, PlayBookType::ShortPass};
}

std::vector<PlayBookType> CodeType::AllPlayBooks() {
  return {PlayBookType::LongPass, PlayBookType::Running, PlayBookType::ShortPass,
          PlayBookType::KickOff};
}

TeamType CodeType::GetTeamType(PlayerType type) {
  // The limit falls in the gap between RB (4) and CB (20), so a new kind must take a number on the
  // right side of it.
  return static_cast<int>(type) >= 20 ? TeamType::Defense : TeamType::Offense;
}

TeamType CodeType::GetTeamType(std::string_view playerPosition) {
  // "O_LT" gives Offense. Text without "O_" gives Defense, be it "D_FS", the empty string or
  // lower-case "o_lt".
  return playerPosition.find("O_") != std::string_view::npos ? TeamType::Offense
                                                             : TeamType::Defense;
}

std::vector<PlayerPositionType> CodeType::GetTeamPositionTypes(TeamType teamType) {
  // Any value other than Defense selects the offensive list.
  return teamType == TeamType::Defense ? DPositionArray() : OPositionArray();
}

// The code names differ from each other, so the order of the two searches does not affect the
// result. "None" is in neither list and reaches the last return, which gives None as well.
PlayerType CodeType::GetPlayerType(std::string_view playerTypeName) {
  for (PlayerType t : OPlayerTypeArray())
    if (CodeName(t) == playerTypeName) return t;
  for (PlayerType t : DPlayerTypeArray())
    if (CodeName(t) == playerTypeName) return t;
  return PlayerType::None;
}

// The side is settled from the text first, so only that side's list is searched. "D_FS" has no
// "O_", so the defensive list is walked until CodeName(D_FS) matches.
PlayerPositionType CodeType::GetPlayerPosition(std::string_view playerPosition) {
  for (PlayerPositionType p : GetTeamPositionTypes(GetTeamType(playerPosition)))
    if (CodeName(p) == playerPosition) return p;
  // The fallback is the same for both sides: an unknown "D_" code also gives the offensive O_C,
  // and the caller cannot tell it from a real match.
  return PlayerPositionType::O_C;
}

// Joins positions to kinds by value, not by the look of the name: D_S goes with ML, while D_SS
// goes with SF.
PlayerType CodeType::GetPlayerType(PlayerPositionType type) {
  using P = PlayerPositionType;
  switch (type) {
    case P::O_LT:
    case P::O_RT:
    case P::O_C:
    case P::O_LG:
    case P::O_RG:
      return PlayerType::OL;
    case P::O_Z:
    case P::O_X:
    case P::O_Y:
      return PlayerType::WR;
    case P::O_QB:
      return PlayerType::QB;
    case P::O_H:
    case P::O_T:
      return PlayerType::RB;
    case P::D_M:
    case P::D_S:
    case P::D_W:
      return PlayerType::ML;
    case P::D_K:
    case P::D_E:
    case P::D_T:
    case P::D_N:
      return PlayerType::DL;
    case P::D_LC:
    case P::D_RC:
      return PlayerType::CB;
    case P::D_FS:
    case P::D_SS:
      return PlayerType::SF;
    // None leaves the switch to share the error path with values that are no enumerator, and the
    // log then shows "None" or the bare number.
    case P::None:
      break;
  }
  DIvade::CDebug::Error("Undefined Team Code Name ", CodeName(type));
  return PlayerType::QB;
}

// The eight kinds share three templates, QB, WR and OL, across both sides. From a position it is
// the second step: D_FS gives SF, and SF gives WR. A template kind maps to itself, so applying
// this twice changes nothing.
PlayerType CodeType::GetPlayerTemplateType(PlayerType type) {
  switch (type) {
    case PlayerType::QB:
    case PlayerType::ML:
      return PlayerType::QB;
    case PlayerType::WR:
    case PlayerType::RB:
    case PlayerType::CB:
    case PlayerType::SF:
      return PlayerType::WR;
    case PlayerType::OL:
    case PlayerType::DL:
      return PlayerType::OL;
    case PlayerType::None:
      break;
  }
  DIvade::CDebug::Warn("Player Type is not defined", CodeName(type));
  return PlayerType::QB;
}

}  // namespace com::varnel::games::football
