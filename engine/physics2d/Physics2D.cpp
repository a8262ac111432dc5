#include "engine/physics2d/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Trig.h"
#include "engine/physics2d/Box2DConvert.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/ContactReceiver2D.h"
#include "engine/physics2d/ReceiverList2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace engine {

using box2d::FromB2;
using box2d::ToB2;

namespace {

Collider2D* ColliderOf(b2Fixture* fixture) {
  return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// In the simulation: a fixture on an enabled body.
bool InWorld(const Collider2D& collider) {
  const b2Fixture* fixture = collider.fixture();
  return fixture && fixture->GetBody()->IsEnabled();
}

// Half extents below this would make a degenerate polygon.
constexpr float kMinExtent = 0.5f * b2_linearSlop;

Vec2 Rotated(Vec2 v, float angle) {
  const float c = Cos(angle);
  const float s = Sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

// Box2D's contact and filter callbacks, forwarded to the world's owner.
class Physics2D::Callbacks final : public b2ContactListener, public b2ContactFilter {
 public:
  explicit Callbacks(Physics2D& physics) : physics_(physics) {}
  void BeginContact(b2Contact* contact) override { physics_.BeginContact(contact); }
  void EndContact(b2Contact* contact) override { physics_.EndContact(contact); }
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return physics_.ShouldCollide(a, b); }

 private:
  Physics2D& physics_;
};

Physics2D::Physics2D(Vec2 gravity)
    : callbacks_(std::make_unique<Callbacks>(*this)),
      world_(std::make_unique<b2World>(ToB2(gravity))) {
  world_->SetContactListener(callbacks_.get());
  world_->SetContactFilter(callbacks_.get());
  // Forces given by AddForce last the whole step, over all its parts.
  world_->SetAutoClearForces(false);
  // Room for a busy duel, so steady play does not grow them.
  contacts_.reserve(64);
  outbox_.reserve(256);
}

Physics2D::~Physics2D() {
  if (subscribedTo_) subscribedTo_->sceneLoaded.Remove(this);
  // Components normally leave first; any still registered forget the world that goes now.
  for (Rigidbody2D* rigidbody : rigidbodies_) {
    rigidbody->placement_ = {};
    rigidbody->physics_ = nullptr;
    rigidbody->registryIndex_ = -1;
  }
  for (Collider2D* collider : colliders_) {
    collider->fixture_ = nullptr;
    collider->attached_ = nullptr;
    collider->ownBody_ = {};
    collider->physics_ = nullptr;
    collider->registryIndex_ = -1;
  }
  world_->SetContactListener(nullptr);
  world_.reset();
}

Vec2 Physics2D::gravity() const {
  return FromB2(world_->GetGravity());
}

void Physics2D::SetGravity(Vec2 gravity) {
  world_->SetGravity(ToB2(gravity));
  for (Rigidbody2D* rigidbody : rigidbodies_) rigidbody->placement_.body->SetAwake(true);
}

void Physics2D::BeforeSceneLoad(Engine& engine) {
  muted_ = true;
  if (subscribedTo_) return;
  subscribedTo_ = &engine;
  engine.sceneLoaded.Add(this, [this](int) { muted_ = false; });
}

// ---------------------------------------------------------------- layers

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Error("IgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
               " must be within 0..31.");
    return;
  }
  if (GetIgnoreLayerCollision(a, b) == ignore) return;
  const auto ua = static_cast<size_t>(a);
  const auto ub = static_cast<size_t>(b);
  if (ignore) {
    ignore_[ua] |= 1u << b;
    ignore_[ub] |= 1u << a;
  } else {
    ignore_[ua] &= ~(1u << b);
    ignore_[ub] &= ~(1u << a);
  }
  // Existing contacts are tested again, and overlapping pairs looked for anew, next step.
  for (Collider2D* collider : colliders_)
    if (collider->layer_ == a || collider->layer_ == b) Refilter(*collider);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (ignore_[static_cast<size_t>(a)] & (1u << b)) != 0;
}

bool Physics2D::ShouldCollide(b2Fixture* a, b2Fixture* b) const {
  const Collider2D* ca = ColliderOf(a);
  const Collider2D* cb = ColliderOf(b);
  if (!ca || !cb) return true;  // a fixture made on world() directly
  return (ignore_[static_cast<size_t>(ca->layer_)] & (1u << cb->layer_)) == 0;
}

