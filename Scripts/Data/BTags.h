#pragma once

#include "Scripts/Data/IConst.h"

namespace com::varnel::data {

// Object tags of a game built on the toolkit; the toolkit itself defines none.
class BTags : public IConst {
 protected:
  BTags() = default;
};

}  // namespace com::varnel::data
