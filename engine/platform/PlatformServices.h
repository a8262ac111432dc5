#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "engine/core/EngineSystem.h"
#include "engine/platform/Adverts.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/Device.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/PlatformConfig.h"
#include "engine/platform/Sharing.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

// The phone services in use: the Java bridge, adverts, attribution, sharing, the URL opener and
// the device. Made with the desktop stand-ins; tests (and the phone build) swap in their own.
// Plug in with engine.AddSystem<PlatformServices>(PlatformConfig::Load()) and find it with
// engine.GetSystem<PlatformServices>(), or keep one as a plain object.
class PlatformServices final : public EngineSystem {
 public:
  explicit PlatformServices(PlatformConfig config = {});
  ~PlatformServices() override;

  const PlatformConfig& config() const { return config_; }

  JavaBridge& java() { return *java_; }
  Adverts& adverts() { return *adverts_; }
  Attribution& attribution() { return *attribution_; }
  Sharing& sharing() { return *sharing_; }
  UrlOpener& urlOpener() { return *urlOpener_; }
  Device& device() { return *device_; }

  // Each replaces one service (never with null) and returns the new one, typed as given.
  template <std::derived_from<JavaBridge> T>
  T& SetJava(std::unique_ptr<T> service) {
    return Swap(java_, std::move(service));
  }
  template <std::derived_from<Adverts> T>
  T& SetAdverts(std::unique_ptr<T> service) {
    return Swap(adverts_, std::move(service));
  }
  template <std::derived_from<Attribution> T>
  T& SetAttribution(std::unique_ptr<T> service) {
    return Swap(attribution_, std::move(service));
  }
  template <std::derived_from<Sharing> T>
  T& SetSharing(std::unique_ptr<T> service) {
    return Swap(sharing_, std::move(service));
  }
  template <std::derived_from<UrlOpener> T>
  T& SetUrlOpener(std::unique_ptr<T> service) {
    return Swap(urlOpener_, std::move(service));
  }
  template <std::derived_from<Device> T>
  T& SetDevice(std::unique_ptr<T> service) {
    return Swap(device_, std::move(service));
  }

  // Initialises and starts attribution with the configured key and application id. Without a
  // key nothing is initialised or started, and the first such call says so (never the key).
  // Returns whether attribution was started.
  bool StartAttribution();
  // Opens the game's store page (the rate button).
  bool OpenStorePage();

 private:
  template <class Base, class T>
  static T& Swap(std::unique_ptr<Base>& slot, std::unique_ptr<T> service) {
    T& ref = *service;
    slot = std::move(service);
    return ref;
  }

  PlatformConfig config_;
  bool toldNoAttributionKey_ = false;
  std::unique_ptr<JavaBridge> java_;
  std::unique_ptr<Adverts> adverts_;
  std::unique_ptr<Attribution> attribution_;
  std::unique_ptr<Sharing> sharing_;
  std::unique_ptr<UrlOpener> urlOpener_;
  std::unique_ptr<Device> device_;
};

}  // namespace engine
