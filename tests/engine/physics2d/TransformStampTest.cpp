/*
 * Checks when a stamp taken of a transform stops matching it. The tests build a small hierarchy,
 * take a stamp of one transform, change something and ask the stamp again. Matches looks at values
 * as well as structure, so a move anywhere from the leaf up to its root breaks it. SameChain looks
 * only at which transforms lie on that path, so it outlives moves and fails on re-parenting. One
 * parameterised suite runs a single change per case, and the plain tests cover SameChain, the
 * depth limit and chains of unequal length.
 */
#include "engine/physics2d/TransformStamp.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::TransformStamp;
using engine::Vec3;

// root -> middle -> leaf, and a holder elsewhere; the stamp is taken of the leaf.
struct Chain {
  // The references point at transforms of objects made through the fixture's engine; the struct
  // owns nothing.
  Transform& root;
  Transform& middle;
  Transform& leaf;
  Transform& other;
};

struct StampCase {
  // Printed on failure and, cut down to letters and digits, used as the test's name, so two names
  // must still differ after the cut.
  std::string name;
  std::function<void(Chain&)> change;
  // What Matches must answer for the leaf after the change and before the stamp is taken again.
  bool stillMatches;
};

// GoogleTest finds this function through the argument's namespace and prints the name instead of
// the bytes of the struct.
void PrintTo(const StampCase& c, std::ostream* out) {
  *out << c.name;
}

class TransformStampTest : public testsupport::HeadlessFixture,
                           public ::testing::WithParamInterface<StampCase> {
 protected:
  Chain MakeChain() {
    GameObject& root = engine().CreateObject("root");
    GameObject& middle = engine().CreateObject("middle", root.transform());
    GameObject& leaf = engine().CreateObject("leaf", middle.transform());
    GameObject& other = engine().CreateObject("other");
    leaf.transform().SetLocalPosition({1, 2, 0});
    return {root.transform(), middle.transform(), leaf.transform(), other.transform()};
  }
};

TEST_P(TransformStampTest, MatchesUntilTheTransformOrAnAncestorChanges) {
  const StampCase& c = GetParam();
  Chain chain = MakeChain();
  TransformStamp stamp;
  stamp.Take(chain.leaf);
  // An ASSERT, because if a fresh stamp did not match, the answer after the change would prove
  // nothing.
  ASSERT_TRUE(stamp.Matches(chain.leaf));
  c.change(chain);
  EXPECT_EQ(stamp.Matches(chain.leaf), c.stillMatches);
  // Taken again, it matches the chain as it now is.
  stamp.Take(chain.leaf);
  EXPECT_TRUE(stamp.Matches(chain.leaf));
}

