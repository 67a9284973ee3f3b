#pragma once
// Switches the scenery and lighting between the island and the underground areas.

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Light;

/// The area switch that the player's start and respawn drive with the stored checkpoint type.
class BiomeManager : public Component {
public:
  /// The areas, stored as their int values under "CheckpointType".
  enum BiomeType { Island = 0, Mineshaft = 1, SecondDungeon = 2 };

  /// The first one created; reads null once it is gone.
  static Ref<BiomeManager> instance;

  /// Registers as the instance unless one exists already.
  void awake() override;

  /// Shows the area of `type` with its lighting; any other value changes nothing.
  void ChangeBiome(int type);
  /// The area shown for `type`; null for any other value.
  GameObject* area(int type) const;

  static void reflect(TypeBuilder& t);

private:
  Ref<GameObject> island0;
  Ref<GameObject> mineshaft1;
  Ref<GameObject> secondDungeon2;
  /// An ambient effect that belongs to the island.
  Ref<GameObject> dustMoles;
  /// The light used underground.
  Ref<GameObject> torch;
  Ref<Light> directionalLight;
};

DW_ENUM_NAMES(BiomeManager::BiomeType, "Island", "Mineshaft", "SecondDungeon")

}  // namespace dw
