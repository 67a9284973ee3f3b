#pragma once
// Shared helpers of the animation tests: a component that records the operations events call, and
// controllers built from inline JSON.

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"

namespace dw::testing {

/// Records every operation an animation event calls on it, as "Hit", "Add 3", "Scale 0.5", "Say hi".
struct EventRecorder : Component {
  std::vector<std::string> calls;
  void Hit() { calls.push_back("Hit"); }
  void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
  void Scale(float f);
  void Say(std::string s) { calls.push_back("Say " + s); }
  long count(const std::string& call) const;
  static void reflect(TypeBuilder& t) {
    t.op("Hit", &EventRecorder::Hit)
        .op("Add", &EventRecorder::Add)
        .op("Scale", &EventRecorder::Scale)
        .op("Say", &EventRecorder::Say);
  }
};

/// Parses a controller written inline; the file name in messages is "inline.controller.json".
std::shared_ptr<const AnimatorController> parseController(const std::string& json);

/// The message a bad controller fails with, or "" if it loads.
std::string controllerError(const std::string& json);

}  // namespace dw::testing
