#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "engine/core/EngineError.h"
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
  // The bridge for work that may run after the services are gone or the bridge is replaced (a
  // runnable still queued on the UI thread): it locks the link and does nothing once it is empty.
  std::weak_ptr<JavaBridge> javaLink() const { return java_; }
  Adverts& adverts() { return *adverts_; }
  Attribution& attribution() { return *attribution_; }
  Sharing& sharing() { return *sharing_; }
  UrlOpener& urlOpener() { return *urlOpener_; }
  Device& device() { return *device_; }

  // Replaces the service that T implements (one of the six interfaces above) and returns the new
  // one, typed as given: Set(std::make_unique<RecordingJavaBridge>()). Null is refused with an
  // EngineError, so the accessors above never see an empty slot.
  template <class T>
  T& Set(std::unique_ptr<T> service) {
    static_assert(std::derived_from<T, JavaBridge> + std::derived_from<T, Adverts> +
                          std::derived_from<T, Attribution> + std::derived_from<T, Sharing> +
                          std::derived_from<T, UrlOpener> + std::derived_from<T, Device> ==
                      1,
                  "a platform service implements exactly one of the service interfaces");
    if (!service) throw EngineError("PlatformServices: a service cannot be replaced with null.");
    T& ref = *service;
    SlotOf<T>() = std::move(service);
    return ref;
  }

  // Initialises and starts attribution with the configured key and application id. Without a
  // key nothing is initialised or started, and the first such call says so (never the key).
  // Returns whether attribution was started.
  bool StartAttribution();
  // Opens the game's store page (the rate button).
  bool OpenStorePage();

 private:
  template <class T>
  auto& SlotOf() {
    if constexpr (std::derived_from<T, JavaBridge>)
      return java_;
    else if constexpr (std::derived_from<T, Adverts>)
      return adverts_;
    else if constexpr (std::derived_from<T, Attribution>)
      return attribution_;
    else if constexpr (std::derived_from<T, Sharing>)
      return sharing_;
    else if constexpr (std::derived_from<T, UrlOpener>)
      return urlOpener_;
    else
      return device_;
  }

  PlatformConfig config_;
  bool toldNoAttributionKey_ = false;
  std::shared_ptr<JavaBridge> java_;  // shared only for javaLink()
  std::unique_ptr<Adverts> adverts_;
  std::unique_ptr<Attribution> attribution_;
  std::unique_ptr<Sharing> sharing_;
  std::unique_ptr<UrlOpener> urlOpener_;
  std::unique_ptr<Device> device_;
};

}  // namespace engine
