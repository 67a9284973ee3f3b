/*
 * Drives coroutines through the phases of a frame. An awaiter records what its routine waits for
 * and puts it in one of three queues; drain later empties the queue of its phase, resumes what is
 * ready and puts back what is not. After each resume, settle destroys the frame of a finished or
 * stopped routine and may hand control to the parent. A parent waiting for a child stands in no
 * queue and depends on the child's end to go on.
 */
#include "platform/core/Routine.h"

#include <string>

#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace dw {

namespace {
// Absorbs rounding in summed frame times: ten steps of 0.1 add up to just under 1.0 and would
// otherwise miss a wake time of 1.0.
constexpr double kTimeEpsilon = 1e-9;
}

bool RoutineHandle::running() const {
  auto s = state_.lock();
  return s && !s->finished && !s->stopped;
}

void RoutineHandle::stop() const {
  if (auto s = state_.lock(); s && s->scheduler) s->scheduler->stop(*s);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto* queue : {&frameQueue_, &fixedQueue_, &endQueue_})
    for (auto& s : *queue) destroyFrame(*s);
}

RoutineScheduler::StatePtr RoutineScheduler::create(Routine routine, Component* owner) {
  auto s = std::make_shared<RoutineState>();
  // The state takes over the coroutine frame, so the Routine's destructor no longer destroys it;
  // awaiters find the state through the promise.
  s->handle = routine.release();
  s->handle.promise().state = s.get();
  s->scheduler = this;
  s->owner = owner;
  ++live_;
  return s;
}

std::shared_ptr<RoutineState> RoutineScheduler::start(Routine routine, Component* owner) {
  StatePtr s = create(std::move(routine), owner);
  resume(s);
  return s;
}

bool RoutineScheduler::startChild(RoutineState& parent, Routine child) {
  StatePtr c = create(std::move(child), parent.owner);
  // The link up is weak because the parent holds the child strongly, and two strong links would
  // keep both alive.
  c->parent = parent.weak_from_this();
  parent.child = c;
  resume(c);
  // During the child's first run the parent's wait is still None, so settle does not resume the
  // parent. Returning false lets it carry on without suspending.
  if (c->finished || c->stopped || parent.stopped) {
    parent.child.reset();
    return parent.stopped;  // a stopped parent stays suspended and is destroyed when it settles
  }
  parent.wait = RoutineWait::Child;
  return true;
}

void RoutineScheduler::stop(RoutineState& s) {
  if (s.finished || s.stopped) return;
  s.stopped = true;
  if (s.child) stop(*s.child);
  // A routine that stops itself is still executing, and its frame may only be destroyed while
  // suspended; settle does that once control returns.
  if (!s.running) destroyFrame(s);
  // A parent waiting for this routine goes on next frame, as if it had returned.
  if (auto parent = s.parent.lock(); parent && parent->wait == RoutineWait::Child && parent->child.get() == &s) {
    parent->child.reset();
    waitFrame(*parent);
  }
}

void RoutineScheduler::destroyFrame(RoutineState& s) {
  if (!s.handle) return;
  // The handle is emptied before destroy, so a local's destructor that stops this routine again
  // finds nothing to destroy, and live_ drops once.
  auto h = std::exchange(s.handle, {});
  h.destroy();
  --live_;
}

void RoutineScheduler::resume(const StatePtr& s) {
  s->wait = RoutineWait::None;
  s->running = true;
  s->handle.resume();
  s->running = false;
  settle(s);
}

void RoutineScheduler::settle(const StatePtr& s) {
  if (s->stopped) {
    destroyFrame(*s);
    return;
  }
  if (!s->handle || !s->handle.done()) return;
  s->finished = true;
  // An exception ends only this routine: it is logged, not passed on, and a waiting parent
  // continues as after a normal return.
  if (auto error = s->handle.promise().error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      logError(std::string("A routine failed: ") + e.what());
    } catch (...) {
      logError("A routine failed with an unknown error");
    }
  }
  destroyFrame(*s);
  if (auto parent = s->parent.lock();
      parent && !parent->stopped && parent->wait == RoutineWait::Child && parent->child == s) {
    // The parent resumes within the same phase, unlike after stop, which sends it to the next
    // frame.
    parent->child.reset();
    resume(parent);
  }
}

