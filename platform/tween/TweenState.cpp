#include "platform/tween/TweenState.h"

#include <algorithm>

namespace dw {

namespace {
// Frame times summed in floating point drift a little; a tween due within this is due.
constexpr double kTimeSlack = 1e-9;
}  // namespace

TweenState::Extras& TweenState::extras() {
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

const std::string& TweenState::id() const {
  static const std::string none;
  return extras_ ? extras_->id : none;
}

void TweenState::setTarget(const Object* target) {
  target_ = Ref<Object>(const_cast<Object*>(target));
  hasTarget_ = target != nullptr;
  targetSeenAt_ = Object::lifeEnds() - 1;  // looked at on the next check
}

double TweenState::totalDuration() const {
  if (loops < 0 && loopDuration() > 0) return -1;
  return delay + loopDuration() * loopCount();
}

void TweenState::goTo(double position) {
  if (killed_) return;
  if (targetGone()) {
    killed_ = true;
    return;
  }
  position_ = position;
  if (!started_) {
    if (position + kTimeSlack < delay) return;
    started_ = true;
    begin();
    fire(&Extras::onStart);
    if (killed_ || targetGone()) return;
  }
  const double run = std::max(0.0, position - delay);
  const double loopLength = loopLength_;
  const bool endless = loops < 0 && loopLength > 0;
  if (!endless && run + kTimeSlack >= loopLength * loopCount()) {
    if (completed_) return;
    render(endProgress());
    fire(&Extras::onUpdate);
    completed_ = true;
    if (!inSequence) killed_ = true;
    fire(&Extras::onComplete);
    return;
  }
  completed_ = false;  // a sequence playing backwards can bring a finished tween back
  const double loopsRun = run * perLoop_;
  const auto loop = int64_t(loopsRun);
  if (loop != loopIndex_) {
    if (loop > loopIndex_ && loopType == LoopType::Restart) restartLoop();
    loopIndex_ = loop;
    if (killed_) return;
  }
  double progress = loopsRun - double(loop);
  if (loopType == LoopType::Yoyo && loop % 2 == 1) progress = 1 - progress;
  render(evaluateEase(ease, float(progress)));
  fire(&Extras::onUpdate);
}

void TweenState::complete() {
  if (killed_ || completed_ || targetGone()) {
    killed_ = true;
    return;
  }
  completed_ = true;  // guards against the callbacks below completing it again
  if (!started_) {
    started_ = true;
    begin();
    fire(&Extras::onStart);
  }
  if (!targetGone()) {
    render(endProgress());
    fire(&Extras::onUpdate);
  }
  killed_ = true;
  if (!targetGone()) fire(&Extras::onComplete);
}

void TweenState::kill() {
  killed_ = true;
  forEachChild([](TweenState& child) { child.killed_ = true; });
}

void TweenState::call(const std::function<void()>& callback) {
  // A copy, so a callback may replace or drop the tween's callbacks while it runs.
  auto copy = callback;
  copy();
}

}  // namespace dw
