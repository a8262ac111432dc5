#include "app/HumanLikePlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/input/Key.h"
#include "engine/math/Trig.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/ui/RectTransform.h"
#include "match/Bullet.h"
#include "match/FingerPlayerController.h"
#include "match/FootPlayerController.h"
#include "match/GameConstants.h"
#include "match/GamePlayController.h"
#include "screens/UIManager.h"
#include "screens/UIScreen.h"

using engine::Vec2;

namespace {

// The finger keeps this far inside the side walls and the bottom wall (world units).
constexpr float kSideRoom = 4.4f;
constexpr float kBottomRoom = -8.6f;

Vec2 Flat(const engine::Transform& t) {
  const engine::Vec3 p = t.position();
  return {p.x, p.y};
}

Vec2 Rotated(Vec2 v, float radians) {
  const float c = engine::Cos(radians), s = engine::Sin(radians);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// `want` as the nearest of the eight directions the arrow keys give: each of x and y -1, 0 or 1.
std::pair<int, int> EightWay(Vec2 want) {
  if (!(want.SqrMagnitude() > 1e-6f)) return {0, 0};
  const float step = std::numbers::pi_v<float> / 4;
  const float k = std::round(engine::Atan2(want.y, want.x) / step);
  return {static_cast<int>(std::lround(engine::Cos(k * step))),
          static_cast<int>(std::lround(engine::Sin(k * step)))};
}

}  // namespace

// The reaction time becomes a whole number of frames at 60 a second: 0.25 s gives 15. A negative
// time counts as 0.
HumanLikePlayer::HumanLikePlayer(engine::Engine& engine, Side side, uint64_t seed,
                                 Settings settings)
    : engine_(engine),
      side_(side),
      settings_(settings),
      random_(seed ^ 0x6A09E667F3BCC909ull),
      delayFrames_(
          static_cast<size_t>(std::lround(std::max(0.0f, settings.reactionSeconds) * 60.0f))) {}

std::optional<HumanLikePlayer::Side> HumanLikePlayer::Parse(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "finger") return Side::Finger;
  if (lower == "toe") return Side::Toe;
  return std::nullopt;
}

const char* HumanLikePlayer::Name(Side side) {
  return side == Side::Finger ? "finger" : "toe";
}

// The standard distributions are not the same arithmetic in every standard library, so the
// player draws its own, step for step as the desktop's library (libstdc++) does: the browser
// build's library (libc++) then plays the same player.

// A float in [0, 1) from one 64-bit draw (libstdc++'s generate_canonical<float, 24>).
float HumanLikePlayer::Canonical() {
  const float sum = static_cast<float>(random_() - std::mt19937_64::min());
  const float value = sum / 18446744073709551616.0f;  // 2^64, the generator's range
  return value >= 1.0f ? std::nextafter(1.0f, 0.0f) : value;
}

float HumanLikePlayer::Uniform(float low, float high) {
  return Canonical() * (high - low) + low;
}

float HumanLikePlayer::Normal(float deviation) {
  if (deviation <= 0) return 0;
  // Marsaglia's polar method; the second value of the pair is not kept (a fresh distribution
  // each call, as before).
  float x = 0;
  float y = 0;
  float r2 = 0;
  do {
    x = static_cast<float>(2.0f * Canonical() - 1.0);
    y = static_cast<float>(2.0f * Canonical() - 1.0);
    r2 = x * x + y * y;
  } while (r2 > 1.0f || r2 == 0.0f);
  const float mult = std::sqrt(-2 * std::log(r2) / r2);
  const float mean = 0;
  return y * mult * deviation + mean;
}

