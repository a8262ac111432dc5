#pragma once

namespace com::varnel::games::football {

// Constants of the football code names.
struct CodeNames {
  // The prefix of every defensive position code ("D_FS").
  static constexpr const char* DHEADER = "D_";
};

}  // namespace com::varnel::games::football
