#include "app/autopilot/Autopilot.h"

#include <cstdio>
#include <ostream>

#include "app/RunClock.h"
#include "game/progression/MissionObjective.h"
#include "game/progression/MissionSystem.h"
#include "game/progression/Missions.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputState.h"
#include "platform/ui/Button.h"

namespace dw {

namespace {

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

std::string quoted(int number, const std::string& title) {
  return "objective " + std::to_string(number) + " \"" + title + "\"";
}

}  // namespace

std::string timelineLine(int number, const std::string& title, double gameSeconds) {
  return quoted(number, title) + " done at " + seconds(gameSeconds);
}

Autopilot::Autopilot(Engine& engine)
    : engine_(engine), scout_(engine), steering_(engine), gatherer_(scout_), planners_(makePlanners()) {
  context_ = std::make_unique<PlanContext>(PlanContext{scout_, gatherer_, 0, {}});
}

Autopilot::~Autopilot() = default;

void Autopilot::start(std::ostream& out, bool quitWhenOver) {
  out_ = &out;
  quitWhenOver_ = quitWhenOver;
  state_ = State::Playing;
  engine_.service<InputState>();  // exists before the first frame, so that it steers in every one
  engine_.service<RunClock>();
  presses_ = engine_.service<InputState>().presses();
  *out_ << "autopilot: playing\n" << std::flush;
}

void Autopilot::onPhase(FramePhase phase) {
  if (phase != FramePhase::Input || state_ != State::Playing) return;
  if (personActed()) {
    finish(State::TakenOver, "autopilot: the player took over at " + quoted(number_, title_));
    return;
  }
  const double now = engine_.service<RunClock>().elapsed();
  watchChain(now);
  if (state_ == State::Playing) play(now);
}

bool Autopilot::personActed() {
  const InputState& input = engine_.service<InputState>();
  // A press, a key, or a stick someone else moved since the autopilot last set it.
  return input.presses() != presses_ || input.heldDirection() != held_;
}

void Autopilot::hold(const glm::vec2& direction) {
  InputState& input = engine_.service<InputState>();
  if (direction == glm::vec2(0.0f)) {
    input.releaseDirection();
    held_.reset();
  } else {
    input.holdDirection(direction);
    held_ = direction;
  }
}

void Autopilot::watchChain(double now) {
  const double gameTime = engine_.time().time();
  if (scout_.chainDone()) {
    if (number_ > 0 && !title_.empty()) *out_ << timelineLine(number_, title_, gameTime) << "\n";
    finish(State::Done, "autopilot: the chain is done at " + seconds(gameTime));
    return;
  }
  MissionObjective* objective = scout_.objective();
  const int number = objective ? scout_.objectiveNumber() : 0;
  if (objective && number != number_) {
    if (number_ == 0) {
      const auto& chain = Missions::instance()->objectives;
      for (size_t i = 0; i < chain.size(); ++i) titles_[number + int(i)] = chain[i].title;
      if (number > 1) *out_ << "autopilot: continuing at " << quoted(number, objective->title) << "\n";
    }
    // Every objective between the last one seen and this one was completed meanwhile.
    if (number_ > 0)
      for (int done = number_; done < number; ++done) *out_ << timelineLine(done, titles_[done], gameTime) << "\n";
    *out_ << std::flush;
    number_ = number;
    objectiveSince_ = now;
    progressAt_ = now;
    context_->entryNeeds.clear();
    steering_.reset();
  }
  if (objective) title_ = objective->title;

  const uint64_t fingerprint = scout_.inventoryFingerprint();
  const int counter = objective ? objective->counter : 0;
  if (fingerprint != fingerprint_ || counter != counter_) {
    fingerprint_ = fingerprint;
    counter_ = counter;
    progressAt_ = now;
  }
  const std::string at = number_ > 0 ? quoted(number_, title_) : std::string("the start (no mission chain)");
  if (now - progressAt_ > kStuckSeconds)
    finish(State::Stuck, "stuck at " + at + ": no progress for " + seconds(now - progressAt_) + " while " + doing_);
  else if (number_ > 0 && now - objectiveSince_ > kLongestObjective)
    finish(State::Stuck, "stuck at " + at + ": still not done after " + seconds(now - objectiveSince_) + " while " + doing_);
}

void Autopilot::play(double now) {
  context_->now = now;
  Step step;
  step.doing = "waiting for the game";
  if (scout_.player() || scout_.consentYes())
    for (auto& planner : planners_)
      if (planner->plan(*context_, step)) break;
  doing_ = step.doing;
  switch (step.kind) {
    case Step::Kind::Wait: hold(glm::vec2(0.0f)); break;
    case Step::Kind::Press:
      hold(glm::vec2(0.0f));
      step.button->click();
      break;
    case Step::Kind::Walk: {
      const glm::vec3 at = scout_.playerPosition();
      hold(steering_.toward(at, step.to, step.radius, step.goal, now));
      char where[96];
      std::snprintf(where, sizeof where, " (%.1f m away, at %.1f, %.1f)",
                    glm::distance(glm::vec2(at.x, at.z), glm::vec2(step.to.x, step.to.z)), at.x, at.z);
      doing_ += where;
      break;
    }
  }
}

void Autopilot::finish(State state, const std::string& line) {
  state_ = state;
  *out_ << line << "\n" << std::flush;
  // The stick is let go unless the person holds it now; a held stick would hide their keys.
  if (engine_.service<InputState>().heldDirection() == held_) hold(glm::vec2(0.0f));
  if (quitWhenOver_ && state != State::TakenOver) engine_.requestQuit();
}

}  // namespace dw
