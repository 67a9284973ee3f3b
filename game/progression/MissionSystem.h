#pragma once
// The mission chain: one ordered list of objectives, the first not yet done being the current one.

#include <vector>

#include "game/progression/MissionObjective.h"
#include "game/progression/Missions.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class MissionSystemUI;
class Player;

/// The scene's mission chain; completed objectives leave the list, so its first one is current. The
/// chain is the engine's mission-check hook while it lives.
class MissionSystem : public Component, public MissionChain {
public:
  /// Completions up to this count are reported to analytics.
  static constexpr int kReportedObjectives = 37;

  /// The chain in order, from the scene data.
  std::vector<MissionObjective> objectives;

  /// On creation: registers, reveals what completed objectives left behind, drops them and sets the
  /// current one up.
  void awake() override;
  /// On first activation: shows the title once the player accepts input.
  void start() override;

  /// The first objective of the list, or null when the chain is over.
  MissionObjective* currentObjective();
  /// Completes the current objective if its check says so: celebrates, reports and moves on.
  void checkObjective() override;

  /// The objective about `related`, or null.
  MissionObjective* objectiveAbout(const GameObject& related);
  /// Objectives completed: those found done at start-up, then one per completion since.
  int missionCounter() const { return missionCounter_; }

  static void reflect(TypeBuilder& t);

private:
  /// Activates what an objective reveals when it becomes current (and when found completed).
  void reveal(MissionObjective& objective, bool showWithCamera);
  Routine showTitleWhenPlayable();

  int missionCounter_ = 0;
  Ref<MissionSystemUI> missionSystemUI;
  /// Whose control the title waits for.
  Ref<Player> player_;
};

}  // namespace dw
