#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace dw {

bool SequenceState::append(const std::shared_ptr<TweenState>& tween, const char** why) {
  if (started()) *why = "the sequence has already started";
  else if (!tween || tween->killed()) *why = "the tween has already ended";
  else if (tween.get() == this) *why = "a sequence cannot hold itself";
  else if (tween->inSequence) *why = "the tween is already in a sequence";
  else if (tween->started()) *why = "the tween has already started";
  else if (tween->totalDuration() < 0) *why = "the tween loops without end";
  else {
    tween->inSequence = true;
    steps_.push_back({tween, nullptr, loopDuration(), tween->totalDuration()});
    setLoopDuration(loopDuration() + tween->totalDuration());
    return true;
  }
  return false;
}

void SequenceState::appendCallback(std::function<void()> callback) {
  steps_.push_back({nullptr, std::move(callback), loopDuration(), 0});
}

void SequenceState::forEachChild(const std::function<void(TweenState&)>& fn) {
  for (auto& step : steps_)
    if (step.tween) {
      fn(*step.tween);
      step.tween->forEachChild(fn);
    }
}

void SequenceState::render(float t) {
  const double at = double(t) * loopDuration();
  if (at >= playhead_) playForward(at);
  else playBackward(at);
}

void SequenceState::restartLoop() {
  playForward(loopDuration());  // finish the loop that ended, so every step's end and call happens
  playBackward(0);
  playhead_ = -1;
}

void SequenceState::playForward(double to) {
  const double from = playhead_;
  playhead_ = to;
  // Steps are fixed once the sequence runs; a call that kills the sequence ends the pass.
  for (size_t i = 0; i < steps_.size() && !killed(); ++i) {
    const Step& step = steps_[i];
    // Starts never decrease along the list, so no later step can be due.
    if (step.start > to) break;
    if (!step.tween) {
      // The old position is excluded and the new one included: a call at 2.0 runs when moving from
      // 1.9 to 2.0, not again from 2.0 to 2.1.
      if (step.start > from && step.call) step.call();
      continue;
    }
    if (from >= step.start + step.length && !step.tween->running()) continue;  // passed before
    // Capped at the step's own length, so a long frame still ends it exactly: a 1 s tween at 2
    // gets 1, not 1.5, when the playhead reaches 3.5.
    step.tween->goTo(std::min(to - step.start, step.length));
  }
}

void SequenceState::playBackward(double to) {
  const double from = playhead_;
  playhead_ = to;
  // Latest step first, undoing in the reverse of the playing order. Calls are skipped, so they run
  // only on the way forward.
  for (size_t i = steps_.size(); i-- > 0 && !killed();) {
    const Step& step = steps_[i];
    if (!step.tween || step.start + step.length <= to) continue;
    if (from <= step.start) continue;  // not reached yet
    // A step that starts after the target is rewound to its own beginning.
    step.tween->goTo(std::max(0.0, to - step.start));
  }
}

Sequence Sequence::append(const Tween& tween) const {
  auto sequence = sequence_.lock();
  if (!sequence || sequence->killed()) return *this;
  const char* why = nullptr;
  if (!sequence->append(tween.state(), &why))
    logError(std::string("sequence") + (sequence->id().empty() ? "" : " '" + sequence->id() + "'") +
             ": append() ignored: " + why);
  return *this;
}

Sequence Sequence::appendInterval(float seconds) const {
  // Once the sequence has started, the pause is dropped without a log line, as is a late callback;
  // a refused tween is logged.
  if (auto sequence = sequence_.lock(); sequence && !sequence->started()) sequence->appendInterval(seconds);
  return *this;
}

Sequence Sequence::appendCallback(std::function<void()> callback) const {
  if (auto sequence = sequence_.lock(); sequence && !sequence->started())
    sequence->appendCallback(std::move(callback));
  return *this;
}

}  // namespace dw
