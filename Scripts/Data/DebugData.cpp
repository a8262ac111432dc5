/*
 * Hands the eight channels' settings to a field visitor, each under its member's name, in channel
 * order.
 */
#include "Scripts/Data/DebugData.h"

namespace com::varnel::data {

void DebugData::Fields(engine::FieldVisitor& v) {
  v("core", core);
  v("gamePlay", gamePlay);
  v("items", items);
  v("baseMgmt", baseMgmt);
  v("ui", ui);
  v("characterMgmt", characterMgmt);
  v("server", server);
  v("questsMgmt", questsMgmt);
}

}  // namespace com::varnel::data
