/*
 * Drives one on-screen stick in a small UI world, both by direct calls and through input events,
 * and compares the direction it reports with what is drawn. Calls on the stick take effect at
 * once, whereas pointer, key and scripted input go to the input service and reach the stick only
 * when a frame is stepped. Each test therefore queues its input, steps the world and then reads
 * the result. Widgets must be laid out before a pointer is aimed at them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../ui/UiTesting.h"
#include "platform/input/InputState.h"
#include "platform/input/Joystick.h"
#include "support/Expect.h"

namespace dw {
namespace {

using testing::UiWorld;

// A floating stick in the lower-left of the screen: a 200-unit base with a handle child.
class JoystickTest : public ::testing::Test {
protected:
  // Must stay the first member: the references below are initialised from it in declaration order.
  UiWorld u;
  GameObject& canvas = u.canvas();
  RectTransform& base = u.widget("Joystick", canvas, {-400, -200}, {200, 200});
  RectTransform& handle = u.widget("Handle", base.gameObject(), {0, 0}, {80, 80});
  Joystick& stick = *base.gameObject().addComponent<Joystick>();
  InputState& input = u.world.engine().service<InputState>();

  void SetUp() override {
    stick.handle = &handle;
    u.layout();
  }
};

TEST_F(JoystickTest, SetAxesAppliesOptionsDeadZoneAndLength) {
  const struct {
    const char* name;
    JoystickAxes axes;
    float deadZone;
    // The cap divides by the length, so (3, 4) with length 5 becomes (0.6, 0.8). The dead zone
    // tests the length too: (0.1, 0.1) is about 0.14 long, under 0.2, and reads zero. Past the
    // zone the value is kept as given, so 0.3 stays 0.3 and is not rescaled.
    glm::vec2 set, expected;
  } cases[] = {
      {"inside the circle", JoystickAxes::Both, 0, {0.5f, -0.25f}, {0.5f, -0.25f}},
      {"capped at length 1", JoystickAxes::Both, 0, {3, 4}, {0.6f, 0.8f}},
      {"inside the dead zone", JoystickAxes::Both, 0.2f, {0.1f, 0.1f}, {0, 0}},
      {"past the dead zone", JoystickAxes::Both, 0.2f, {0.3f, 0}, {0.3f, 0}},
      {"horizontal only", JoystickAxes::Horizontal, 0, {0.5f, 0.5f}, {0.5f, 0}},
      {"vertical only", JoystickAxes::Vertical, 0, {0.5f, 0.5f}, {0, 0.5f}},
      {"not a number", JoystickAxes::Both, 0, {NAN, 1}, {0, 0}},
  };
  for (const auto& c : cases) {
    stick.axisOptions = c.axes;
    stick.deadZone = c.deadZone;
    stick.setAxes(c.set.x, c.set.y);
    expectNear(stick.direction(), c.expected, c.name);
    EXPECT_EQ(stick.horizontal(), stick.direction().x) << c.name;
    EXPECT_EQ(stick.vertical(), stick.direction().y) << c.name;
    // The handle shows the deflection within the base's radius.
    expectNear(handle.anchoredPosition, c.expected * 100.0f, std::string(c.name) + " handle");
  }
}

TEST_F(JoystickTest, AHiddenStickReadsZeroAndComesBackCentred) {
  stick.setAxes(1, 0);
  base.gameObject().setActive(false);
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  stick.setAxes(0, 1);  // code may still set it while hidden; it keeps reading zero
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  // Reset while still hidden, so neither the direction nor the handle may show the earlier values
  // on return.
  stick.resetAxes();
  base.gameObject().setActive(true);
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  EXPECT_EQ(handle.anchoredPosition, glm::vec2(0));
}

TEST_F(JoystickTest, APressOnTheWorldDrawsTheStickWhereItStartedAndSteers) {
  // Taken before the press, because the base moves to the pressed point and must return here
  // exactly on release.
  const glm::vec3 rest = base.position();
  input.pointerDown({900, 500});
  input.pointerMove({950, 450});
  EXPECT_EQ(stick.direction(), glm::vec2(0));  // events wait for the frame
  u.world.stepFrames(1);
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_FALSE(input.pressOnWidget());
  EXPECT_EQ(input.draggedJoystick(), &stick);
  EXPECT_EQ(glm::vec2(base.position()), glm::vec2(900, 500));
  expectNear(stick.direction(), {0.5f, -0.5f}, "drag of (50, -50) pixels on a 100-pixel radius");
  // Now (0, 400) from the press point, four times the radius, so the length is cut to 1.
  input.pointerMove({900, 900});
  u.world.stepFrames(1);
  expectNear(stick.direction(), {0, 1}, "capped");
  input.pointerUp({900, 900});
  u.world.stepFrames(1);
  EXPECT_FALSE(input.pointerHeld());
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  EXPECT_EQ(base.position(), rest);
}

TEST_F(JoystickTest, APressOnAButtonClicksInsteadOfSteering) {
  int clicks = 0;
  u.button("Menu", canvas, {0, 0}, {100, 100}, clicks);
  // The button was added after SetUp had laid the canvas out.
  u.layout();
  input.pointerDown({640, 360});
  // Press and release arrive within one frame, and the click must still be counted.
  input.pointerUp({640, 360});
  u.world.stepFrames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(input.pressOnWidget());
  EXPECT_FALSE(stick.dragging());
}

TEST_F(JoystickTest, KeysSteerAndLetGoOnce) {
  input.setKey(Key::W, true);
  input.setKey(Key::D, true);
  u.world.stepFrames(1);
  expectNear(stick.direction(), {std::sqrt(0.5f), std::sqrt(0.5f)}, "diagonal");
  // Releasing two keys and pressing another in the same frame must leave just the new direction.
  input.setKey(Key::W, false);
  input.setKey(Key::D, false);
  input.setKey(Key::Left, true);
  u.world.stepFrames(1);
  expectNear(stick.direction(), {-1, 0}, "arrow key");
  input.setKey(Key::Left, false);
  u.world.stepFrames(1);
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  stick.setAxes(0, 0.5f);  // with no key held, code's values stand
  // Two frames, so that zeroing an idle stick every frame would be caught; only the frame of the
  // key's release may zero it.
  u.world.stepFrames(2);
  expectNear(stick.direction(), {0, 0.5f}, "code's value");
}

TEST_F(JoystickTest, AScriptedDirectionHoldsUntilReleasedAndSkipsHiddenSticks) {
  input.holdDirection({0, -1});
  input.setKey(Key::D, true);  // the script wins over the keyboard
  u.world.stepFrames(3);
  expectNear(stick.direction(), {0, -1}, "held");
  // With D up, the script is the one source left that could steer the stick.
  input.setKey(Key::D, false);
  base.gameObject().setActive(false);
  u.world.stepFrames(1);
  base.gameObject().setActive(true);
  EXPECT_EQ(stick.direction(), glm::vec2(0));  // hidden sticks are not steered
  u.world.stepFrames(1);
  expectNear(stick.direction(), {0, -1}, "held again once shown");
  input.releaseDirection();
  u.world.stepFrames(1);
  EXPECT_EQ(stick.direction(), glm::vec2(0));
}

}  // namespace
}  // namespace dw