bool RoutineScheduler::ready(const RoutineState& s) const {
  switch (s.wait) {
    case RoutineWait::Frame: return time_.frameCount() >= s.readyFrame;
    case RoutineWait::GameTime:
      return time_.frameCount() >= s.readyFrame && time_.time() + kTimeEpsilon >= s.wakeAt;
    case RoutineWait::RealTime:
      return time_.frameCount() >= s.readyFrame && time_.unscaledTime() + kTimeEpsilon >= s.wakeAt;
    case RoutineWait::Condition: return time_.frameCount() >= s.readyFrame && s.condition();
    case RoutineWait::FixedStep: return fixedStep_ >= s.readyStep;
    case RoutineWait::EndOfFrame: return true;
    default: return false;
  }
}

void RoutineScheduler::drain(std::vector<StatePtr>& queue, RoutineWait kind) {
  // Swapping with the spare keeps both buffers' capacity, so a steady frame allocates nothing.
  std::vector<StatePtr>& due = draining_;
  // Waits registered while resuming go into the emptied queue, so they neither disturb this loop
  // nor run before the next drain.
  due.swap(queue);
  for (StatePtr& s : due) {
    if (s->stopped || s->finished) continue;
    const bool belongsHere = kind == RoutineWait::Frame ? (s->wait == RoutineWait::Frame || s->wait == RoutineWait::GameTime ||
                                                           s->wait == RoutineWait::RealTime ||
                                                           s->wait == RoutineWait::Condition)
                                                        : s->wait == kind;
    // Drops an entry whose routine has since moved on to a wait of another phase.
    if (!belongsHere) continue;
    if (!ready(*s)) {
      queue.push_back(std::move(s));
      continue;
    }
    // Cleared before resuming, because the routine may register a new condition that must survive.
    if (s->wait == RoutineWait::Condition) s->condition = nullptr;
    resume(s);
  }
  due.clear();
}

void RoutineScheduler::resumeFixedStep() { drain(fixedQueue_, RoutineWait::FixedStep); }
void RoutineScheduler::resumeFrame() { drain(frameQueue_, RoutineWait::Frame); }
void RoutineScheduler::resumeEndOfFrame() { drain(endQueue_, RoutineWait::EndOfFrame); }

void RoutineScheduler::waitFrame(RoutineState& s) {
  s.wait = RoutineWait::Frame;
  s.readyFrame = time_.frameCount() + 1;
  frameQueue_.push_back(s.shared_from_this());
}

void RoutineScheduler::waitFixedStep(RoutineState& s) {
  s.wait = RoutineWait::FixedStep;
  // A wait registered while fixedStep_ is 5 is ready at 6, so it cannot resume after the step
  // already under way.
  s.readyStep = fixedStep_ + 1;
  fixedQueue_.push_back(s.shared_from_this());
}

void RoutineScheduler::waitEndOfFrame(RoutineState& s) {
  s.wait = RoutineWait::EndOfFrame;
  endQueue_.push_back(s.shared_from_this());
}

void RoutineScheduler::waitGameTime(RoutineState& s, double seconds) {
  s.wait = RoutineWait::GameTime;
  // Even a wait of 0 seconds skips to the next frame, so a loop around it cannot spin within one
  // drain.
  s.readyFrame = time_.frameCount() + 1;
  s.wakeAt = time_.time() + seconds;
  frameQueue_.push_back(s.shared_from_this());
}

void RoutineScheduler::waitRealTime(RoutineState& s, double seconds) {
  s.wait = RoutineWait::RealTime;
  s.readyFrame = time_.frameCount() + 1;
  s.wakeAt = time_.unscaledTime() + seconds;
  frameQueue_.push_back(s.shared_from_this());
}

void RoutineScheduler::waitCondition(RoutineState& s, std::function<bool()> condition) {
  s.wait = RoutineWait::Condition;
  s.readyFrame = time_.frameCount() + 1;
  s.condition = std::move(condition);
  frameQueue_.push_back(s.shared_from_this());
}

}  // namespace dw