// ---------------------------------------------------------------- bodies

void Physics2D::CreateBody(Rigidbody2D& rigidbody) {
  b2BodyDef def;
  def.type = rigidbody.settings_.type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
             : rigidbody.settings_.type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                      : b2_staticBody;
  def.enabled = rigidbody.isActiveAndEnabled();
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rigidbody);
  BodyPlacement& placement = rigidbody.placement_;
  placement.transform = &rigidbody.transform();
  placement.body = world_->CreateBody(&def);
  PlaceFromTransform(placement);

  rigidbody.physics_ = this;
  rigidbody.registryIndex_ = static_cast<int32_t>(rigidbodies_.size());
  rigidbodies_.push_back(&rigidbody);
  rigidbody.applied_ = rigidbody.settings_;  // the type is set; ApplySettings does the rest
  rigidbody.ApplySettings();

  b2Body& body = *placement.body;
  body.SetLinearVelocity(ToB2(rigidbody.pendingVelocity_));
  body.SetAngularVelocity(rigidbody.pendingAngularVelocity_ / box2d::kDegreesPerRadian);
  if (rigidbody.pendingForce_ != Vec2{})
    body.ApplyForceToCenter(ToB2(rigidbody.pendingForce_), true);
  rigidbody.pendingVelocity_ = {};
  rigidbody.pendingAngularVelocity_ = 0;
  rigidbody.pendingForce_ = {};

  // Colliders already in the world that belong to this body now (it was added after them).
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D& collider = *colliders_[i];
    if (collider.attached_ != &rigidbody && collider.FindRigidbody() == &rigidbody)
      RebuildFixture(collider);
  }
}

void Physics2D::DestroyBody(Rigidbody2D& rigidbody) {
  rigidbody.dying_ = true;
  if (!rigidbody.placement_.body) return;
  // Colliders of a body that goes stay in the world: static, or on a body further up.
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i]->attached_ == &rigidbody) DestroyFixture(*colliders_[i]);
  world_->DestroyBody(rigidbody.placement_.body);
  rigidbody.placement_ = {};
  const auto index = static_cast<size_t>(rigidbody.registryIndex_);
  rigidbodies_[index] = rigidbodies_.back();
  rigidbodies_[index]->registryIndex_ = static_cast<int32_t>(index);
  rigidbodies_.pop_back();
  rigidbody.registryIndex_ = -1;
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (!colliders_[i]->fixture_) CreateFixture(*colliders_[i]);
}

void Physics2D::AddCollider(Collider2D& collider) {
  if (collider.registryIndex_ >= 0) return;
  collider.physics_ = this;
  collider.registryIndex_ = static_cast<int32_t>(colliders_.size());
  colliders_.push_back(&collider);
  CreateFixture(collider);
}

void Physics2D::RemoveCollider(Collider2D& collider) {
  if (collider.registryIndex_ < 0) return;
  DestroyFixture(collider);
  const auto index = static_cast<size_t>(collider.registryIndex_);
  colliders_[index] = colliders_.back();
  colliders_[index]->registryIndex_ = static_cast<int32_t>(index);
  colliders_.pop_back();
  collider.registryIndex_ = -1;
}

void Physics2D::CreateFixture(Collider2D& collider) {
  Rigidbody2D* rigidbody = collider.FindRigidbody();
  if (rigidbody && !rigidbody->EnsureBody()) rigidbody = nullptr;
  b2Body* body;
  if (rigidbody) {
    body = rigidbody->placement_.body;
    collider.attached_ = rigidbody;
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    collider.ownBody_.transform = &collider.transform();
    collider.ownBody_.body = world_->CreateBody(&def);
    PlaceFromTransform(collider.ownBody_);
    body = collider.ownBody_.body;
    collider.attached_ = nullptr;
  }
  collider.applied_ = collider.settings_;
  collider.RefreshPlacement();
  collider.layer_ = collider.gameObject().layer();

  b2PolygonShape box;
  b2CircleShape circle;
  b2Shape& shape = collider.shape_ == Collider2D::Shape::Box ? static_cast<b2Shape&>(box)
                                                             : static_cast<b2Shape&>(circle);
  WriteShape(collider, shape);
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1;  // shapes inertia only: a body's mass is set, not summed from areas
  def.friction = collider.settings_.material.friction;
  def.restitution = collider.settings_.material.bounciness;
  def.isSensor = collider.settings_.isTrigger;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
  collider.fixture_ = body->CreateFixture(&def);
  if (rigidbody) rigidbody->ApplyMass();
}

