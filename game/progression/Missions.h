#pragma once
// The mission chain's facade: everything that can finish an objective asks it to check.

#include <functional>

namespace dw {

/// Static entry point of the mission chain.
class Missions {
public:
  /// Receives every check until the chain itself is in place; empty drops them.
  static std::function<void()> sink;

  /// Checks whether the current objective is now complete.
  static void checkObjective();
};

}  // namespace dw
