#pragma once

#include "Scripts/Data/IConst.h"

namespace com::varnel::data {

// Preference keys of a game built on the toolkit; the toolkit itself defines none.
class BPrefs : public IConst {
 protected:
  BPrefs() = default;
};

}  // namespace com::varnel::data
