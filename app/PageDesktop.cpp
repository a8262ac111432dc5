// The desktop has no page: the status is in the window, recordings in the data folder.
#include "app/Page.h"

void Page::Install(engine::Engine&, engine::SdlWindow&, std::function<void()>) {}

void Page::Offer(const std::filesystem::path&) {}
