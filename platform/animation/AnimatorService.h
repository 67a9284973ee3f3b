#pragma once
// Advances every enabled Animator in the animation phase of the frame.

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace dw {

class Animator;

/// The per-engine list of running animators, advanced once per frame with scaled (or real) time.
class AnimatorService : public EngineService {
public:
  explicit AnimatorService(Engine& engine) : engine_(engine) {}
  void onPhase(FramePhase phase) override;
  void add(Animator& animator);
  void remove(Animator& animator);

private:
  Engine& engine_;
  std::vector<Ref<Animator>> animators_;
};

}  // namespace dw
