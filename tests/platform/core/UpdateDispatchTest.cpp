// The per-frame callback order (execution order, then scene order, then attach order) while objects
// are created, moved, reordered, deactivated and destroyed in every way the engine allows.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

std::vector<const Component*> updated, lateUpdated, fixedUpdated;

struct Ticking : Component {
  void update() override { updated.push_back(this); }
  void lateUpdate() override { lateUpdated.push_back(this); }
  void fixedUpdate() override { fixedUpdated.push_back(this); }
  static void reflect(TypeBuilder&) {}
};
struct EarlyTicking : Ticking {
  static void reflect(TypeBuilder& t) { t.executionOrder(-5); }
};
struct LateTicking : Ticking {
  static void reflect(TypeBuilder& t) { t.executionOrder(7); }
};
struct OnlyUpdates : Component {
  void update() override { updated.push_back(this); }
  static void reflect(TypeBuilder&) {}
};
struct Still : Component {
  static void reflect(TypeBuilder&) {}
};
DW_REGISTER_COMPONENT_AS(Ticking, "UpdateDispatchTest.Ticking");
DW_REGISTER_COMPONENT_AS(EarlyTicking, "UpdateDispatchTest.EarlyTicking");
DW_REGISTER_COMPONENT_AS(LateTicking, "UpdateDispatchTest.LateTicking");
DW_REGISTER_COMPONENT_AS(OnlyUpdates, "UpdateDispatchTest.OnlyUpdates");
DW_REGISTER_COMPONENT_AS(Still, "UpdateDispatchTest.Still");

int orderOf(const Component* c) {
  if (dynamic_cast<const EarlyTicking*>(c)) return -5;
  if (dynamic_cast<const LateTicking*>(c)) return 7;
  return 0;
}

/// What the engine must call: every active component with the callback, walked in scene order and
/// stably sorted by execution order.
std::vector<const Component*> expectedOrder(Engine& engine, bool lateToo) {
  std::vector<const Component*> out;
  engine.forEachObject([&](GameObject& o) {
    for (auto& c : o.components())
      if (c->isActiveAndEnabled() && (dynamic_cast<Ticking*>(c.get()) || (!lateToo && dynamic_cast<OnlyUpdates*>(c.get()))))
        out.push_back(c.get());
  });
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return orderOf(a) < orderOf(b); });
  return out;
}

class UpdateDispatchTest : public ::testing::Test {
protected:
  UpdateDispatchTest() { world_.engine().time().fixedDeltaTime = 1.0f / 55.0f; }  // one fixed step a frame

  /// Runs a frame and checks that every list ran in the order the scene has now.
  void expectSceneOrder(const char* when) {
    updated.clear();
    lateUpdated.clear();
    fixedUpdated.clear();
    world_.stepFrames(1);
    const auto ticking = expectedOrder(world_.engine(), true);
    EXPECT_EQ(updated, expectedOrder(world_.engine(), false)) << when;
    EXPECT_EQ(lateUpdated, ticking) << when;
    EXPECT_EQ(fixedUpdated, ticking) << when;
  }

  std::vector<GameObject*> everything() {
    std::vector<GameObject*> all;
    world_.engine().forEachObject([&](GameObject& o) {
      if (!o.destroyPending()) all.push_back(&o);
    });
    return all;
  }

  void addSomething(GameObject& o, int pick) {
    switch (pick % 5) {
      case 0: o.addComponent<Ticking>(); break;
      case 1: o.addComponent<EarlyTicking>(); break;
      case 2: o.addComponent<LateTicking>(); break;
      case 3: o.addComponent<OnlyUpdates>(); break;
      default: o.addComponent<Still>(); break;
    }
  }

  HeadlessWorld world_;
};

