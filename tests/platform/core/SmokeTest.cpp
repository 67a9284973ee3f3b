/*
 * Loads a one-object scene from JSON and steps it, showing that a component registered by name is
 * created with its reflected field set from the data and then updated once per frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "support/HeadlessWorld.h"

using namespace dw;

namespace {
struct Counter : Component {
  int updates = 0;
  int value = 3;
  void update() override { ++updates; }
  void Bump() { ++value; }
  static void reflect(TypeBuilder& t) { t.field("value", &Counter::value).op("Bump", &Counter::Bump); }
};
DW_REGISTER_COMPONENT(Counter);
}  // namespace

TEST(Smoke, UpdatesAndLoads) {
  HeadlessWorld w;
  ASSERT_TRUE(w.loadScene(R"({"objects":[{"name":"A","components":[{"component":"Counter","value":7}]}]})"));
  w.stepFrames(3);
  auto* c = w.engine().find("A")->getComponent<Counter>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->updates, 3);
  // The 7 comes from the scene data; a field left unread would still hold its initial 3.
  EXPECT_EQ(c->value, 7);
}
