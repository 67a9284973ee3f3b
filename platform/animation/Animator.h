#pragma once
// The Animator component runs an AnimatorController on its object: parameters, one current state per
// layer, transitions, clip events that call operations by name on the object's components, and root
// motion from the base layer.
// Transitions are instantaneous for states and events; a clip's pose (see AnimationClip.h) eases into
// the next state's over kPoseBlendSeconds, and a part no current clip poses returns to the rotation it
// had when the animator first posed it. Later layers override earlier ones part by part.
// Animators advance in the animation phase of the frame, after tweens.
//
//   {"component": "Animator", "controller": "Animation/Player", "speed": 1,
//    "applyRootMotion": true, "unscaledTime": false}

#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <glm/gtc/quaternion.hpp>

namespace dw {

class Animator;

/// A snapshot of an Animator's current state.
struct AnimatorStateInfo {
  std::string name;
  /// Passes completed plus the fraction of the current one (keeps growing past 1 on a non-looping clip).
  float normalizedTime = 0;
  /// The clip's length in seconds.
  float length = 0;
  /// The state's speed times its speed parameter.
  float speed = 1;
  bool loop = false;
  bool isName(const std::string& n) const { return name == n; }
};

/// Implemented by a component that applies its object's root motion itself (through physics, say).
/// When an active one is on the object, the transform is left alone.
class AnimatorMoveHandler {
public:
  virtual ~AnimatorMoveHandler() = default;
  /// Runs in the animation phase of each frame in which the clip moved; `worldDelta` is this frame's
  /// movement along the object's forward.
  virtual void onAnimatorMove(Animator& animator, const glm::vec3& worldDelta) = 0;
};

class Animator : public Component {
public:
  static constexpr float kPoseBlendSeconds = 0.12f;

  AssetRef<AnimatorController> controller;
  /// Playback speed of every state; 0 holds the pose and stops events and root motion.
  float speed = 1;
  bool applyRootMotion = true;
  /// Advance with real time, so the animator runs while the game's time scale is 0.
  bool unscaledTime = false;

  /// Switches controller; parameters take their defaults and the default state starts.
  void setController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* runtimeController() const { return bound_.get(); }

  // --- parameters (an unknown name or a wrong kind is warned about once and ignored) ---
  void setFloat(const std::string& name, float value);
  float getFloat(const std::string& name) const;
  void setInt(const std::string& name, int value);
  int getInt(const std::string& name) const;
  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name) const;
  /// Stays set until a transition that tests it fires, or it is reset.
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  bool isTriggerSet(const std::string& name) const;
  bool hasParameter(const std::string& name) const;

  // --- states (layer 0 is the base layer) ---
  /// Enters a state at once, from its start or at the given normalized time; the state is looked
  /// for in the base layer first, then in the other layers in order.
  void play(const std::string& state) { play(state, 0); }
  void play(const std::string& state, float normalizedTime);
  /// As play: there is no blending, so the fade duration is not used.
  void crossFade(const std::string& state, float duration, float normalizedTime = 0);
  /// Empty while no controller is set.
  std::string currentStateName(int layer = 0) const;
  float normalizedTime(int layer = 0) const;
  bool isInTransition() const { return false; }
  AnimatorStateInfo getCurrentStateInfo(int layer = 0) const;
  int layerCount() const { return int(layers_.size()); }
  /// Index of the layer with this name, or -1.
  int getLayerIndex(const std::string& name) const;

  /// In each layer, takes at most one transition, then advances the current state by `deltaSeconds`
  /// of the animator's clock (before speeds): fires the events passed; the base layer also applies
  /// root motion.
  void advance(double deltaSeconds);

  void awake() override;
  /// Joins the animator service; while disabled the animator keeps its state and parameters.
  void onEnable() override;
  void onDisable() override;

  static void reflect(TypeBuilder& t);

private:
  /// Where one layer is: its state, the clip seconds since it was entered (not wrapped), whether
  /// events at the entry time are still due, and a count bumped at every state change so event
  /// dispatch notices a state changed under it.
  struct LayerRun {
    int state = -1;
    double stateTime = 0;
    bool entered = false;
    unsigned serial = 0;
  };

  int parameterIndex(const std::string& name, AnimatorParameterType type) const;
  const AnimatorState* currentState(size_t layer) const;
  double stateLength(size_t layer) const;
  bool conditionsHold(size_t layer, const AnimatorTransition& t) const;
  void takeTransitionIfDue(size_t layer);
  void enterState(size_t layer, int state, float normalizedTime);
  void advanceLayer(size_t layer, double deltaSeconds);
  void moveRoot(const AnimationClip& clip, double from, double to);
  void fireEvents(size_t layer, const AnimationClip& clip, double from, double to, bool includeFrom);
  void fire(const AnimationEvent& e);
  void checkEventTargets();
  /// Finds the parts the controller's clips pose and keeps their rotations at rest.
  void bindPoseParts();
  /// Sets each posed part's rotation from the current states' clips.
  void applyPose(double deltaSeconds);
  std::string describe() const;

  std::shared_ptr<const AnimatorController> bound_;
  std::vector<double> values_;
  std::vector<LayerRun> layers_;
  bool targetsChecked_ = false;
  /// A part some clip poses: its rotation at rest, the one last set and the one a blend started from.
  struct PosedPart {
    std::string path;
    Ref<GameObject> object;
    glm::quat rest{1, 0, 0, 0}, last{1, 0, 0, 0}, from{1, 0, 0, 0};
  };
  std::vector<PosedPart> parts_;
  /// For each clip with a pose, the index in parts_ of each of its tracks' part (-1: not found).
  std::vector<std::pair<const AnimationClip*, std::vector<int>>> clipParts_;
  bool partsBound_ = false;
  std::vector<glm::quat> targets_;
  /// The layers' state serials when the pose was last set, and the seconds since the last change.
  std::vector<unsigned> posedSerials_;
  double poseBlend_ = kPoseBlendSeconds;
  mutable std::set<std::string> warned_;
};

}  // namespace dw
