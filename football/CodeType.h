#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "football/CoachType.h"
#include "football/CoinType.h"
#include "football/EnergyType.h"
#include "football/HuddlePositionType.h"
#include "football/PlayBookType.h"
#include "football/PlayerPositionType.h"
#include "football/PlayerType.h"
#include "football/TeamType.h"

namespace com::varnel::games::football {

// Conversions between the code names used in data ("QB", "O_LT", "D_FS") and the football
// enumerations, the grouping of player kinds and positions by side, and the play books. Names
// compare whole and case-sensitively; lookups that match nothing fall back, never fail.
class CodeType {
 public:
  CodeType() = delete;

  // The enumerator's name, or the value in decimal when it is not an enumerator.
  static std::string CodeName(TeamType value);
  static std::string CodeName(CoachType value);
  static std::string CodeName(PlayerType value);
  static std::string CodeName(PlayerPositionType value);
  static std::string CodeName(HuddlePositionType value);
  static std::string CodeName(PlayBookType value);
  static std::string CodeName(CoinType value);
  static std::string CodeName(EnergyType value);

  // Each a new list on every call.
  static std::vector<PlayerType> OPlayerTypeArray();
  static std::vector<PlayerType> DPlayerTypeArray();
  static std::vector<PlayerPositionType> OPositionArray();
  static std::vector<PlayerPositionType> DPositionArray();
  static std::vector<PlayBookType> GeneralPlays();
  static std::vector<PlayBookType> AllPlayBooks();

  // Defense from 20 up, else Offense (None counts as offense).
  static TeamType GetTeamType(PlayerType type);
  // Offense when the code contains "O_" anywhere, else Defense.
  static TeamType GetTeamType(std::string_view playerPosition);
  static std::vector<PlayerPositionType> GetTeamPositionTypes(TeamType teamType);
  // The offensive, then the defensive kind with that code name; None when none has it.
  static PlayerType GetPlayerType(std::string_view playerTypeName);
  // The position of the code's side with that code name; O_C when none has it.
  static PlayerPositionType GetPlayerPosition(std::string_view playerPosition);
  // The kind that plays the position; QB, after an error in the log, for any other value.
  static PlayerType GetPlayerType(PlayerPositionType type);
  // The kind whose object template serves `type`; QB, after a warning, for any other value.
  static PlayerType GetPlayerTemplateType(PlayerType type);
};

}  // namespace com::varnel::games::football
