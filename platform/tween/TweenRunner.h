#pragma once
// The engine service that runs every tween of an engine in the frame's tween phase.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace dw {

/// Advances the engine's tweens once a frame, after routines and before animators: real-time
/// tweens by the real frame time, the others by the game frame time.
class TweenRunner : public EngineService {
public:
  explicit TweenRunner(Engine& engine) : engine_(engine) {}

  void onPhase(FramePhase phase) override;
  Engine& engine() const { return engine_; }

  /// Runs a new tween: from this frame's tween phase, or the next one if that is under way.
  Tween add(std::shared_ptr<TweenState> tween);
  Sequence addSequence();

  /// Kills every tween (in sequences too) of `target` or with `id`; with `complete`, each first
  /// jumps to its end and runs onComplete. Returns how many were stopped.
  int kill(const Object* target, bool complete = false);
  int kill(std::string_view id, bool complete = false);
  bool isTweening(const Object* target) const;
  bool isTweening(std::string_view id) const;
  /// Tweens run by the runner itself (sequences count once), including ones stopped this frame.
  size_t size() const { return tweens_.size(); }

private:
  template <class Match>
  int killMatching(Match&& match, bool complete);
  template <class Match>
  bool anyRunning(Match&& match) const;

  Engine& engine_;
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace dw