// Keeps one record per bullet in view, so whether it is noticed and how far its path is misjudged
// are drawn once per flight. Drawn every frame, the errors would average out and every bullet
// would soon be noticed.
void HumanLikePlayer::TrackFlights(const View& seen) {
  constexpr float kNewFlightCos = 0.985f;  // a turn of more than 10 degrees is a new flight
  constexpr float kDegrees = std::numbers::pi_v<float> / 180;
  for (Flight& f : flights_) f.seen = false;
  for (const SeenBullet& b : seen.bullets) {
    auto it = std::find_if(flights_.begin(), flights_.end(),
                           [&](const Flight& f) { return f.id == b.id; });
    const Vec2 direction = b.velocity.Normalized();
    const bool same =
        it != flights_.end() && Vec2::Dot(direction, it->velocity.Normalized()) > kNewFlightCos;
    // Covers both an unknown bullet and a known one that turned sharply. One that turns back by 90
    // degrees has a dot product of 0, so its chance and error are drawn again.
    if (!same) {
      if (it == flights_.end())
        it = flights_.insert(flights_.end(), Flight{b.id, {}, false, 0, false});
      it->noticed = Uniform(0, 1) < settings_.noticeChance;
      it->error = Normal(settings_.judgeErrorDegrees * kDegrees);
    }
    // Updated every time, so the turn is measured between successive views and a slow curve stays
    // one flight.
    it->velocity = b.velocity;
    it->seen = true;
  }
  // Forgetting bullets that left the view means that an id seen again later starts a new flight.
  std::erase_if(flights_, [](const Flight& f) { return !f.seen; });
}

void HumanLikePlayer::BeforeFrame() {
  if (!chose_) {
    ChooseSide();
    return;
  }
  Look();
  const View& seen = seen_.front();
  if (side_ == Side::Finger)
    PlayFinger(seen);
  else
    PlayToe(seen_.back());
}

// Does nothing until the selection panel is showing. BeforeFrame calls it again each frame until
// the key has been sent.
void HumanLikePlayer::ChooseSide() {
  auto ui = UIManager::Instance();
  if (!ui) return;
  const auto index = static_cast<size_t>(UIScreen::CharacterSelect);
  if (index >= ui->gameScreens.size() || !ui->gameScreens[index] ||
      !ui->gameScreens[index]->activeSelf())
    return;
  // The panel's key for a side: the same as a click on its button.
  auto* input = engine_.GetSystem<engine::Input>();
  const engine::Key key = side_ == Side::Finger ? engine::Key::F : engine::Key::T;
  input->KeyDown(key);
  input->KeyUp(key);
  chose_ = true;
}

// Needs the match and both player controllers to exist, which is why BeforeFrame calls it only
// after a side was chosen.
void HumanLikePlayer::Look() {
  View view;
  auto match = GamePlayController::Instance();
  FingerPlayerController* finger = match->fingerPlayerController.Get();
  FootPlayerController* foot = match->footPlayerController.Get();
  view.live = match->AIActive && !match->isGameOver();
  view.finger = Flat(finger->transform());
  view.toe = Flat(foot->transform());
  // Flying bullets are the foot's own active children; loaded ones sit in its magazine.
  for (engine::Transform* child : foot->transform().children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    if (!child->gameObject().GetComponent<Bullet>()) continue;
    auto* body = child->gameObject().GetComponent<engine::Rigidbody2D>();
    if (!body) continue;
    // The object's address serves only as an id to compare. It must not be followed, since the
    // bullet may be gone by the time this view is acted on.
    view.bullets.push_back({&child->gameObject(), Flat(*child), body->velocity()});
  }
  // With a delay of 15 the queue holds 16 views and the front one is 15 frames old. While it is
  // still filling, the front stays the very first view.
  seen_.push_back(std::move(view));
  while (seen_.size() > delayFrames_ + 1) seen_.pop_front();
}

