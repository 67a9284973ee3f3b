#pragma once
// Supply crates: three hits burst the planks apart and throw out one pickup worth the crate's stock.

#include <vector>

#include "game/world/ContainerBase.h"

namespace dw {

/// A crate on its own trigger volume (tagged "Container") with a one-stack inventory; it holds as
/// many units as its launcher template's `spawnCount` says, and is gone at every start after it broke.
class Crate : public ContainerBase {
public:
  /// The planks, each with a rigid body.
  std::vector<Ref<GameObject>> pieces;
  TemplateRef collectibleSpawnerPrefab;
  /// The solid collider.
  Ref<GameObject> crateCollider;
  float force = 100;
  float torque = 300;

  bool isBroken() const { return isDone(); }

  void start() override;
  /// One landed swing of `_interactor`, the player's object.
  void interact(GameObject* _interactor);

  static void reflect(TypeBuilder& t);

private:
  Routine startRoutine_();
  void breakFor(GameObject* interactor);
};

}  // namespace dw
