#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;
using engine::Scene;

struct Shootable {
  virtual ~Shootable() = default;
  virtual int Points() const = 0;
};
class Body : public Component {};
class Target : public Body, public Shootable {
 public:
  int Points() const override { return 3; }
};
class Plain : public Component {};

// Lookups by type learn once per pair of types whether one converts to the other; the answers
// must stay those of a full search, whatever order the questions come in.
TEST(LookupTest, ComponentsAreFoundByTheirOwnTypeTheirBasesAndTheirInterfaces) {
  Engine engine;
  GameObject& a = engine.CreateObject("a");
  GameObject& b = engine.CreateObject("b");
  Plain& plain = a.AddComponent<Plain>();
  Target& target = a.AddComponent<Target>();
  Body& body = b.AddComponent<Body>();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(a.GetComponent<Plain>(), &plain);
    EXPECT_EQ(a.GetComponent<Body>(), &target);  // the first that converts, in order added
    EXPECT_EQ(a.GetComponent<Target>(), &target);
    ASSERT_NE(a.GetComponent<Shootable>(), nullptr);
    EXPECT_EQ(a.GetComponent<Shootable>()->Points(), 3);
    EXPECT_EQ(b.GetComponent<Body>(), &body);
    EXPECT_EQ(b.GetComponent<Target>(), nullptr);
    EXPECT_EQ(b.GetComponent<Shootable>(), nullptr);
    EXPECT_EQ(a.GetComponents<Component>().size(), 3u);  // with the transform
  }
  // A component added later is seen by a type already asked about.
  Target& second = b.AddComponent<Target>();
  EXPECT_EQ(b.GetComponent<Target>(), &second);
  EXPECT_EQ(b.GetComponents<Body>(), (std::vector<Body*>{&body, &second}));
}

class Radar final : public engine::EngineSystem {};
class Sonar final : public engine::EngineSystem {};

TEST(LookupTest, AServiceAddedAfterAFailedLookupIsFound) {
  Engine engine;
  EXPECT_EQ(engine.GetSystem<Radar>(), nullptr);
  EXPECT_EQ(engine.GetSystem<Sonar>(), nullptr);
  Radar& radar = engine.AddSystem<Radar>();
  EXPECT_EQ(engine.GetSystem<Radar>(), &radar);
  EXPECT_EQ(engine.GetSystem<Sonar>(), nullptr);
  Sonar& sonar = engine.AddSystem<Sonar>();
  EXPECT_EQ(engine.GetSystem<Sonar>(), &sonar);
  EXPECT_EQ(engine.GetSystem<Radar>(), &radar);
}

}  // namespace
