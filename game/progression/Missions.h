#pragma once
// The mission chain's facade: everything that can finish an objective asks it to check.

namespace dw {

/// What the mission chain does for the rest of the game. The chain is the engine's scene singleton of
/// this kind (SceneSingletons); until one is registered, the engine's stand-in ignores every check.
class MissionChain {
public:
  virtual ~MissionChain() = default;
  /// Checks whether the current objective is now complete.
  virtual void checkObjective() {}
};

/// Static entry point of the mission chain.
class Missions {
public:
  /// Asks the current engine's mission chain to check the current objective.
  static void checkObjective();
};

}  // namespace dw
