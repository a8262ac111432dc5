/*
 * Routines that spread work over frames: moving an object, easing a number, and fetching pictures
 * or text from the web. The web routines start a request, suspend until it ends, then pass the
 * result to a callback or write it into a texture. Parameters are taken by value because a routine
 * outlives the call that made it.
 */
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/WebClient.h"
#include "engine/render/Texture.h"
#include "toolkit/services/C.h"

namespace DIvade {

namespace {

double Now(const engine::Engine& engine) {
  return engine.time().time;
}

// The engine's web client, plugged in on first use.
engine::WebClient& Web(engine::Engine& engine) {
  return engine::WebClient::Of(engine);
}

std::shared_ptr<engine::Texture> Picture(const engine::WebRequest& request) {
  if (!request.succeeded()) return nullptr;
  return engine::Texture::DecodePng(request.bytes(), request.url());
}

}  // namespace

bool C::IsSkippedUrl(std::string_view url) {
  return url.empty() || url == " " || url == "NA";
}

engine::Routine C::LerpObj(engine::Ref<engine::GameObject> targetObj, engine::Vec3 target,
                           float speed) {
  engine::GameObject* object = targetObj.Get();
  if (!object) co_return;
  const engine::Engine& engine = object->engine();
  const double startTime = Now(engine);
  const engine::Vec3 start = object->transform().position();
  const float journey = engine::Vec3::Distance(start, target);
  // The object may be destroyed while the routine is suspended, so the pointer is fetched anew on
  // each pass.
  while ((object = targetObj.Get()) != nullptr) {
    engine::Transform& transform = object->transform();
    // Comes before the division: when the object starts at the target, journey is 0 and the
    // routine ends here.
    if (engine::Vec3::Distance(transform.position(), target) < 0.01f) {
      transform.SetPosition(target);
      co_return;
    }
    // Measured from the start, not summed per step: over 10 units at speed 5, one second gives 0.5
    // and two seconds give 1.
    const float factor = static_cast<float>(Now(engine) - startTime) * speed / journey;
    transform.SetPosition(engine::Vec3::Lerp(start, target, factor));
    co_await engine::WaitForFixedUpdate{};
  }
}

engine::Routine C::LerpVal(std::function<void(float)> valModifier, float val, float targetVal,
                           float duration, std::function<void()> onLerpEnd) {
  const engine::Engine& engine = ScriptEngine();
  const double startTime = Now(engine);
  while (true) {
    const double elapsed = Now(engine) - startTime;
    // Tested first, so a duration of 0 ends here without dividing by it.
    if (elapsed >= duration) {
      if (onLerpEnd) onLerpEnd();
      co_return;
    }
    const float factor = std::clamp(static_cast<float>(elapsed / duration), 0.0f, 1.0f);
    // Each step closes a share of the remaining gap, not a linear ramp: from 0 to 10, a factor of
    // 0.5 gives 5, then 0.75 gives 8.75.
    val += (targetVal - val) * factor;
    if (valModifier) valModifier(val);
    co_await engine::NextFrame{};
  }
}

engine::Routine C::fetchPicFromURL(std::string url,
                                   std::function<void(std::shared_ptr<engine::Texture>)> onFetch) {
  if (IsSkippedUrl(url)) co_return;
  engine::WebRequest request = Web(ScriptEngine()).GetPicture(url);
  co_await request;
  // Gets null when the request failed; for a skipped address the callback is not called at all.
  if (onFetch) onFetch(Picture(request));
}

engine::Routine C::LoadImageFromURL(std::string url, std::shared_ptr<engine::Texture> tex) {
  if (IsSkippedUrl(url)) co_return;
  engine::WebRequest request = Web(ScriptEngine()).GetPicture(url);
  co_await request;
  std::shared_ptr<engine::Texture> picture = Picture(request);
  if (!picture || !tex) co_return;
  // A new texture takes a fresh id, so renderers upload the new pixels.
  const std::string name = tex->name;
  // Saved because the assignment below replaces the whole object. Assigning through the pointer
  // keeps every holder of `tex` on the same texture.
  const engine::FilterMode filter = tex->filterMode;
  *tex = engine::Texture(picture->width(), picture->height(), picture->pixels());
  tex->name = name;
  tex->filterMode = filter;
}

engine::Routine C::GetJsonData(std::string jsonUrl, std::function<void(std::string)> onFetched) {
  engine::WebRequest request = Web(ScriptEngine()).GetText(std::move(jsonUrl));
  co_await request;
  if (onFetched) onFetched(request.text());
}

}  // namespace DIvade
