#pragma once
// A building site that rises as the player delivers resources; construction itself is not in place yet.

#include "game/production/Buildable.h"

namespace dw {

/// A building of the village: its site, construction and upgrades.
class Building : public Buildable {
public:
  static void reflect(TypeBuilder& t);
};

}  // namespace dw