void Physics2D::DestroyFixture(Collider2D& collider) {
  if (!collider.fixture_) return;
  // Touching contacts end here: Box2D calls EndContact, which queues the exit notices.
  collider.fixture_->GetBody()->DestroyFixture(collider.fixture_);
  collider.fixture_ = nullptr;
  if (collider.ownBody_.body) {
    world_->DestroyBody(collider.ownBody_.body);
    collider.ownBody_ = {};
  } else if (collider.attached_) {
    collider.attached_->ApplyMass();
  }
  collider.attached_ = nullptr;
}

void Physics2D::RebuildFixture(Collider2D& collider) {
  DestroyFixture(collider);
  CreateFixture(collider);
}

void Physics2D::ApplyColliderSettings(Collider2D& collider) {
  const Collider2D::Settings& want = collider.settings_;
  const Collider2D::Settings had = collider.applied_;
  if (want.isTrigger != had.isTrigger) {
    // A contact changes kind: end it as what it was and let it begin again as what it is.
    RebuildFixture(collider);
    return;
  }
  collider.applied_ = want;
  b2Fixture& fixture = *collider.fixture_;
  if (want.material != had.material) {
    fixture.SetFriction(want.material.friction);
    fixture.SetRestitution(want.material.bounciness);
    // Contacts keep the mix they were made with.
    for (b2ContactEdge* edge = fixture.GetBody()->GetContactList(); edge; edge = edge->next) {
      b2Contact* contact = edge->contact;
      if (contact->GetFixtureA() == &fixture || contact->GetFixtureB() == &fixture) {
        contact->ResetFriction();
        contact->ResetRestitution();
      }
    }
  }
  if (want.offset != had.offset || want.size != had.size || want.radius != had.radius)
    UpdateShape(collider);
}

void Physics2D::UpdateShape(Collider2D& collider) {
  WriteShape(collider, *collider.fixture_->GetShape());
  b2Body& body = *collider.fixture_->GetBody();
  if (collider.attached_) collider.attached_->ApplyMass();
  // Re-placing the body at its own place refreshes the fixture's broad-phase bounds.
  body.SetTransform(body.GetPosition(), body.GetAngle());
}

void Physics2D::WriteShape(const Collider2D& collider, b2Shape& shape) {
  const Collider2D::Placement& p = collider.placement_;
  const Collider2D::Settings& s = collider.settings_;
  const Vec2 center = p.position + Rotated(Vec2::Scale(s.offset, p.scale), p.angle);
  if (collider.shape_ == Collider2D::Shape::Box) {
    const float hx = std::max(std::fabs(s.size.x * p.scale.x) * 0.5f, kMinExtent);
    const float hy = std::max(std::fabs(s.size.y * p.scale.y) * 0.5f, kMinExtent);
    static_cast<b2PolygonShape&>(shape).SetAsBox(hx, hy, ToB2(center), p.angle);
  } else {
    auto& circle = static_cast<b2CircleShape&>(shape);
    const float scale = std::max(std::fabs(p.scale.x), std::fabs(p.scale.y));
    circle.m_radius = std::max(std::fabs(s.radius) * scale, kMinExtent);
    circle.m_p = ToB2(center);
  }
}

void Physics2D::Refilter(Collider2D& collider) {
  b2Fixture& fixture = *collider.fixture_;
  fixture.Refilter();
  // Box2D looks for the pairs this allows at the next step only after a body moved, and skips
  // contacts whose bodies sleep: re-place the body in its own place and wake it.
  b2Body& body = *fixture.GetBody();
  body.SetTransform(body.GetPosition(), body.GetAngle());
  if (body.GetType() != b2_staticBody) body.SetAwake(true);
}

// ---------------------------------------------------------------- placement

