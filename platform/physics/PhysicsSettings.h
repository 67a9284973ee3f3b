#pragma once
// The "physics" block of a scene:
//   "physics": {"gravity": {"x": 0, "y": -9.81, "z": 0},
//               "ignore": [["Player", "Pickup"], ["Enemy", 12]]}
// "ignore" lists pairs of layers (names or numbers 0-31) that neither collide nor trigger each other;
// every other pair does.

#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace dw {

class Engine;

/// What a "physics" block asks for, read and checked.
struct PhysicsSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  /// Layer pairs that never meet.
  std::vector<std::pair<int, int>> ignore;

  /// Reads a block over `base` (gravity fields left out keep its values). Bad entries are logged with
  /// the file (`file`) and position and left out; the rest still applies.
  static PhysicsSettings read(const Json& block, const std::string& file, Engine& engine,
                              const PhysicsSettings& base);
};

}  // namespace dw
