// Change stamps: what counts as a change of a transform.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

TEST(TransformChangeStamp, OnlyWritesThatChangeAValueStampTheTransform) {
  // Each case is one write and whether it should count as a change. Most come in pairs, the same
  // value and then another, through one setter.
  struct Case {
    const char* name;
    std::function<void(Transform&)> write;
    bool changes;
  };
  // The child starts at local position (1, 2, 3), rotated 30 degrees about y, scaled 2, under a
  // moved and scaled parent.
  const Case cases[] = {
      {"same local position", [](Transform& t) { t.setLocalPosition({1, 2, 3}); }, false},
      {"other local position", [](Transform& t) { t.setLocalPosition({1, 2, 4}); }, true},
      {"same local rotation", [](Transform& t) { t.setLocalRotation(eulerToQuat({0, 30, 0})); }, false},
      {"other local rotation", [](Transform& t) { t.setLocalRotation(eulerToQuat({0, 31, 0})); }, true},
      {"same local scale", [](Transform& t) { t.setLocalScale(glm::vec3(2)); }, false},
      {"other local scale", [](Transform& t) { t.setLocalScale(glm::vec3(3)); }, true},
      {"same world position", [](Transform& t) { t.setPosition(t.position()); }, false},
      {"other world position", [](Transform& t) { t.setPosition(t.position() + glm::vec3(0, 1, 0)); }, true},
      {"same world rotation", [](Transform& t) { t.setRotation(t.rotation()); }, false},
      {"other world rotation", [](Transform& t) { t.rotate({0, 0, 10}); }, true},
      {"moving by nothing", [](Transform& t) { t.translate(glm::vec3(0)); }, false},
  };
  // Every case gets a fresh world, so no write can influence the starting values of the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessWorld world;
    GameObject& parent = world.scene().createObject("Parent");
    // With this offset and scale the child's world position is (5 + 2, 0 + 4, -2 + 6) = (7, 4, 4),
    // not its local (1, 2, 3), so the world cases really go through the parent.
    parent.transform().setLocalPosition({5, 0, -2});
    parent.transform().setLocalScale(glm::vec3(2));
    GameObject& child = world.scene().createObject("Child", &parent);
    Transform& t = child.transform();
    t.setLocalPosition({1, 2, 3});
    t.setLocalRotation(eulerToQuat({0, 30, 0}));
    t.setLocalScale(glm::vec3(2));
    // Read only after the setup, whose own writes change values too. The second stamp is shared by
    // all transforms, so comparing it also shows that a write without effect stamped no other
    // transform.
    const uint64_t stamp = t.changeStamp(), latest = Transform::latestChangeStamp();
    c.write(t);
    EXPECT_EQ(t.changeStamp() != stamp, c.changes);
    EXPECT_EQ(Transform::latestChangeStamp() != latest, c.changes);
  }
}

// The world stamp changes with any change up the parent chain, and only then.
TEST(TransformChangeStamp, TheWorldStampFollowsEveryChangeUpTheParentChain) {
  HeadlessWorld world;
  GameObject& root = world.scene().createObject("Root");
  root.transform().setLocalPosition({1, 0, 0});
  GameObject& arm = world.scene().createObject("Arm", &root);
  GameObject& hand = world.scene().createObject("Hand", &arm);
  GameObject& other = world.scene().createObject("Other");
  EXPECT_EQ(hand.transform().worldChangeStamp(), root.transform().worldChangeStamp())
      << "a new child starts from its parent's";

  struct Step {
    const char* name;
    std::function<void()> change;
    bool handMoves;
  };
  const Step steps[] = {
      {"the root moves", [&] { root.transform().setLocalPosition({2, 0, 0}); }, true},
      {"the arm turns", [&] { arm.transform().rotate({0, 10, 0}); }, true},
      {"the hand scales", [&] { hand.transform().setLocalScale(glm::vec3(2)); }, true},
      {"another object moves", [&] { other.transform().setLocalPosition({0, 5, 0}); }, false},
      {"the root is written the value it has", [&] { root.transform().setLocalPosition({2, 0, 0}); }, false},
      {"the arm goes under another parent", [&] { arm.setParent(&other); }, true},
      {"the old root moves", [&] { root.transform().setLocalPosition({3, 0, 0}); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const uint64_t before = hand.transform().worldChangeStamp();
    step.change();
    EXPECT_EQ(hand.transform().worldChangeStamp() != before, step.handMoves);
  }
}

// Stamps taken from a block (as the tween runner does) are as good as single ones: unique, passed down
// to children, and the newest stamp moves past them for a reader on this thread or another.
TEST(TransformChangeStamp, StampsFromABlockStayUniqueAndTheNewestStampMovesPastThem) {
  HeadlessWorld world;
  GameObject& crate = world.scene().createObject("Crate");
  GameObject& lid = world.scene().createObject("Lid", &crate);
  GameObject& barrel = world.scene().createObject("Barrel");
  std::set<uint64_t> seen;
  uint64_t readHere = 0, readElsewhere = 0;
  {
    const Transform::StampBlock block;
    crate.transform().setLocalPosition({1, 0, 0});
    EXPECT_EQ(lid.transform().worldChangeStamp(), crate.transform().changeStamp());
    EXPECT_EQ(glm::vec3(lid.transform().localToWorldMatrix()[3]), glm::vec3(1, 0, 0));
    readHere = Transform::latestChangeStamp();
    barrel.transform().setLocalPosition({0, 2, 0});
    EXPECT_NE(Transform::latestChangeStamp(), readHere) << "a change after a read on this thread";
    crate.transform().setLocalPosition({3, 0, 0});
    std::thread([&] { readElsewhere = Transform::latestChangeStamp(); }).join();
    lid.transform().setLocalPosition({0, 1, 0});
    EXPECT_EQ(glm::vec3(lid.transform().localToWorldMatrix()[3]), glm::vec3(3, 1, 0));
    for (const Transform* t : {&crate.transform(), &lid.transform(), &barrel.transform()})
      seen.insert(t->changeStamp());
  }
  EXPECT_NE(Transform::latestChangeStamp(), readElsewhere) << "a change after a read on another thread";
  barrel.transform().setLocalPosition({0, 3, 0});  // one stamp on its own, outside any block
  seen.insert(barrel.transform().changeStamp());
  EXPECT_EQ(seen.size(), 4u) << "the crate, the lid, the barrel twice";
}

}  // namespace
}  // namespace dw