// Sends only the changes from the keys already held. Going from left to right releases A and
// presses D, which counts as two changes.
void HumanLikePlayer::HoldKeys(int dx, int dy) {
  auto* input = engine_.GetSystem<engine::Input>();
  const auto set = [&](engine::Key key, bool down, bool was) {
    if (down == was) return;
    if (down)
      input->KeyDown(key);
    else
      input->KeyUp(key);
    ++keyChanges_;
  };
  set(engine::Key::A, dx < 0, heldX_ < 0);
  set(engine::Key::D, dx > 0, heldX_ > 0);
  set(engine::Key::S, dy < 0, heldY_ < 0);
  set(engine::Key::W, dy > 0, heldY_ > 0);
  // Stored after all four keys were handled, because those calls compare against the old values.
  heldX_ = dx;
  heldY_ = dy;
}

void HumanLikePlayer::PickDodge(const View& seen) {
  const Vec2 me = seen.finger;
  float soonest = settings_.dangerHorizon;
  for (const SeenBullet& b : seen.bullets) {
    const float speed2 = b.velocity.SqrMagnitude();
    if (speed2 < 1) continue;
    auto flight = std::find_if(flights_.begin(), flights_.end(),
                               [&](const Flight& f) { return f.id == b.id; });
    if (flight == flights_.end() || !flight->noticed) continue;
    const Vec2 velocity = Rotated(b.velocity, flight->error);
    const Vec2 r = me - b.position;
    const float tc = Vec2::Dot(r, velocity) / speed2;
    if (tc < 0 || tc > soonest) continue;
    const Vec2 miss = r - velocity * tc;
    if (miss.Magnitude() >= settings_.dangerRadius) continue;
    soonest = tc;
    Vec2 side{-velocity.y, velocity.x};
    // Away from the bullet's line; dead on it, toward the middle of the field.
    const float along = Vec2::Dot(side, miss);
    if (along < 0 || (along == 0 && Vec2::Dot(side, Vec2{-me.x, 0}) < 0)) side = -side;
    // No room on that side: the other way.
    if ((side.x > 0 && me.x > kSideRoom - 0.6f) || (side.x < 0 && me.x < -kSideRoom + 0.6f))
      side = -side;
    dodge_ = side.Normalized();
    dodgeLeft_ = settings_.dodgeSeconds;
  }
}

void HumanLikePlayer::PlayFinger(const View& seen) {
  // Between its looks the keys stay as they are.
  const int64_t lookFrames =
      std::max<int64_t>(1, std::lround(std::max(0.0f, settings_.lookSeconds) * 60.0f));
  dodgeLeft_ -= engine_.time().deltaTime;
  if (frame_++ % lookFrames != 0) return;
  if (!seen.live) {
    dodgeLeft_ = 0;
    HoldKeys(0, 0);
    return;
  }
  const Vec2 me = seen.finger;
  TrackFlights(seen);

  if (dodgeLeft_ <= 0) PickDodge(seen);

  Vec2 want;
  if (dodgeLeft_ > 0) {
    want = dodge_;
    // The run key stays down: a sidestep on the diagonal toward the toe's side.
    if (settings_.dodgeKeepsRunning && seen.toe.y > me.y) want = dodge_.Normalized() + Vec2{0, 1};
  } else {
    // Straight at the toe, as a first-time player runs.
    want = (seen.toe - me).Normalized();
  }

  // Eight directions, as the arrow keys give them.
  auto [dx, dy] = EightWay(want);
  if ((dx > 0 && me.x > kSideRoom) || (dx < 0 && me.x < -kSideRoom)) dx = 0;
  if (dy < 0 && me.y < kBottomRoom) dy = 0;
  HoldKeys(dx, dy);
}

Vec2 HumanLikePlayer::ToeAnchor() const {
  auto match = GamePlayController::Instance();
  engine::GameObject* area = match->ToeInputUI.Get();
  const auto* rect = area ? area->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return {};
  const auto corners = rect->GetScreenCorners();  // bottom left, top left, top right, bottom right
  // The middle: a drag down or sideways of the player's length stays inside the area.
  return (corners[0] + corners[2]) * 0.5f;
}

