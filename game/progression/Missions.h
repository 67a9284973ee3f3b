#pragma once
// The mission chain's facade: everything that can finish an objective asks it to check.

namespace dw {

class MissionSystem;
class MissionSystemUI;

/// What the mission chain does for the rest of the game. The scene's `MissionSystem` registers as the
/// engine's scene singleton of this kind (SceneSingletons); until one does, the engine's stand-in
/// ignores every check.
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
  /// The scene's mission chain, or null while none is alive.
  static MissionSystem* instance();
  /// The scene's guidance display, or null while none is alive.
  static MissionSystemUI* instanceUI();
};

}  // namespace dw