void Physics2D::PlaceFromTransform(BodyPlacement& placement) {
  Transform& t = *placement.transform;
  placement.position = t.position();
  placement.rotation = t.rotation();
  placement.seen.Take(t);
  placement.bodyPosition = placement.position.XY();
  placement.bodyAngle = box2d::ZAngle(placement.rotation);
  placement.body->SetTransform(ToB2(placement.bodyPosition), placement.bodyAngle);
}

void Physics2D::CarryIfMoved(BodyPlacement& placement) {
  Transform& t = *placement.transform;
  // Neither the transform nor an ancestor changed: it reads as it did, bit for bit. Otherwise
  // the world placement is compared, since a change may leave it where it was.
  if (placement.seen.Matches(t)) return;
  const Vec3 position = t.position();
  const Quat rotation = t.rotation();
  placement.seen.Take(t);
  if (position == placement.position && rotation == placement.rotation) return;
  b2Body& body = *placement.body;
  // What did not change keeps the body's own value, of which the transform holds a rounded copy.
  if (!(position == placement.position)) {
    placement.position = position;
    placement.bodyPosition = position.XY();
  }
  if (!(rotation == placement.rotation)) {
    placement.rotation = rotation;
    placement.bodyAngle = box2d::ZAngle(rotation);
  }
  body.SetTransform(ToB2(placement.bodyPosition), placement.bodyAngle);
  if (body.GetType() != b2_staticBody) body.SetAwake(true);
}

void Physics2D::WriteBack(BodyPlacement& placement) {
  const b2Body& body = *placement.body;
  const Vec2 position = FromB2(body.GetPosition());
  const float angle = body.GetAngle();
  if (position == placement.bodyPosition && angle == placement.bodyAngle) return;
  Transform& t = *placement.transform;
  if (position != placement.bodyPosition)
    t.SetPosition({position.x, position.y, placement.position.z});
  if (angle != placement.bodyAngle) t.SetRotation(box2d::WithZAngle(placement.rotation, angle));
  placement.bodyPosition = position;
  placement.bodyAngle = angle;
  placement.position = t.position();
  placement.rotation = t.rotation();
  placement.seen.Take(t);
}

void Physics2D::PrepareBody(Rigidbody2D& rigidbody, float seconds) {
  b2Body& body = *rigidbody.placement_.body;
  if (rigidbody.fieldsVisited_) {
    rigidbody.fieldsVisited_ = false;
    if (!(rigidbody.settings_ == rigidbody.applied_)) rigidbody.ApplySettings();
  }
  CarryIfMoved(rigidbody.placement_);
  if (rigidbody.moving_) {
    rigidbody.velocityBeforeMove_ = FromB2(body.GetLinearVelocity());
    const Vec2 travel = rigidbody.moveTarget_ - FromB2(body.GetPosition());
    body.SetLinearVelocity(ToB2(travel / seconds));
    body.SetAwake(true);
  }
}

void Physics2D::FinishBody(Rigidbody2D& rigidbody) {
  b2Body& body = *rigidbody.placement_.body;
  if (!body.IsEnabled()) return;
  if (body.GetType() != b2_staticBody) WriteBack(rigidbody.placement_);
  if (rigidbody.moving_) {
    body.SetLinearVelocity(ToB2(rigidbody.velocityBeforeMove_));
    rigidbody.moving_ = false;
  }
}

void Physics2D::SyncCollider(Collider2D& collider) {
  if (collider.fieldsVisited_) {
    collider.fieldsVisited_ = false;
    if (!(collider.settings_ == collider.applied_)) {
      ApplyColliderSettings(collider);
      if (!collider.fixture_) return;
    }
  }
  const int layer = collider.gameObject().layer();
  if (layer != collider.layer_) {
    collider.layer_ = layer;
    Refilter(collider);
  }
  // Neither the transform nor an ancestor changed, re-parenting included: the collider is where
  // it was on the body it was on. A static collider's own body follows the same transform, read
  // at the same moments: it stands too.
  const Transform& t = collider.transform();
  if (collider.placementSeen_.Matches(t)) return;
  if (!collider.placementSeen_.SameChain(t)) {
    // Re-parented, here or further up: the collider may belong to another body now.
    if (collider.FindRigidbody() != collider.attached_) {
      RebuildFixture(collider);
      return;
    }
  }
  if (collider.RefreshPlacement()) UpdateShape(collider);
  if (collider.ownBody_.body) CarryIfMoved(collider.ownBody_);
}