Vec2 HumanLikePlayer::DragOffset(Vec2 aim) const {
  if (GameConstants::Instance()->useSwipeForShooting)
    return aim * (settings_.dragFraction * static_cast<float>(engine_.screen().height));
  // Axis mode: the stick's sideways deflection h aims along (h, −(1 − |h|)).
  float range = 100;
  auto match = GamePlayController::Instance();
  if (engine::GameObject* area = match->ToeInputUI.Get())
    if (auto* stick = area->GetComponentInChildren<engine::Joystick>())
      range = static_cast<float>(stick->movementRange);
  const float sum = std::fabs(aim.x) + std::fabs(aim.y);
  const float h = sum > 0 ? aim.x / sum : 0;
  return {h * range, 0};
}

Vec2 HumanLikePlayer::ToeAim() {
  // From the last two looks: where the finger was and how it moved between them.
  const ToeLook& last = toeLooks_.back();
  Vec2 target = last.finger;
  if (toeLooks_.size() >= 2) {
    const ToeLook& before = toeLooks_[toeLooks_.size() - 2];
    const float seconds = static_cast<float>(last.frame - before.frame) / 60.0f;
    const Vec2 velocity = (last.finger - before.finger) * (1.0f / std::max(seconds, 1e-3f));
    const float flight = (last.finger - toe_).Magnitude() /
                         std::max(1.0f, GameConstants::Instance()->bulletShootSpeed);
    target = target + velocity * (settings_.leadFraction * (settings_.reactionSeconds + flight));
  }
  Vec2 aim = target - toe_;
  if (aim.y > 0) aim.y = 0;  // only drags down or sideways aim
  if (aim.SqrMagnitude() < 1e-6f) return {};
  const float error = Uniform(-settings_.aimErrorDegrees, settings_.aimErrorDegrees) *
                      std::numbers::pi_v<float> / 180;
  aim = Rotated(aim.Normalized(), error);
  if (aim.y > 0) aim = Vec2{aim.x > 0 ? 1.0f : -1.0f, 0};  // a drag never points up
  return aim;
}

void HumanLikePlayer::PlayToe(const View& now) {
  auto* input = engine_.GetSystem<engine::Input>();
  const auto frames = [](float seconds) {
    return static_cast<int64_t>(std::lround(std::max(0.0f, seconds) * 60.0f));
  };
  const int64_t frame = frame_++;
  toe_ = now.toe;
  // A look every lookSeconds; what it makes of it is done a reaction time later. It plays on
  // what it sees, live or not (a press while play waits fires nothing), as the window player.
  if (frame % std::max<int64_t>(1, frames(settings_.lookSeconds)) == 0) {
    toeLooks_.push_back({frame, now.finger});
    while (toeLooks_.size() > 2) toeLooks_.pop_front();
    const Vec2 aim = ToeAim();
    if (aim.SqrMagnitude() > 0) aims_.push_back({frame + frames(settings_.reactionSeconds), aim});
  }

  if (pressing_) {
    ++pressFrames_;
    const int64_t open = std::max<int64_t>(1, frames(settings_.pressSeconds));
    const float reach = std::min(1.0f, static_cast<float>(pressFrames_) / static_cast<float>(open));
    input->MovePointer(anchor_ + DragOffset(drag_) * reach);
    if (pressFrames_ >= open) {
      input->ReleasePointer();
      pressing_ = false;
      lastShotFrame_ = frame;
      ++releases_;
    }
    return;
  }
  std::optional<Vec2> due;
  while (!aims_.empty() && aims_.front().due <= frame) {
    due = aims_.front().drag;
    aims_.pop_front();
  }
  if (!due || frame - lastShotFrame_ < frames(settings_.shotSeconds)) return;
  anchor_ = ToeAnchor();
  drag_ = *due;
  input->PressPointer(anchor_);
  pressing_ = true;
  pressFrames_ = 0;
  ++presses_;
}
