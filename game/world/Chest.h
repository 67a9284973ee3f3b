#pragma once
// Treasure chests: three hits open the lid and throw out the contents, one pickup per stack.

#include <vector>

#include "game/world/ContainerBase.h"

namespace dw {

/// A chest on its own trigger volume (tagged "Container"). It shows open at start once its contents'
/// first stack has been saved, that is once the contents were taken.
class Chest : public ContainerBase {
public:
  Ref<GameObject> lid;
  /// One launcher per stack of the contents, in the same order.
  std::vector<TemplateRef> collectibleSpawnerPrefabs;
  /// Activated when the chest opens.
  Ref<GameObject> coinsEffect;
  /// The lid opens about its x axis, else about its z axis.
  bool lidOpenX = true;
  /// Declared for the scene data; no operation reads it.
  Ref<GameObject> chestCollider;

  bool isOpened() const { return isDone(); }

  void start() override;
  /// One landed swing of `_interactor`, the player's object.
  void interact(GameObject* _interactor);

  static void reflect(TypeBuilder& t);

private:
  Routine startRoutine_();
  void openFor(GameObject* interactor);
  void openLid();
};

}  // namespace dw
