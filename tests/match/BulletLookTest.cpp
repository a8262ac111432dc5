/*
 * Checks how BulletLook dresses a bullet's picture and trail, and a hit's burst, for a given
 * bullet type. Expected values come from two tables that share the type as index: the pictures in
 * GameData's bulletTypes and the colours, shapes and sizes from BulletLook::ForType. MakeBullet
 * builds the object, switching it off and on makes the Bullet draw a type, and DressedAs compares
 * the result with both tables.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "match/Bullet.h"
#include "match/BulletLook.h"
#include "match/GameData.h"
#include "tests/game/GameFixture.h"

namespace {

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Scene;
using engine::SpriteRenderer;

class BulletLookTest : public gametest::GameFixture {
 protected:
  // Borrowed pointers into the built scene; nothing here is owned or freed by the test.
  struct Parts {
    GameObject* object = nullptr;
    Bullet* bullet = nullptr;
    BulletLook* look = nullptr;
    SpriteRenderer* picture = nullptr;
    ParticleSystem* trail = nullptr;
  };

  // A bullet as the game builds one, with the look added before or after the Bullet.
  Parts MakeBullet(bool lookFirst) {
    Parts p;
    BuildScene([&](Engine& e, Scene&) {
      GameObject& o = e.CreateObject("Bullet");
      p.object = &o;
      p.picture = &o.AddComponent<SpriteRenderer>();
      o.AddComponent<engine::Rigidbody2D>().SetGravityScale(0);
      o.AddComponent<engine::CircleCollider2D>().SetEnabled(false);
      p.trail = &o.AddComponent<ParticleSystem>();
      p.trail->playOnAwake = false;
      // Component order matters because it decides whether the look is enabled before or after the
      // Bullet has drawn its type.
      if (lookFirst) p.look = &o.AddComponent<BulletLook>();
      p.bullet = &o.AddComponent<Bullet>();
      if (!lookFirst) p.look = &o.AddComponent<BulletLook>();
    });
    return p;
  }

  static ::testing::AssertionResult DressedAs(const Parts& p, int type) {
    const auto& types = GameData::Instance()->bulletTypes;
    // at() throws for a type outside the catalogue, and a negative one becomes a huge index, so
    // neither reads past the table.
    if (p.picture->sprite() != types.at(static_cast<size_t>(type)).sprite)
      return ::testing::AssertionFailure() << "picture is not type " << type << "'s";
    const BulletLook::Look& look = BulletLook::ForType(type);
    if (!(p.trail->startColor == look.trailStart) || !(p.trail->endColor == look.trailEnd) ||
        p.trail->shape != look.trailShape)
      return ::testing::AssertionFailure() << "trail is not type " << type << "'s";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(BulletLookTest, EachLoadShowsTheTypeTheBulletDrew) {
  const auto& types = GameData::Instance()->bulletTypes;
  ASSERT_EQ(types.size(), 3u);
  for (const auto& t : types) ASSERT_NE(t.sprite, nullptr) << "the catalogue names its pictures";

  for (bool lookFirst : {false, true}) {
    SCOPED_TRACE(lookFirst ? "look before the bullet" : "look after the bullet");
    Parts p = MakeBullet(lookFirst);
    std::set<int> seen;
    // Forty draws make a missed type very unlikely: with equal odds for three types the chance is
    // about 3 * (2/3)^40, under one in a million.
    for (int load = 0; load < 40; ++load) {
      p.object->SetActive(false);
      p.object->SetActive(true);  // the magazine loads it: a new type is drawn
      // A look added before the Bullet may still show the old type at this point, so that order is
      // held to a match only after the next frame.
      if (!lookFirst) {
        // Dressed at once: nothing of the old type is ever drawn.
        ASSERT_TRUE(DressedAs(p, p.bullet->typeIndex())) << "load " << load;
      }
      RunFrames(1);
      ASSERT_TRUE(DressedAs(p, p.bullet->typeIndex())) << "load " << load;
      EXPECT_EQ(p.look->appliedType(), p.bullet->typeIndex());
      seen.insert(p.bullet->typeIndex());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << "every type gets its turn";
  }
}

TEST_F(BulletLookTest, TypesLookApartInFlightAndWhereTheyEnd) {
  const auto& types = GameData::Instance()->bulletTypes;
  for (int a = 0; a < BulletLook::kLookCount; ++a) {
    for (int b = a + 1; b < BulletLook::kLookCount; ++b) {
      SCOPED_TRACE(std::to_string(a) + " vs " + std::to_string(b));
      const BulletLook::Look& x = BulletLook::ForType(a);
      const BulletLook::Look& y = BulletLook::ForType(b);
      EXPECT_FALSE(x.trailStart == y.trailStart);
      EXPECT_FALSE(x.impactStart == y.impactStart);
      // Textures are compared rather than sprites, so two cuts of one shared texture would count
      // as the same picture.
      EXPECT_NE(types[static_cast<size_t>(a)].sprite->texture(),
                types[static_cast<size_t>(b)].sprite->texture());
    }
  }
}

TEST_F(BulletLookTest, DressesHitEffectsAndWrapsTypesPastTheTable) {
  ParticleSystem* burst = nullptr;
  BuildScene(
      [&](Engine& e, Scene&) { burst = &e.CreateObject("Burst").AddComponent<ParticleSystem>(); });
  struct Case {
    int type;
    int lookOf;
  };
  // Type 4 wraps round a table of three to look 1 (4 % 3), while -1 falls back to look 0 instead
  // of wrapping to the last.
  for (Case c : {Case{0, 0}, Case{2, 2}, Case{4, 1}, Case{-1, 0}}) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    BulletLook::DressImpact(*burst, c.type);
    const BulletLook::Look& look = BulletLook::ForType(c.lookOf);
    EXPECT_EQ(burst->startColor, look.impactStart);
    EXPECT_EQ(burst->burstCount, look.impactBurst);
    EXPECT_FLOAT_EQ(burst->startSize, look.impactSize);
    EXPECT_EQ(burst->shape, look.impactShape);
  }
}

TEST_F(BulletLookTest, ATypeWithoutACataloguePictureKeepsThePicture) {
  Parts p = MakeBullet(false);
  const auto before = p.picture->sprite();
  // Without a picture to begin with, the comparison after Apply would pass on two nulls.
  ASSERT_NE(before, nullptr);
  // Type 7 is beyond the catalogue's three entries, so only the trail changes; appliedType still
  // records 7 itself, not a wrapped index, and no warning is logged.
  p.look->Apply(7);
  EXPECT_EQ(p.picture->sprite(), before);
  EXPECT_EQ(p.trail->startColor, BulletLook::ForType(7).trailStart);
  EXPECT_EQ(p.look->appliedType(), 7);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
}

}  // namespace