int Physics2D::SubstepsFor(float seconds) const {
  float speed = 0;
  float spin = 0;
  for (const Rigidbody2D* rigidbody : rigidbodies_) {
    const b2Body& body = *rigidbody->placement_.body;
    if (!body.IsEnabled() || !body.IsAwake() || body.GetType() == b2_staticBody) continue;
    speed = std::max(speed, body.GetLinearVelocity().LengthSquared());
    spin = std::max(spin, std::fabs(body.GetAngularVelocity()));
  }
  speed = std::sqrt(speed);
  // Half of Box2D's per-step limits leaves room for the velocity to grow within the step.
  const float parts = std::max(speed * seconds / (0.5f * b2_maxTranslation),
                               spin * seconds / (0.5f * b2_maxRotation));
  return std::clamp(static_cast<int>(std::ceil(parts)), 1, kMaxSubsteps);
}

void Physics2D::FixedStep(Engine&, float seconds) {
  if (seconds <= 0) return;
  stepping_ = true;
  // Index loops: settings applied here may make bodies (a collider finding its body).
  for (size_t i = 0; i < rigidbodies_.size(); ++i) {
    Rigidbody2D& rigidbody = *rigidbodies_[i];
    if (rigidbody.placement_.body->IsEnabled()) PrepareBody(rigidbody, seconds);
  }
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D& collider = *colliders_[i];
    // Most colliders stand still with nothing changed: passed over here, the rest synced.
    if (!collider.fieldsVisited_ && collider.gameObject().layer() == collider.layer_ &&
        collider.placementSeen_.Matches(collider.transform()))
      continue;
    SyncCollider(collider);
  }

  const int parts = SubstepsFor(seconds);
  const float part = seconds / static_cast<float>(parts);
  for (int i = 0; i < parts; ++i) world_->Step(part, velocityIterations, positionIterations);
  world_->ClearForces();

  for (Rigidbody2D* rigidbody : rigidbodies_) FinishBody(*rigidbody);
  QueueStays();
  stepping_ = false;
  Deliver();
}

// ---------------------------------------------------------------- contacts

void Physics2D::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (!ColliderOf(fa) || !ColliderOf(fb)) return;
  contacts_.push_back(
      {contact, ColliderOf(fa), ColliderOf(fb), fa->IsSensor() || fb->IsSensor(), true});
  const Contact& added = contacts_.back();
  QueuePair(added.trigger ? NoticeKind::TriggerEnter : NoticeKind::CollisionEnter, added, true);
}

void Physics2D::EndContact(b2Contact* contact) {
  // A linear search: a duel has a few dozen contacts at most.
  for (size_t i = 0; i < contacts_.size(); ++i) {
    if (contacts_[i].contact != contact) continue;
    const Contact ended = contacts_[i];
    contacts_[i] = contacts_.back();
    contacts_.pop_back();
    QueuePair(ended.trigger ? NoticeKind::TriggerExit : NoticeKind::CollisionExit, ended, false);
    return;
  }
}

void Physics2D::QueuePair(NoticeKind kind, const Contact& contact, bool withPoints) {
  if (muted_) return;
  Notice forA{kind, contact.a, contact.b, contact.a->attached_, contact.b->attached_, {},
              {},   0,         {}};
  Notice forB{kind, contact.b, contact.a, contact.b->attached_, contact.a->attached_, {},
              {},   0,         {}};
  if (!contact.trigger) {
    const b2Contact& c = *contact.contact;
    const Vec2 va = FromB2(c.GetFixtureA()->GetBody()->GetLinearVelocity());
    const Vec2 vb = FromB2(c.GetFixtureB()->GetBody()->GetLinearVelocity());
    forA.relativeVelocity = va - vb;
    forB.relativeVelocity = vb - va;
    if (withPoints) {
      b2WorldManifold world;
      c.GetWorldManifold(&world);
      const int count = std::min(c.GetManifold()->pointCount, 2);
      // Box2D's normal points from A to B; each side is given the one pointing at itself.
      forA.normal = -FromB2(world.normal);
      forB.normal = FromB2(world.normal);
      forA.contactCount = forB.contactCount = count;
      for (int i = 0; i < count; ++i) {
        const auto index = static_cast<size_t>(i);
        forA.contacts[index] = forB.contacts[index] = FromB2(world.points[index]);
      }
    }
  }
  outbox_.push_back(forA);
  outbox_.push_back(forB);
}

