#pragma once
// A headless island corner for the camera tests: the character (a solid capsule inside a wider trigger
// sphere, as the shipped one), the main camera with its follower,
// places to show, a building site and a camera volume.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/FollowCamera.h"
#include "platform/core/GameObject.h"
#include "support/HeadlessWorld.h"

namespace dw::testing {

inline constexpr const char* kCameraScene = R"({
  "objects": [
    {"name": "Player", "tag": "Player", "position": {"x": 27, "y": -0.4, "z": 118},
     "components": [{"component": "Rigidbody", "isKinematic": true, "useGravity": false},
                    {"component": "CapsuleCollider", "radius": 0.5, "height": 2},
                    {"component": "SphereCollider", "isTrigger": true, "radius": 1.5}]},
    {"name": "Crab", "position": {"x": 0, "y": 0, "z": 200},
     "components": [{"component": "Rigidbody", "isKinematic": true, "useGravity": false},
                    {"component": "CapsuleCollider", "radius": 0.5, "height": 2}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": {"x": 27, "y": 9.6, "z": 127},
     "rotation": {"x": 48, "y": 180, "z": 0},
     "components": [{"component": "Camera"},
                    {"component": "FollowCamera", "followTransform": "Player",
                     "offset": {"x": 0, "y": 10, "z": 9}, "followSpeed": 3}]},
    {"name": "A", "position": {"x": 10, "y": 0, "z": 100}},
    {"name": "B", "position": {"x": 20, "y": 0, "z": 90}},
    {"name": "C", "position": {"x": 30, "y": 0, "z": 80}},
    {"name": "D", "position": {"x": 40, "y": 0, "z": 70}},
    {"name": "Site", "position": {"x": 35, "y": 0.906, "z": 95},
     "components": [{"component": "Building", "interactionArea": "Site/Area"}],
     "children": [{"name": "Area", "position": {"x": 0, "y": 0, "z": 4}}]},
    {"name": "Lookout", "position": {"x": -60, "y": 0, "z": 60},
     "components": [{"component": "BoxCollider", "isTrigger": true, "size": {"x": 6, "y": 6, "z": 6}},
                    {"component": "CameraTrigger"}]}
  ]
})";

/// What the follower followed and with which offset, from some moment of game time on.
struct Shot {
  double at;
  std::string follows;
  glm::vec3 offset;
};

/// The camera scene, loaded and past its first frame.
class CameraWorld : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(world.loadScene(kCameraScene));
    world.stepFrames(1);
    cam = world.engine().find("Main Camera")->getComponent<FollowCamera>();
    ASSERT_NE(cam, nullptr);
  }

  GameObject* object(const std::string& path) { return world.engine().find(path); }
  std::vector<Ref<GameObject>> objects(const std::vector<std::string>& paths) {
    std::vector<Ref<GameObject>> out;
    for (auto& p : paths) out.push_back(object(p));
    return out;
  }
  double now() { return world.engine().time().time(); }
  std::string follows() const { return cam->followTransform ? cam->followTransform->name() : "none"; }

  /// Steps frame by frame for `seconds` and notes every change of target or offset, timed from `from`.
  std::vector<Shot> film(double seconds, double from) {
    std::vector<Shot> shots;
    std::string lastTarget = follows();
    glm::vec3 lastOffset = cam->offset;
    const double end = now() + seconds;
    while (now() < end) {
      world.stepFrames(1);
      if (follows() != lastTarget || cam->offset != lastOffset) {
        lastTarget = follows();
        lastOffset = cam->offset;
        shots.push_back({now() - from, lastTarget, lastOffset});
      }
    }
    return shots;
  }

  /// Each shot starts no earlier than planned, and late by less than one frame per wait before it.
  void expectShots(const std::vector<Shot>& actual, const std::vector<Shot>& planned) {
    ASSERT_EQ(actual.size(), planned.size());
    for (size_t i = 0; i < planned.size(); ++i) {
      SCOPED_TRACE("shot " + std::to_string(i) + " of " + planned[i].follows);
      EXPECT_EQ(actual[i].follows, planned[i].follows);
      EXPECT_EQ(actual[i].offset, planned[i].offset);
      EXPECT_GE(actual[i].at, planned[i].at - 1e-9);
      EXPECT_LT(actual[i].at, planned[i].at + double(i + 2) * world.frameSeconds);
    }
  }

  HeadlessWorld world;
  FollowCamera* cam = nullptr;
};

}  // namespace dw::testing
