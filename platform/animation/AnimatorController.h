#pragma once
// Animator controllers: the parameters, states and transitions an Animator runs.
//
//   {"parameters": [{"name": "Speed", "type": "float", "default": 0}, {"name": "Chop", "type": "trigger"}],
//    "clips": {"Walk": {"length": 1, "loop": true, "rootMotionSpeed": 2}, "Chop": {...}},
//    "defaultState": "Idle",
//    "states": [{"name": "Walk", "clip": "Walk", "speed": 1, "speedParameter": "MoveSpeed",
//                "transitions": [{"to": "Idle", "conditions": [{"parameter": "Speed", "mode": "less",
//                                                                "threshold": 0.1}]}]},
//               {"name": "Chop", "clip": "Chop", "transitions": [{"to": "Idle", "exitTime": 1}]}],
//    "anyState": [{"to": "Die", "conditions": [{"parameter": "Die"}]}],
//    "layers": [{"name": "Actions", "defaultState": "None", "states": [...], "anyState": [...]}]}
//
// The top-level states form the base layer, which alone moves the object by root motion. Each entry
// of "layers" is a further state machine over the same parameters and clips that runs at the same
// time (a swing of the arms over the walk of the legs); layers take their transitions in order, so
// a trigger goes to the first layer whose transition tests it. State names are per layer.
//
// Condition modes: "greater" and "less" (float, int), "equals" and "notEqual" (int), "true" and
// "false" (bool; "true" when omitted), "trigger" (trigger; the only mode and the default). A state's
// clip names one of the "clips" or a clip asset by resource path; a state without a clip runs one
// second with no events. A transition fires when all its conditions hold and, if it has an exit time,
// once the state's normalized time has reached it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace dw {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
const char* parameterTypeName(AnimatorParameterType type);

/// A named input of the state machine and its starting value.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  /// Floats and ints as themselves, bools and triggers as 0 or 1.
  double defaultValue = 0;
};

enum class ConditionMode { Greater, Less, Equals, NotEqual, True, False, Trigger };

/// One test of a parameter; `parameter` indexes the controller's parameters.
struct AnimatorCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::Trigger;
  double threshold = 0;
};

/// A way out of a state (or of any state) into `to`, an index of its layer's states.
struct AnimatorTransition {
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;
  /// Only for any-state transitions: whether it may restart the state it is already in.
  bool canTransitionToSelf = false;
};

/// A state: the clip it plays, how fast, and the transitions checked while it runs.
struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1;
  /// A float parameter that multiplies `speed`, or -1.
  int speedParameter = -1;
  std::vector<AnimatorTransition> transitions;
};

/// One state machine of a controller.
struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;
  int defaultState = 0;

  /// Index of the state with this name, or -1.
  int findState(const std::string& name) const;
};

/// A state machine asset: shared parameters and one or more layers (the first is the base layer);
/// names are checked and resolved to indices at load.
struct AnimatorController : Asset {
  /// The base layer's name.
  static constexpr const char* kBaseLayer = "Base";

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  const AnimatorLayer& base() const { return layers.front(); }
  /// Index of the layer or parameter with this name, or -1.
  int findLayer(const std::string& name) const;
  int findParameter(const std::string& name) const;

  /// Reads and checks a controller; throws LoadError naming the state, transition, clip or event.
  static std::shared_ptr<AnimatorController> parse(const Json& j, LoadContext& ctx);
};

template <>
struct AssetLoader<AnimatorController> {
  static std::shared_ptr<AnimatorController> load(const std::filesystem::path& file, LoadContext& ctx);
};

}  // namespace dw
