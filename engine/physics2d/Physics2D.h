#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2Shape;
class b2World;

namespace engine {

class Collider2D;
class GameObject;
class ReceiverList2D;
class Rigidbody2D;
struct BodyPlacement;

// The 2D physics world, on Box2D. Each fixed step it carries transforms moved by code to their
// bodies, steps the world, writes the bodies' placements back to their transforms and then
// delivers the contact notices the step produced (see ContactReceiver2D). Box2D reports contacts
// from inside its step, where the world may not change, so they are recorded and delivered after.
//
// Layers: every collider takes its object's layer (0..31). One table for the whole world says
// which pairs of layers do not touch; it applies to triggers too, and a change to it (or to an
// object's layer) takes effect at the next step, ending or starting contacts as needed.
class Physics2D final : public EngineSystem {
 public:
  static constexpr int kLayerCount = 32;
  // Box2D moves a body at most 2 units a step; a step is split into up to this many parts so
  // the fastest body stays well under that.
  static constexpr int kMaxSubsteps = 8;

  explicit Physics2D(Vec2 gravity = {0, -9.81f});
  ~Physics2D() override;
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // Units per second squared.
  Vec2 gravity() const;
  void SetGravity(Vec2 gravity);
  // Solver passes per step: more is stiffer and slower.
  int velocityIterations = 8;
  int positionIterations = 3;

  // Colliders on layers `a` and `b` stop (or, with ignore false, resume) touching each other.
  // Out-of-range layers are refused with an error in the log.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  void FixedStep(Engine& engine, float seconds) override;
  // The loaded scenes go all at once: their contacts end without notices until the new scene
  // has loaded.
  void BeforeSceneLoad(Engine& engine) override;

  // Pairs of colliders touching (or overlapping, for triggers) after the last step.
  int contactCount() const { return static_cast<int>(contacts_.size()); }
  b2World& world() { return *world_; }

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  class Callbacks;

  struct Contact {
    b2Contact* contact;
    Collider2D* a;  // fixture A's collider
    Collider2D* b;
    bool trigger;
    bool fresh;  // began in the current step: no stay notice yet
  };
  enum class NoticeKind : uint8_t {
    CollisionEnter,
    CollisionStay,
    CollisionExit,
    TriggerEnter,
    TriggerStay,
    TriggerExit
  };
  // One notice for one side of a contact, taken when it happened.
  struct Notice {
    NoticeKind kind;
    Ref<Collider2D> self;
    Ref<Collider2D> other;
    Ref<Rigidbody2D> selfBody;
    Ref<Rigidbody2D> otherBody;
    Vec2 relativeVelocity;
    Vec2 normal;
    int contactCount;
    std::array<Vec2, 2> contacts;
  };

  // --- bodies and fixtures (never during a step)
  void CreateBody(Rigidbody2D& rigidbody);
  // These end contacts; the component calling them delivers the exit notices (Deliver) when it
  // is done, never in the middle of the world's own loops.
  void DestroyBody(Rigidbody2D& rigidbody);
  // A collider joins the world: a fixture on its body (made if needed), and the registry.
  void AddCollider(Collider2D& collider);
  void RemoveCollider(Collider2D& collider);
  // The fixture alone; the collider keeps its place in the registry.
  void CreateFixture(Collider2D& collider);
  void DestroyFixture(Collider2D& collider);
  void RebuildFixture(Collider2D& collider);
  // Shape, material and trigger changes of a collider in the world.
  void ApplyColliderSettings(Collider2D& collider);
  void UpdateShape(Collider2D& collider);
  static void WriteShape(const Collider2D& collider, b2Shape& shape);
  // The collider's contacts are tested against the layer table again at the next step.
  void Refilter(Collider2D& collider);

  // --- placement
  void PlaceFromTransform(BodyPlacement& placement);
  void CarryIfMoved(BodyPlacement& placement);
  void WriteBack(BodyPlacement& placement);
  // For an enabled body only (the step passes over the others).
  void PrepareBody(Rigidbody2D& rigidbody, float seconds);
  void FinishBody(Rigidbody2D& rigidbody);
  void SyncCollider(Collider2D& collider);
  int SubstepsFor(float seconds) const;

  // --- contacts
  void BeginContact(b2Contact* contact);
  void EndContact(b2Contact* contact);
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) const;
  void QueuePair(NoticeKind kind, const Contact& contact, bool withPoints);
  void QueueStays();
  // Delivers queued notices unless a step or a delivery is under way (which delivers them).
  void Deliver();
  void DeliverOne(const Notice& notice);
  void DeliverTo(GameObject& object, ReceiverList2D& receivers, const Notice& notice,
                 Collider2D& self, Collider2D& other);

  std::unique_ptr<Callbacks> callbacks_;
  std::unique_ptr<b2World> world_;
  std::array<uint32_t, kLayerCount> ignore_{};  // bit b of ignore_[a]: layers a and b don't touch
  std::vector<Rigidbody2D*> rigidbodies_;       // those with a body
  std::vector<Collider2D*> colliders_;          // those in the world
  std::vector<Contact> contacts_;
  std::vector<Notice> outbox_;
  bool stepping_ = false;
  bool delivering_ = false;
  bool muted_ = false;
  Engine* subscribedTo_ = nullptr;  // whose sceneLoaded ends the muting
};

}  // namespace engine
