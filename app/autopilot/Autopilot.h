#pragma once
// The autopilot: plays the island as a player would, through the stick and button presses only. It
// follows the current objective's guidance with small planners (autopilot/Planners.h), prints a
// timeline line per completed objective, and stops when the chain is over or when it has made no
// progress for a while, saying where it is stuck. Any press by the person, or a stick they move,
// takes over at once.

#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/autopilot/Planners.h"
#include "app/autopilot/Scout.h"
#include "app/autopilot/Steering.h"
#include "platform/core/Engine.h"

namespace dw {

class Autopilot : public EngineService {
public:
  /// Without progress for this long (on the run's clock), it stops as stuck.
  static constexpr double kStuckSeconds = 60;
  /// One objective may take this long at most, progress or not.
  static constexpr double kLongestObjective = 900;

  enum class State { Off, Playing, Done, Stuck, TakenOver };

  explicit Autopilot(Engine& engine);
  ~Autopilot() override;

  /// Starts playing; timeline lines go to `out`. With `quitWhenOver` the engine is asked to quit when
  /// the chain is done or the autopilot is stuck (headless runs).
  void start(std::ostream& out, bool quitWhenOver);
  void onPhase(FramePhase phase) override;
  /// After the input player and before the input state steers the sticks.
  int phaseOrder() const override { return -90; }

  State state() const { return state_; }
  /// The objective it is at (from 1), 0 before the chain is seen.
  int objectiveNumber() const { return number_; }

private:
  void play(double now);
  void watchChain(double now);
  void finish(State state, const std::string& line);
  bool personActed();
  void hold(const glm::vec2& direction);

  Engine& engine_;
  Scout scout_;
  Steering steering_;
  Gatherer gatherer_;
  std::vector<std::unique_ptr<Planner>> planners_;
  std::unique_ptr<PlanContext> context_;
  std::ostream* out_ = nullptr;
  bool quitWhenOver_ = false;
  State state_ = State::Off;

  // The chain as last seen.
  int number_ = 0;
  std::string title_;
  /// The titles of the objectives by number, as the chain listed them when first seen.
  std::map<int, std::string> titles_;
  double objectiveSince_ = 0;
  // Progress: the last time anything changed, and what it looked like.
  double progressAt_ = 0;
  uint64_t fingerprint_ = 0;
  int counter_ = 0;
  std::string doing_;
  // What the person's devices had done, and the stick as the autopilot left it.
  long presses_ = 0;
  std::optional<glm::vec2> held_;
};

/// "objective 1 "Gather 5 wood" done at 23.40 s": one line of the timeline.
std::string timelineLine(int number, const std::string& title, double gameSeconds);

}  // namespace dw