// Setting counts as a change even when the value stays the same, and re-parenting counts even when
// the world pose is kept. Reads, and moves of a transform that is not above the leaf, leave the
// stamp matching.
INSTANTIATE_TEST_SUITE_P(
    Changes, TransformStampTest,
    ::testing::Values(StampCase{"nothing", [](Chain&) {}, true},
                      StampCase{"reading world values",
                                [](Chain& c) {
                                  (void)c.leaf.position();
                                  (void)c.leaf.rotation();
                                  (void)c.leaf.lossyScale();
                                },
                                true},
                      StampCase{"another transform moved",
                                [](Chain& c) {
                                  c.other.SetPosition({5, 5, 0});
                                },
                                true},
                      StampCase{"the leaf moved",
                                [](Chain& c) {
                                  c.leaf.SetLocalPosition({3, 0, 0});
                                },
                                false},
                      StampCase{"the leaf set to where it is",
                                [](Chain& c) { c.leaf.SetLocalPosition(c.leaf.localPosition()); },
                                false},
                      StampCase{"the parent turned",
                                [](Chain& c) { c.middle.SetLocalRotation(Quat::Euler(0, 0, 30)); },
                                false},
                      StampCase{"the root scaled",
                                [](Chain& c) {
                                  c.root.SetLocalScale({2, 2, 2});
                                },
                                false},
                      StampCase{"the root moved",
                                [](Chain& c) {
                                  c.root.SetPosition({0, 1, 0});
                                },
                                false},
                      StampCase{"the leaf re-parented, its world kept",
                                [](Chain& c) { c.leaf.SetParent(&c.other, true); }, false},
                      StampCase{"the middle re-parented, its local values kept",
                                [](Chain& c) { c.middle.SetParent(&c.other, false); }, false},
                      StampCase{"the root put under another",
                                [](Chain& c) { c.root.SetParent(&c.other, false); }, false},
                      StampCase{"the leaf made a root",
                                [](Chain& c) { c.leaf.SetParent(nullptr, true); }, false}),
    [](const ::testing::TestParamInfo<StampCase>& info) {
      // GoogleTest does not accept spaces or commas in a parameter name, so they are dropped: "the
      // leaf moved" becomes "theleafmoved".
      std::string name;
      for (char ch : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      return name;
    });

TEST_F(TransformStampTest, TheSameChainSurvivesMovesButNotReParentingAnywhereOnIt) {
  Chain chain = MakeChain();
  TransformStamp stamp;
  EXPECT_FALSE(stamp.SameChain(chain.leaf));  // nothing taken
  stamp.Take(chain.leaf);
  chain.leaf.SetLocalPosition({4, 0, 0});
  chain.root.SetLocalScale({2, 2, 2});
  // The two moves changed values but no parent, so the two questions get different answers here.
  EXPECT_TRUE(stamp.SameChain(chain.leaf));
  EXPECT_FALSE(stamp.Matches(chain.leaf));
  EXPECT_FALSE(stamp.SameChain(chain.middle));
  // The leaf's path is now leaf, middle, other. It is three long as before, so only comparing the
  // transforms themselves can tell the two apart.
  chain.middle.SetParent(&chain.other, true);
  EXPECT_FALSE(stamp.SameChain(chain.leaf));
  chain.middle.SetParent(&chain.root, true);
  EXPECT_TRUE(stamp.SameChain(chain.leaf)) << "the same transforms again";
  // The path becomes leaf, middle, root, other. The three stamped transforms still begin it, so
  // comparing just those would wrongly report the same chain.
  chain.root.SetParent(&chain.other, true);
  EXPECT_FALSE(stamp.SameChain(chain.leaf)) << "one more above";
}

TEST_F(TransformStampTest, NothingTakenAndTooDeepAChainNeverMatch) {
  Chain chain = MakeChain();
  TransformStamp stamp;
  EXPECT_FALSE(stamp.Matches(chain.leaf));

  // A chain of exactly the deepest length is watched; one more level is not.
  std::vector<Transform*> levels{&engine().CreateObject("0").transform()};
  // The list starts with one root and the loop adds kMaxDepth - 1 children, so the path of the
  // last one, itself included, is exactly kMaxDepth long.
  for (int i = 1; i < TransformStamp::kMaxDepth; ++i)
    levels.push_back(&engine().CreateObject(std::to_string(i), *levels.back()).transform());
  stamp.Take(*levels.back());
  EXPECT_TRUE(stamp.Matches(*levels.back()));
  Transform& deeper = engine().CreateObject("deeper", *levels.back()).transform();
  // Taking a chain that is too deep raises no error but leaves a stamp that does not match even
  // the unchanged transform, so a caller sees it as changed.
  stamp.Take(deeper);
  EXPECT_FALSE(stamp.Matches(deeper));
}

TEST_F(TransformStampTest, AStampOfAShorterChainDoesNotMatchALongerOne) {
  Chain chain = MakeChain();
  TransformStamp stamp;
  // The middle's path (middle, root) is the tail of the leaf's path (leaf, middle, root), so the
  // mismatch is checked in both directions.
  stamp.Take(chain.middle);
  EXPECT_FALSE(stamp.Matches(chain.leaf));
  stamp.Take(chain.leaf);
  EXPECT_FALSE(stamp.Matches(chain.middle));
}

}  // namespace
