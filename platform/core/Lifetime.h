#pragma once
// Short-lived objects that clean up after themselves: a hit's chips, a power-up's sparkle.
//
//   {"component": "Lifetime", "seconds": 1.5}

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Removes its object `seconds` of game time after the object's first frame.
class Lifetime : public Component {
public:
  float seconds = 1;

  void start() override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
