#pragma once
// Routines: C++20 coroutines owned by a component that wait across frames.
//
//   Routine Door::open() {
//     co_await waitSeconds(0.5);
//     co_await waitUntil([this] { return unlocked; });
//     co_await slide();            // a nested routine
//   }
//   startRoutine(open());
//
// A routine runs at once up to its first wait and stops when stopped, when its owner's object is
// deactivated or destroyed, or when it returns.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace dw {

class Component;
class RoutineScheduler;
class Time;
struct RoutineState;

/// The return type of a routine body.
class Routine {
public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }

  /// Awaiting a routine runs it as a child; the parent resumes when it returns.
  auto operator co_await() &&;

private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

/// What a suspended routine waits for.
enum class RoutineWait { None, Frame, FixedStep, EndOfFrame, GameTime, RealTime, Condition, Child };

/// Book-keeping of one running routine; shared between its owner, the queues and handles.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
  Routine::Handle handle;
  RoutineScheduler* scheduler = nullptr;
  Component* owner = nullptr;
  RoutineWait wait = RoutineWait::None;
  long readyFrame = 0;
  long readyStep = 0;
  double wakeAt = 0;
  std::function<bool()> condition;
  std::shared_ptr<RoutineState> child;
  std::weak_ptr<RoutineState> parent;
  std::string invokeName;  // set for delayed calls of a named operation
  bool running = false;
  bool finished = false;
  bool stopped = false;
};

/// A handle to a started routine; reads as not running once it finished or was stopped.
class RoutineHandle {
public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
  bool running() const;
  explicit operator bool() const { return running(); }
  void stop() const;
  std::shared_ptr<RoutineState> state() const { return state_.lock(); }

private:
  std::weak_ptr<RoutineState> state_;
};

/// Resumes routines at their frame phases. One per engine.
class RoutineScheduler {
public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();

  std::shared_ptr<RoutineState> start(Routine routine, Component* owner);
  void stop(RoutineState& state);

  /// Called by the engine at the start of each fixed step, then after its fixedUpdate.
  void beginFixedStep() { ++fixedStep_; }
  void resumeFixedStep();
  /// Frame waits, timed waits and conditions, after update.
  void resumeFrame();
  void resumeEndOfFrame();
  /// Routines started and not yet ended.
  size_t activeCount() const { return live_; }

  // Used by the awaiters.
  void waitFrame(RoutineState& s);
  void waitFixedStep(RoutineState& s);
  void waitEndOfFrame(RoutineState& s);
  void waitGameTime(RoutineState& s, double seconds);
  void waitRealTime(RoutineState& s, double seconds);
  void waitCondition(RoutineState& s, std::function<bool()> condition);
  /// Runs a child routine; returns true if the parent must wait for it.
  bool startChild(RoutineState& parent, Routine child);

private:
  using StatePtr = std::shared_ptr<RoutineState>;
  void resume(const StatePtr& s);
  void settle(const StatePtr& s);
  void destroyFrame(RoutineState& s);
  StatePtr create(Routine routine, Component* owner);
  bool ready(const RoutineState& s) const;
  void drain(std::vector<StatePtr>& queue, RoutineWait kind);

  const Time& time_;
  long fixedStep_ = 0;
  size_t live_ = 0;
  std::vector<StatePtr> frameQueue_, fixedQueue_, endQueue_;
  std::vector<StatePtr> draining_;  // the queue being resumed; never nested, phases run one at a time
};

// --- awaiters ---

namespace routine_detail {
inline RoutineState& stateOf(Routine::Handle h) { return *h.promise().state; }

template <class Fn>
struct Waiter {
  Fn registerWait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { registerWait(stateOf(h)); }
  void await_resume() const noexcept {}
};
template <class Fn>
Waiter(Fn) -> Waiter<Fn>;

struct ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) {
    RoutineState& parent = stateOf(h);
    return parent.scheduler->startChild(parent, std::move(child));
  }
  void await_resume() const noexcept {}
};
}  // namespace routine_detail

inline auto Routine::operator co_await() && { return routine_detail::ChildAwaiter{std::move(*this)}; }

/// Resumes in the next frame, after update.
inline auto waitNextFrame() {
  return routine_detail::Waiter{[](RoutineState& s) { s.scheduler->waitFrame(s); }};
}
/// Resumes after the next fixed step's fixedUpdate.
inline auto waitFixedStep() {
  return routine_detail::Waiter{[](RoutineState& s) { s.scheduler->waitFixedStep(s); }};
}
/// Resumes at the end of this frame, after rendering.
inline auto waitEndOfFrame() {
  return routine_detail::Waiter{[](RoutineState& s) { s.scheduler->waitEndOfFrame(s); }};
}
/// Resumes once `seconds` of game time have passed (scaled by timeScale).
inline auto waitSeconds(double seconds) {
  return routine_detail::Waiter{[seconds](RoutineState& s) { s.scheduler->waitGameTime(s, seconds); }};
}
/// Resumes once `seconds` of real time have passed, even while timeScale is 0.
inline auto waitRealSeconds(double seconds) {
  return routine_detail::Waiter{[seconds](RoutineState& s) { s.scheduler->waitRealTime(s, seconds); }};
}
/// Resumes in the first frame where the condition holds (checked each frame from the next one).
///
/// A condition that owns something with a destructor (a handle, a string, a function) must be passed
/// as a named local, not written in the co_await: GCC 12 destroys such a temporary of a co_await operand
/// twice, which releases a handle's token one time too many and corrupts the heap later.
///   auto gone = [door] { return !door; };
///   co_await waitUntil(gone);
template <class Condition>
auto waitUntil(Condition&& condition) {
  static_assert(std::is_lvalue_reference_v<Condition> ||
                    std::is_trivially_destructible_v<std::remove_cvref_t<Condition>>,
                "a waitUntil/waitWhile condition that owns a handle or other state must be a named local");
  return routine_detail::Waiter{[c = std::function<bool()>(std::forward<Condition>(condition))](
                                    RoutineState& s) mutable { s.scheduler->waitCondition(s, std::move(c)); }};
}
template <class Condition>
auto waitWhile(Condition&& condition) {
  static_assert(std::is_lvalue_reference_v<Condition> ||
                    std::is_trivially_destructible_v<std::remove_cvref_t<Condition>>,
                "a waitUntil/waitWhile condition that owns a handle or other state must be a named local");
  auto negated = [c = std::function<bool()>(std::forward<Condition>(condition))] { return !c(); };
  return waitUntil(negated);
}

}  // namespace dw
