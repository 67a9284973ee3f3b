#pragma once
// The autopilot's planners: each knows one kind of thing a player does (answer a popup, press the
// highlighted button, claim quests, use the work menu entry, gather, build, fight, go and look) and
// says what to do next, or passes to the next planner.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/autopilot/Scout.h"

namespace dw {

class Building;
class Button;
class GameObject;

/// What the autopilot does this frame.
struct Step {
  enum class Kind { Wait, Walk, Press };
  Kind kind = Kind::Wait;
  glm::vec3 to{0.0f};
  float radius = 1;
  /// The thing walked to, which may stop the walk itself.
  const GameObject* goal = nullptr;
  Button* button = nullptr;
  /// What it is doing, in words: said when it gets stuck.
  std::string doing;
};

/// Gathers items for a price: from the nearest source, from the station that makes them (paying
/// that station's recipe the same way), or from an advert chest that offers them. Remembers sources
/// that yielded nothing, for a while.
class Gatherer {
public:
  explicit Gatherer(Scout& scout) : scout_(scout) {}
  /// The step that gets one more of `need.item` towards `need.amount` held; false if nothing can.
  bool gather(const Need& need, double now, Step& step, int depth = 0);
  /// The step that gets `building` built: gather what it still waits for, then stand in its delivery
  /// zone; a built one is walked into so that its work menu opens.
  void build(const Building& building, double now, Step& step, int depth = 0);
  /// The first need not yet held, or null.
  const Need* lacking(const std::vector<Need>& needs) const;
  /// Presses are spaced, so that one press is seen by the game before the next.
  bool mayPress(double now) const { return now - lastPress_ >= kPressGap; }
  void pressed(double now) { lastPress_ = now; }

private:
  bool fromSource(const Need& need, double now, Step& step);
  bool fromStation(const Need& need, double now, Step& step, int depth);
  bool fromAdvertChest(const Need& need, double now, Step& step);
  std::vector<const GameObject*> avoided(double now) const;

  Scout& scout_;
  // The source being worked, since when, and what was held then.
  const GameObject* working_ = nullptr;
  double workingSince_ = 0;
  int heldThen_ = 0;
  std::map<const GameObject*, double> avoidUntil_;
  static constexpr double kPressGap = 0.6;
  double lastPress_ = -10;
};

/// Shared by the planners for one objective: the scout, the gatherer and what was learnt of the
/// objective so far.
struct PlanContext {
  Scout& scout;
  Gatherer& gatherer;
  double now = 0;
  /// The current objective's price as its work menu entry, trade or order last showed it.
  std::vector<Need> entryNeeds;
};

class Planner {
public:
  virtual ~Planner() = default;
  /// Fills `step` and returns true when this planner knows what to do now.
  virtual bool plan(PlanContext& context, Step& step) = 0;
};

/// The planners in the order they are asked.
std::vector<std::unique_ptr<Planner>> makePlanners();

}  // namespace dw
