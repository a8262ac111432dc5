#pragma once

#include <string>
#include <vector>

#include "Scripts/Data/BData.h"
#include "Scripts/Data/BResrcPath.h"

namespace com::varnel::data {

// Options of the asset bundles stored with the resources.
class BundleOption {
 public:
  std::vector<std::string> paths;

  // The platform folder the stored bundles lie under: "Android" on Android, "IOS" elsewhere
  // (cached on first read).
  const std::string& currentOS() const;

  void Fields(engine::FieldVisitor& v);

 private:
  mutable std::string _OS;
};

// A named developer entry.
class DevPoints {
 public:
  std::string devName;
  std::string optPoints;

  void Fields(engine::FieldVisitor& v);
};

// The toolkit's general settings. The contact addresses are per-build configuration: the
// shipped asset sets them.
class RData : public BData<RData> {
 public:
  std::string dirPath = "DIvade";
  std::string fileExtension = ".dat";
  std::string fileName = "VarnelData";
  float vectorPrecision = 0.0001f;
  std::string supportUrl = "https://example.com/support";
  std::string contactEmailId = "support@example.com";
  std::string termAndConditionUrl = "https://example.com/terms";
  BundleOption bundleOptions;
  std::vector<DevPoints> devPoints;

  bool skipBundleRequest() const { return _SkipBundleRequest; }
  void skipBundleRequest(bool skip) { _SkipBundleRequest = skip; }

  std::string getResrcPath() const override { return BResrcPath::VARNEL_DATA; }
  void Fields(engine::FieldVisitor& v) override;

 private:
  bool _SkipBundleRequest = false;
};

}  // namespace com::varnel::data
