/*
 * Advances the registered animators once per frame, in the animation phase. The list holds Refs
 * that can become empty, so a pass works on a copy, skips what is gone or inactive, and afterwards
 * clears empty entries from the real list.
 */
#include "platform/animation/AnimatorService.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace dw {

void AnimatorService::onPhase(FramePhase phase) {
  if (phase != FramePhase::Animation) return;
  const Time& time = engine_.time();
  // Events may enable, disable or create animators while the list runs.
  const auto running = animators_;
  for (const Ref<Animator>& ref : running) {
    Animator* a = ref.get();
    if (!a || !a->isActiveAndEnabled()) continue;
    // Caught per animator, so one that throws is logged and the rest still advance.
    try {
      a->advance(a->unscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
    } catch (const std::exception& e) {
      logError("Animator on '" + a->gameObject().path() + "' failed: " + e.what());
    }
  }
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

// Adding an animator twice keeps one entry, so it never advances twice in a frame.
void AnimatorService::add(Animator& animator) {
  if (std::none_of(animators_.begin(), animators_.end(), [&](const Ref<Animator>& r) { return r == &animator; }))
    animators_.emplace_back(&animator);
}

void AnimatorService::remove(Animator& animator) {
  std::erase_if(animators_, [&](const Ref<Animator>& r) { return !r || r == &animator; });
}

}  // namespace dw