TEST_F(UpdateDispatchTest, FollowsTheSceneThroughEveryKindOfChange) {
  Engine& engine = world_.engine();
  Random& random = engine.random();
  auto pick = [&](size_t n) { return size_t(random.range(0, int(n))); };
  for (int i = 0; i < 20; ++i) addSomething(world_.scene().createObject("root"), i);
  expectSceneOrder("built");

  for (int round = 0; round < 60; ++round) {
    for (int change = 0; change < 8; ++change) {
      auto all = everything();
      if (all.empty()) break;
      GameObject& o = *all[pick(all.size())];
      switch (pick(9)) {
        case 0: addSomething(engine.activeScene().createObject("new root"), int(pick(5))); break;
        case 1: addSomething(o.scene().createObject("child", &o), int(pick(5))); break;
        case 2: addSomething(o, int(pick(5))); break;
        case 3: {  // under another object, never its own descendant
          GameObject& to = *all[pick(all.size())];
          bool descendant = false;
          for (GameObject* p = &to; p; p = p->parent()) descendant |= p == &o;
          o.setParent(descendant ? nullptr : &to);
          break;
        }
        case 4: o.setSiblingIndex(int(pick(4))); break;
        case 5: o.setActive(!o.activeSelf()); break;
        case 6: engine.destroy(&o); break;
        case 7:
          if (!o.parent() && round % 3 == 0) engine.dontDestroyOnLoad(o);
          break;
        default:
          if (round % 10 == 5) engine.createScene("more " + std::to_string(round));
          break;
      }
    }
    expectSceneOrder(("round " + std::to_string(round)).c_str());
    if (HasFailure()) return;
  }
}

// Objects put again and again at the same place use up the room between two neighbours' keys; the
// order still holds after the keys are spread out again.
TEST_F(UpdateDispatchTest, ManyInsertionsAtOnePlaceKeepTheOrder) {
  Scene& scene = world_.scene();
  GameObject& before = scene.createObject("before");
  before.addComponent<Ticking>();
  GameObject& list = scene.createObject("list");
  GameObject& after = scene.createObject("after");
  after.addComponent<Ticking>();
  for (int i = 0; i < 300; ++i) {
    GameObject& row = scene.createObject("row", &list);
    row.addComponent<Ticking>();
    row.setSiblingIndex(0);  // always first: the gap to the list object halves every time
  }
  for (int i = 0; i < 300; ++i) {
    GameObject& root = scene.createObject("root");
    root.addComponent<Ticking>();
    root.setSiblingIndex(1);  // right after "before"
  }
  expectSceneOrder("after many insertions at one place");
  ASSERT_FALSE(updated.empty());
  EXPECT_EQ(updated.front(), before.getComponent<Ticking>());
  EXPECT_EQ(updated.back(), after.getComponent<Ticking>());
  EXPECT_EQ(updated[301], list.children().front()->getComponent<Ticking>());
}

// A component added or an object moved while the list runs joins next time and runs once per frame.
TEST_F(UpdateDispatchTest, ChangesWhileTheListRunsJoinTheNextFrame) {
  Scene& scene = world_.scene();
  GameObject& mover = scene.createObject("mover");
  scene.createObject("middle").addComponent<Ticking>();
  GameObject& last = scene.createObject("last");
  struct Shuffler : Component {
    GameObject* last = nullptr;
    int runs = 0;
    void update() override {
      updated.push_back(this);
      ++runs;
      gameObject().setParent(runs % 2 ? last : nullptr);  // moves itself after the others, then back
      gameObject().addComponent<OnlyUpdates>();
    }
  };
  auto* shuffler = mover.addComponent<Shuffler>();
  shuffler->last = &last;
  for (int frame = 0; frame < 4; ++frame) {
    updated.clear();
    world_.stepFrames(1);
    EXPECT_EQ(std::count(updated.begin(), updated.end(), shuffler), 1) << frame;
    // The ones added in earlier frames ran this frame, the new one did not.
    const auto added = mover.getComponents<OnlyUpdates>();
    ASSERT_EQ(int(added.size()), frame + 1);
    for (int i = 0; i <= frame; ++i)
      EXPECT_EQ(std::count(updated.begin(), updated.end(), added[size_t(i)]), i < frame ? 1 : 0) << frame;
  }
}

}  // namespace
}  // namespace dw
