// The follower's glide, offset glides, tours and single targets.

#include <gtest/gtest.h>

#include "CameraWorld.h"
#include "platform/core/Engine.h"
#include "platform/tween/Ease.h"
#include "support/Expect.h"

namespace dw::testing {
namespace {

// Checks how the follower picks its target, glides towards target plus offset, and changes both
// during tours. The fixture's scene starts the camera exactly at its goal, so a test creates
// distance by changing the offset or the target and then steps frames. Tour tests note the time
// before the call, film the changes of target and offset, and compare them with a planned list of
// shots. Later calls replace earlier ones, which the tests on overlapping glides and tours pin
// down.
const glm::vec3 kNormal = FollowCamera::kNormalOffset;
const glm::vec3 kPOI = FollowCamera::kPOIOffset;

using FollowCameraTest = CameraWorld;

TEST_F(FollowCameraTest, TakesTheCharacterFromTheSceneDataTarget) {
  // The scene names the player only as followTransform; the follower also keeps it as the
  // character to return to.
  EXPECT_EQ(cam->player.get(), object("Player"));
  EXPECT_EQ(FollowCamera::instance.get(), cam);
}

struct GlideCase {
  float followSpeed;
  float share;  // of the remaining distance closed in one frame of 1/55 s
};

class Glide : public CameraWorld, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(Glide, ClosesAShareOfTheRemainingDistanceEachFrame) {
  cam->followSpeed = GetParam().followSpeed;
  // The goal moves from (27, 9.6, 127) to (29, 11.6, 125), 2 units on each axis, so at speed 3 one
  // frame covers 2 * 3/55, about 0.109, per axis.
  cam->offset = {2, 12, 7};
  const glm::vec3 goal = object("Player")->transform().position() + cam->offset;
  const glm::vec3 before = cam->transform().position();
  world.stepFrames(1);
  expectNear(cam->transform().position(), before + (goal - before) * GetParam().share, 1e-4f);
}

// The share is speed times frame time, capped at 1: speed 110 would give 2, and without the cap
// the camera would overshoot its goal.
INSTANTIATE_TEST_SUITE_P(Speeds, Glide,
                         ::testing::Values(GlideCase{3, 3.0f / 55},  // about 5.5 %
                                           GlideCase{0.5f, 0.5f / 55}, GlideCase{110, 1}));

TEST_F(FollowCameraTest, SettlesAtTheOffsetFromAMovingTarget) {
  cam->offset = {1, 6, 5};
  GameObject* player = object("Player");
  player->transform().setPosition({5, 0, 40});
  // The glide only approaches its goal. After 10 s, or 550 frames, the share left is (1 -
  // 3/55)^550, far below the tolerance.
  world.runFor(10);
  expectNear(cam->transform().position(), glm::vec3(5, 0, 40) + cam->offset, 1e-3f);
  // The follower moves the camera without turning it towards the target.
  EXPECT_EQ(cam->transform().rotation(), glm::quat(eulerToQuat({48, 180, 0})));
}

TEST_F(FollowCameraTest, ReturnsToTheCharacterTheFrameAfterItsTargetIsRemoved) {
  cam->ShowPOIClassSingle(object("A"));
  world.runFor(1);
  world.engine().destroy(object("A"));
  const glm::vec3 before = cam->transform().position();
  world.stepFrames(1);
  EXPECT_EQ(cam->followTransform.get(), object("Player"));
  // The frame that notices the loss only switches the target; the glide home begins with the next
  // one.
  EXPECT_EQ(cam->transform().position(), before);
  world.runFor(10);
  expectNear(cam->transform().position(), object("Player")->transform().position() + cam->offset, 1e-3f);
}

TEST_F(FollowCameraTest, ShowPOIClassSingleFollowsTheGivenObjectAlsoWhenCalledByName) {
  // Calling by name must find the operation and convert the object argument, just as a direct call
  // would.
  ASSERT_TRUE(callOperation(*cam, "ShowPOIClassSingle", OpArg(Ref<GameObject>(object("B")))));
  EXPECT_EQ(cam->followTransform.get(), object("B"));
  world.runFor(10);
  expectNear(cam->transform().position(), object("B")->transform().position() + kNormal, 1e-3f);
}

struct OffsetGlide {
  glm::vec3 from, to;
  float duration;
};

class FromToOffset : public CameraWorld, public ::testing::WithParamInterface<OffsetGlide> {};

TEST_P(FromToOffset, StartsAtFromAndEasesEachAxisToTheEndOverTheDuration) {
  const auto [from, to, duration] = GetParam();
  const double start = now();
  cam->FromToOffset(from, to, duration);
  // The start offset applies within the call itself, before any frame has run.
  EXPECT_EQ(cam->offset, from);

  world.runFor(duration / 2);
  // Progress along the default ease for as long as the tween may have run by now, give or take a frame.
  const double elapsed = now() - start;
  const float f = float(world.frameSeconds);
  for (int axis = 0; axis < 3; ++axis) {
    // An axis that does not change has no progress to measure, and the division below would be by
    // zero.
    if (from[axis] == to[axis]) {
      EXPECT_EQ(cam->offset[axis], to[axis]);
      continue;
    }
    // The signs cancel on a falling axis: from 1 to -4, an offset of -1.5 gives -2.5 / -5 = 0.5.
    const float progress = (cam->offset[axis] - from[axis]) / (to[axis] - from[axis]);
    // The window reaches two frames back and one ahead. For the half-second glide one frame is
    // about 0.036 of the duration, so a tighter bound would depend on frame rounding.
    EXPECT_GE(progress, evaluateEase(kDefaultEase, float(elapsed) / duration - 2 * f / duration) - 1e-4f);
    EXPECT_LE(progress, evaluateEase(kDefaultEase, float(elapsed) / duration + f / duration) + 1e-4f);
  }

  // Two spare frames cover the rounding of both halves; the end value must then be exact, not
  // merely close.
  world.runFor(duration / 2 + 2 * world.frameSeconds);
  EXPECT_EQ(cam->offset, to);
}

INSTANTIATE_TEST_SUITE_P(Glides, FromToOffset,
                         ::testing::Values(OffsetGlide{{0, 20, 16}, {0, 10, 9}, 9},  // the opening scene
                                           OffsetGlide{{1, 2, 3}, {-4, 5, 0.5f}, 0.5f}));

TEST_F(FollowCameraTest, ALaterOffsetGlideReplacesARunningOne) {
  cam->FromToOffset({0, 20, 16}, kNormal, 9);
  world.runFor(1);
  cam->FromToOffset(kNormal, {0, 6, 5}, 1);
  // This runs to 10 s, past the 9 s at which the first glide would have ended and left kNormal
  // behind.
  world.runFor(9);
  EXPECT_EQ(cam->offset, glm::vec3(0, 6, 5));
}

TEST_F(FollowCameraTest, ATourShowsEachTargetForTwoSecondsAndReturnsToTheCharacter) {
  const double start = now();
  FollowCamera::ShowPOI(objects({"A", "B", "C"}));
  // The first target comes after 1.5 s and each one stays for 2 s: 1.5, 3.5, 5.5, then home at
  // 7.5. Filming for 9 s would also catch an extra shot.
  expectShots(film(9, start),
              {{1.5, "A", kPOI}, {3.5, "B", kPOI}, {5.5, "C", kPOI}, {7.5, "Player", kNormal}});
}

TEST_F(FollowCameraTest, ATourShowsABuildingThroughItsInteractionArea) {
  const double start = now();
  // Site has a Building component that names its child Area, so the camera follows the child; A
  // has none and is followed itself.
  cam->ShowPOIClass(objects({"Site", "A"}));
  expectShots(film(6, start), {{1.5, "Area", kPOI}, {3.5, "A", kPOI}, {5.5, "Player", kNormal}});
}

TEST_F(FollowCameraTest, ATwoPartTourShowsTheFirstObjectThenTheList) {
  const double start = now();
  // This form has its own timing: the first object comes after 1 s and stays for 1.5 s, then the
  // list runs at 2 s each, giving 1, 2.5, 4.5 and 6.5.
  FollowCamera::ShowPOI(object("D"), objects({"A", "Site"}));
  expectShots(film(8, start),
              {{1, "D", kPOI}, {2.5, "A", kPOI}, {4.5, "Area", kPOI}, {6.5, "Player", kNormal}});
}

TEST_F(FollowCameraTest, ATwoPartTourWithoutAListReturnsAfterTheFirstObject) {
  const double start = now();
  cam->ShowPOIClass(object("D"), {});
  expectShots(film(4, start), {{1, "D", kPOI}, {2.5, "Player", kNormal}});
}

TEST_F(FollowCameraTest, ANewTourCutsTheRunningOneShort) {
  const double start = now();
  FollowCamera::ShowPOI(objects({"A", "B", "C"}));
  world.runFor(2.5);  // showing A
  // The measured time is used because stepping whole frames can overshoot 2.5 s slightly. D is
  // then due near 4 s and the player near 6 s; a surviving first tour would show B at 3.5 s.
  const double second = now() - start;
  FollowCamera::ShowPOI(objects({"D"}));
  // The camera stays on A while the new tour waits, then shows only D.
  expectShots(film(12, start), {{second + 1.5, "D", kPOI}, {second + 3.5, "Player", kNormal}});
}

TEST_F(FollowCameraTest, AnEmptyListLeavesTheStaticTourAloneButSendsTheInstanceHome) {
  FollowCamera::ShowPOI(objects({"A", "B"}));
  world.runFor(2);
  FollowCamera::ShowPOI({});
  EXPECT_EQ(follows(), "A");
  // Now at 4 s, past the 3.5 s at which B is due, so the first tour has kept its schedule.
  world.runFor(2);
  EXPECT_EQ(follows(), "B");

  cam->ShowPOIClassSingle(object("C"));
  cam->ShowPOIClass({});
  // No frame is stepped in between: an empty list on the instance goes home within the call.
  EXPECT_EQ(follows(), "Player");
}

TEST(FollowCameraStart, FindsTheCharacterByTagWhenTheSceneNamesNoTarget) {
  HeadlessWorld world;
  ASSERT_TRUE(world.loadScene(R"({"objects": [
    {"name": "Castaway", "tag": "Player", "position": {"x": 3, "y": 0, "z": 4}},
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"component": "FollowCamera"}]}]})"));
  world.runFor(10);
  auto* cam = world.engine().find("Main Camera")->getComponent<FollowCamera>();
  EXPECT_EQ(cam->player.get(), world.engine().find("Castaway"));
  // The scene sets neither speed nor offset, so this and the final position check the component's
  // defaults.
  EXPECT_EQ(cam->followSpeed, 3);
  expectNear(cam->transform().position(), glm::vec3(3, 0, 4) + kNormal, 1e-3f);
}

}  // namespace
}  // namespace dw::testing
