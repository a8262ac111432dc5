/*
 * Exposes the general settings and their nested entries to a field visitor, and works out the
 * platform folder name for bundles.
 */
#include "Scripts/Data/RData.h"

namespace com::varnel::data {

// The platform is fixed when compiling, so the cached name cannot go stale.
const std::string& BundleOption::currentOS() const {
  if (_OS.empty()) {
#if defined(__ANDROID__)
    _OS = "Android";
#else
    _OS = "IOS";
#endif
  }
  return _OS;
}

// The cached platform name is left out, since currentOS() derives it again.
void BundleOption::Fields(engine::FieldVisitor& v) {
  v("paths", paths);
}

void DevPoints::Fields(engine::FieldVisitor& v) {
  v("devName", devName);
  v("optPoints", optPoints);
}

void RData::Fields(engine::FieldVisitor& v) {
  v("dirPath", dirPath);
  v("fileExtension", fileExtension);
  v("fileName", fileName);
  v("vectorPrecision", vectorPrecision);
  v("supportUrl", supportUrl);
  v("contactEmailId", contactEmailId);
  v("termAndConditionUrl", termAndConditionUrl);
  v("bundleOptions", bundleOptions);
  v("devPoints", devPoints);
  v("_SkipBundleRequest", _SkipBundleRequest);
}

}  // namespace com::varnel::data
