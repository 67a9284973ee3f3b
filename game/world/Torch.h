#pragma once
// The torch the character carries in dark places; the area switch turns its object on and off.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Tells the character's animations to hold the torch while its object is enabled.
class Torch : public Component {
public:
  /// The object named "Player", found when enabled.
  Ref<GameObject> player;

  void onEnable() override;
  void onDisable() override;

  static void reflect(TypeBuilder& t);

private:
  void hold(bool holding) const;
};

}  // namespace dw