void Physics2D::QueueStays() {
  for (Contact& contact : contacts_) {
    if (contact.fresh) {
      contact.fresh = false;
      continue;
    }
    QueuePair(contact.trigger ? NoticeKind::TriggerStay : NoticeKind::CollisionStay, contact, true);
  }
}

void Physics2D::Deliver() {
  if (stepping_ || delivering_) return;
  delivering_ = true;
  // Index loop: receivers may switch colliders off, which queues more notices at the end.
  for (size_t i = 0; i < outbox_.size(); ++i) {
    const Notice notice = outbox_[i];
    DeliverOne(notice);
  }
  outbox_.clear();
  delivering_ = false;
}

void Physics2D::DeliverOne(const Notice& notice) {
  Collider2D* self = notice.self.Get();
  Collider2D* other = notice.other.Get();
  if (!self || !other) return;
  // A contact ended by a receiver earlier in this delivery has had its exit queued: no stay.
  const bool stay =
      notice.kind == NoticeKind::CollisionStay || notice.kind == NoticeKind::TriggerStay;
  if (stay && (!InWorld(*self) || !InWorld(*other))) return;
  GameObject& own = self->gameObject();
  DeliverTo(own, self->receivers_, notice, *self, *other);
  if (Rigidbody2D* body = notice.selfBody.Get(); body && &body->gameObject() != &own)
    DeliverTo(body->gameObject(), body->receivers_, notice, *self, *other);
}

void Physics2D::DeliverTo(GameObject& object, ReceiverList2D& receivers, const Notice& notice,
                          Collider2D& self, Collider2D& other) {
  if (!object.activeInHierarchy()) return;
  // An object being torn down hears nothing of its own colliders leaving; one only marked for
  // destruction is still in the world and hears everything until it goes.
  if (object.IsDestroyRequested() && !InWorld(self)) return;
  Collision2D collision;
  const bool isCollision = notice.kind == NoticeKind::CollisionEnter ||
                           notice.kind == NoticeKind::CollisionStay ||
                           notice.kind == NoticeKind::CollisionExit;
  if (isCollision) {
    collision.collider = &other;
    collision.gameObject = &other.gameObject();
    collision.rigidbody = notice.otherBody;
    collision.ownCollider = &self;
    collision.relativeVelocity = notice.relativeVelocity;
    collision.normal = notice.normal;
    collision.contactCount = notice.contactCount;
    collision.contacts = notice.contacts;
  }
  Engine& engine = object.engine();
  // Components a receiver adds hear from the next notice on; none can go during a delivery.
  const std::vector<ReceiverList2D::Entry>& entries = receivers.Of(object);
  for (size_t i = 0; i < entries.size(); ++i) {
    Component* component = entries[i].component;
    ContactReceiver2D* receiver = entries[i].receiver;
    if (!receiver) continue;
    switch (notice.kind) {
      case NoticeKind::CollisionEnter:
        engine.Guarded(component, "OnCollisionEnter2D",
                       [&] { receiver->OnCollisionEnter2D(collision); });
        break;
      case NoticeKind::CollisionStay:
        engine.Guarded(component, "OnCollisionStay2D",
                       [&] { receiver->OnCollisionStay2D(collision); });
        break;
      case NoticeKind::CollisionExit:
        engine.Guarded(component, "OnCollisionExit2D",
                       [&] { receiver->OnCollisionExit2D(collision); });
        break;
      case NoticeKind::TriggerEnter:
        engine.Guarded(component, "OnTriggerEnter2D", [&] { receiver->OnTriggerEnter2D(other); });
        break;
      case NoticeKind::TriggerStay:
        engine.Guarded(component, "OnTriggerStay2D", [&] { receiver->OnTriggerStay2D(other); });
        break;
      case NoticeKind::TriggerExit:
        engine.Guarded(component, "OnTriggerExit2D", [&] { receiver->OnTriggerExit2D(other); });
        break;
    }
  }
}

}  // namespace engine
