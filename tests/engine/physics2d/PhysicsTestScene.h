#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/ContactReceiver2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "tests/support/HeadlessFixture.h"

namespace physicstest {

// Notices as "<receiver> <kind> <other>", in delivery order.
struct NoticeLog {
  std::vector<std::string> lines;
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// Writes every contact notice of its object into a shared log; optional reactions run after.
class ContactJournal : public engine::Component, public engine::ContactReceiver2D {
 public:
  NoticeLog* log = nullptr;
  engine::Collision2D lastCollision;
  std::function<void(engine::Collider2D& other)> onEnter;
  // Where this object's body stood when the notice came (physics has written it back by then).
  engine::Vec2 positionAtLastNotice;
  bool lastNoticeInFixedStep = false;

  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    lastCollision = c;
    Note("CollisionEnter", *c.collider);
    if (onEnter) onEnter(*c.collider);
  }
  void OnCollisionStay2D(const engine::Collision2D& c) override {
    lastCollision = c;
    Note("CollisionStay", *c.collider);
  }
  void OnCollisionExit2D(const engine::Collision2D& c) override {
    lastCollision = c;
    Note("CollisionExit", *c.collider);
  }
  void OnTriggerEnter2D(engine::Collider2D& other) override {
    Note("TriggerEnter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay2D(engine::Collider2D& other) override { Note("TriggerStay", other); }
  void OnTriggerExit2D(engine::Collider2D& other) override { Note("TriggerExit", other); }

 private:
  void Note(const char* kind, engine::Collider2D& other) {
    positionAtLastNotice = transform().position().XY();
    lastNoticeInFixedStep = engine().time().inFixedStep;
    if (log) log->lines.push_back(gameObject().name + " " + kind + " " + other.gameObject().name);
  }
};

// A world without gravity on frames of exactly one 0.02 s physics step.
class PhysicsTest : public testsupport::HeadlessFixture {
 protected:
  PhysicsTest() {
    clock().SetFrameSeconds(0.02f);
    physics_ = &engine().AddSystem<engine::Physics2D>(engine::Vec2{0, 0});
  }
  // The engine goes first: its teardown still tells journals of contacts ending.
  ~PhysicsTest() override { engine_.reset(); }

  engine::Physics2D& physics() { return *physics_; }

  // A static box with a journal.
  engine::GameObject& Wall(std::string name, engine::Vec2 position, engine::Vec2 size,
                           int layer = 0) {
    engine::GameObject& o = engine().CreateObject(std::move(name));
    o.SetLayer(layer);
    o.transform().SetPosition(position);
    o.AddComponent<engine::BoxCollider2D>().SetSize(size);
    Journal(o);
    return o;
  }

  engine::GameObject& Zone(std::string name, engine::Vec2 position, engine::Vec2 size,
                           int layer = 0) {
    engine::GameObject& o = Wall(std::move(name), position, size, layer);
    o.GetComponent<engine::BoxCollider2D>()->SetTrigger(true);
    return o;
  }

  // A dynamic circle with a journal.
  engine::GameObject& Ball(std::string name, engine::Vec2 position, float radius,
                           engine::Vec2 velocity = {}, int layer = 0) {
    engine::GameObject& o = engine().CreateObject(std::move(name));
    o.SetLayer(layer);
    o.transform().SetPosition(position);
    auto& body = o.AddComponent<engine::Rigidbody2D>();
    o.AddComponent<engine::CircleCollider2D>().SetRadius(radius);
    body.SetVelocity(velocity);
    Journal(o);
    return o;
  }

  ContactJournal& Journal(engine::GameObject& o) {
    if (auto* existing = o.GetComponent<ContactJournal>()) return *existing;
    auto& journal = o.AddComponent<ContactJournal>();
    journal.log = &notices;
    return journal;
  }

  static engine::Rigidbody2D& Body(engine::GameObject& o) {
    return *o.GetComponent<engine::Rigidbody2D>();
  }

  NoticeLog notices;
  engine::Physics2D* physics_ = nullptr;
};

}  // namespace physicstest
