/*
 * Hands the login permissions and refresh time to a field visitor.
 */
#include "Scripts/Data/FbData.h"

namespace com::varnel::data {

void FbData::Fields(engine::FieldVisitor& v) {
  v("logInPermissions", logInPermissions);
  v("refreshImgTime", refreshImgTime);
}

}  // namespace com::varnel::data
