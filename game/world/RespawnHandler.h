#pragma once
// The timer object every regrowing thing creates: it waits, then waits for its object to be shown.

#include <functional>

#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Kind of thing a timer brings back; set in the template, for people reading the scene.
enum class ObjectType { Enemy = 0, Collectible = 1 };
DW_ENUM_NAMES(ObjectType, "Enemy", "Collectible")

/// Raises `onRespawn` `respawnTime` seconds after it starts, once `objectToRespawn` is active, then
/// removes its own object.
class RespawnHandler : public Component {
public:
  ObjectType type = ObjectType::Enemy;
  /// The thing that regrows; set by the creator.
  Ref<GameObject> objectToRespawn;
  /// Seconds to wait; set by the creator right after instantiation.
  float respawnTime = 0;
  /// The creator adds its regrowth here.
  Event<> onRespawn;

  /// Starts the wait on the first frame, so the creator's values are in place.
  void start() override;

  /// Makes a timer from `prefab` under `parent` that calls `respawn` once `object` may come back;
  /// nothing is called once `object` is gone.
  static RespawnHandler* begin(const TemplateRef& prefab, GameObject* parent, GameObject& object, float respawnTime,
                               std::function<void()> respawn);

  static void reflect(TypeBuilder& t);

private:
  Routine countdown();
};

}  // namespace dw
