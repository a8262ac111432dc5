/*
 * Hands the reachability address and the three request timings to a field visitor, each under its
 * member's name.
 */
#include "Scripts/Data/NetworkData.h"

namespace com::varnel::data {

void NetworkData::Fields(engine::FieldVisitor& v) {
  v("internetCheckingUrl", internetCheckingUrl);
  v("requestTimeOut", requestTimeOut);
  v("recoveryAllowanceTime", recoveryAllowanceTime);
  v("sendRefreshRate", sendRefreshRate);
}

}  // namespace com::varnel::data
