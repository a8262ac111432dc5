/*
 * Picks the configuration set for the running system and exposes both sets to a field visitor.
 */
#include "Scripts/Data/IdeConfigData.h"

#include "toolkit/services/C.h"

namespace com::varnel::data {

// The reference points into this record and lasts only as long.
const ConfigData& IdeConfigData::config() const {
  return DIvade::C::IsWindowsSystem() ? windowData : macData;
}

void IdeConfigData::Fields(engine::FieldVisitor& v) {
  v("windowData", windowData);
  v("macData", macData);
}

}  // namespace com::varnel::data
