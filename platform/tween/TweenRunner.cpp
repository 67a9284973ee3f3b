#include "platform/tween/TweenRunner.h"

#include <exception>

#include "platform/core/Transform.h"
#include "platform/log/Log.h"

namespace dw {

namespace {
// Tweens lie apart in memory: asking for the one this many places ahead lets its loads overlap the
// steps of the ones before it.
constexpr size_t kTweenRunnerLookAhead = 4;
}  // namespace

void TweenRunner::onPhase(FramePhase phase) {
  if (phase != FramePhase::Tweens) return;
  const double gameStep = engine_.time().deltaTime();
  const double realStep = engine_.time().unscaledDeltaTime();
  // Tweens added by callbacks land past `count` and first move in the next frame.
  const size_t count = tweens_.size();
  // Whether a tween this phase saw stopped (or taken by a sequence), so the list needs a sweep. One
  // stopped meanwhile by a later tween's callback is swept in the next frame, when it is seen.
  bool anyGone = false;
  const Transform::StampBlock stamps;  // most tweens move transforms
  for (size_t i = 0; i < count; ++i) {
    if (i + kTweenRunnerLookAhead < count) tweens_[i + kTweenRunnerLookAhead]->prefetch();
    // Held by the list, which only shrinks below, so the reference outlives the callbacks.
    TweenState& tween = *tweens_[i];
    if (tween.killed() || tween.inSequence) {
      anyGone = true;
      continue;
    }
    const double step = tween.realTime ? realStep : gameStep;
    if (step <= 0) continue;
    try {
      tween.advance(step);
    } catch (const std::exception& e) {
      logError("tween" + (tween.id().empty() ? std::string() : " '" + tween.id() + "'") +
               " stopped: a callback failed: " + e.what());
      tween.kill();
    }
    anyGone = anyGone || tween.killed() || tween.inSequence;
  }
  if (anyGone) std::erase_if(tweens_, [](const auto& t) { return t->killed() || t->inSequence; });
}

Tween TweenRunner::add(std::shared_ptr<TweenState> tween) {
  tweens_.push_back(tween);
  return Tween(tween);
}

Sequence TweenRunner::addSequence() {
  auto sequence = std::make_shared<SequenceState>();
  tweens_.push_back(sequence);
  return Sequence(sequence);
}

template <class Match>
int TweenRunner::killMatching(Match&& match, bool complete) {
  // Collected first, and kept alive by the copy: completing runs callbacks, which may add tweens.
  const auto held = tweens_;
  std::vector<TweenState*> found;
  auto visit = [&](TweenState& t) {
    if (!t.killed() && match(t)) found.push_back(&t);
  };
  for (const auto& tween : held) {
    // Reached through its sequence's forEachChild() instead, so it is not collected twice.
    if (tween->inSequence) continue;
    visit(*tween);
    tween->forEachChild(visit);
  }
  int stopped = 0;
  for (TweenState* tween : found) {
    // An earlier match may have stopped this one. Killing a sequence marks its steps too, so a
    // sequence that matches along with its two steps counts as 1, not 3.
    if (tween->killed()) continue;
    ++stopped;
    if (complete) tween->complete();
    else tween->kill();
  }
  return stopped;
}

template <class Match>
bool TweenRunner::anyRunning(Match&& match) const {
  bool any = false;
  // forEachChild() cannot be left early, so `any` skips the remaining tests once a match is found.
  auto visit = [&](TweenState& t) { any = any || (t.running() && match(t)); };
  for (const auto& tween : tweens_) {
    if (tween->inSequence) continue;
    visit(*tween);
    tween->forEachChild(visit);
    if (any) return true;
  }
  return false;
}

int TweenRunner::kill(const Object* target, bool complete) {
  // Tweens without a target, or whose target is gone, also report null, so a null here would match
  // them all.
  if (!target) return 0;
  return killMatching([target](const TweenState& t) { return t.target() == target; }, complete);
}

int TweenRunner::kill(std::string_view id, bool complete) {
  if (id.empty()) return 0;
  return killMatching([id](const TweenState& t) { return t.id() == id; }, complete);
}

bool TweenRunner::isTweening(const Object* target) const {
  return target && anyRunning([target](const TweenState& t) { return t.target() == target; });
}

bool TweenRunner::isTweening(std::string_view id) const {
  return !id.empty() && anyRunning([id](const TweenState& t) { return t.id() == id; });
}

}  // namespace dw
