/*
 * Lets shared records be visited as fields by wrapping the pointer in a small asset: reading makes
 * a holder, writing unpacks one. The list form sends each entry through the single form.
 */
#include "toolkit/carousel/CarouselElementSetting.h"

#include "engine/core/Asset.h"

namespace DIvade::UI::Carousel {

namespace {

// Carries a setting through the visitor's asset path, which copies keep by identity.
struct SettingHolder final : engine::Asset {
  explicit SettingHolder(SharedSetting s) : setting(std::move(s)) {}
  SharedSetting setting;
};

}  // namespace

void VisitSharedSetting(engine::FieldVisitor& v, const char* name, SharedSetting& setting) {
  engine::FieldVisitor::AssetAccess access{
      typeid(SettingHolder),
      [&setting]() -> std::shared_ptr<engine::Asset> {
        // Every read makes a new holder, but all point at the same record, so sharing survives.
        return setting ? std::make_shared<SettingHolder>(setting) : nullptr;
      },
      [&setting](const std::shared_ptr<engine::Asset>& asset) {
        auto holder = std::dynamic_pointer_cast<SettingHolder>(asset);
        // An asset of another type is refused and the setting stays as it was; a null asset passes
        // and clears it.
        if (asset && !holder) return false;
        setting = holder ? holder->setting : nullptr;
        return true;
      }};
  v.VisitAsset(name, access);
}

void VisitSharedSettings(engine::FieldVisitor& v, const char* name,
                         std::vector<SharedSetting>& settings) {
  engine::FieldVisitor::ListAccess access{settings.size(),
                                          [&settings](size_t n) { settings.resize(n); },
                                          [&settings](engine::FieldVisitor& element, size_t i) {
                                            // Entries carry an empty name and are told apart by
                                            // index, which must be below the current size.
                                            VisitSharedSetting(element, "", settings[i]);
                                          }};
  v.VisitList(name, access);
}

}  // namespace DIvade::UI::Carousel
