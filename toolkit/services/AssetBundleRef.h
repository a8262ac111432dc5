#pragma once

#include <memory>
#include <string>
#include <utility>

namespace engine {
class AssetBundle;
}

namespace DIvade {

// One loaded bundle in the loader's table: the bundle, the version it was loaded at and its
// address without the version.
class AssetBundleRef {
 public:
  AssetBundleRef(std::string strUrl, int intVersion, std::shared_ptr<engine::AssetBundle> bundle)
      : assetBundle(std::move(bundle)), version(intVersion), url(std::move(strUrl)) {}

  std::shared_ptr<engine::AssetBundle> assetBundle;
  int version = 0;
  std::string url;
};

}  // namespace DIvade
