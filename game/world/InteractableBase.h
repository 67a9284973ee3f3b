#pragma once
// Resource nodes: trees and rocks built from pieces that a hit removes one by one, with a stock that
// follows the player's tool level and a regrowth a fixed time after the first hit of a cycle.

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class CapsuleCollider;
class InventorySystem;
class Player;

/// Base of the node kinds: the hit, the stock rule and the regrowth; kinds supply their tool, sound,
/// hit effect, shake and what being used up switches off.
class InteractableBase : public Component {
public:
  /// The visible pieces, removed from the end of the list.
  std::vector<Ref<GameObject>> pieces;
  TemplateRef collectibleSpawnerPrefab;
  TemplateRef decalPrefab;
  /// Timer object created at the first hit of a cycle.
  TemplateRef respawnHandlerPrefab;
  /// Parent of the timer objects: the object named "RespawnHandlers".
  Ref<GameObject> respawnHandlersTransform;
  Ref<CapsuleCollider> trigger;
  /// A rock's solid collider, switched off while the rock is used up.
  Ref<GameObject> colliderInteractable;
  glm::vec3 defTriggerCenter{0.0f};
  int piecesRemaining = 0;
  /// Seconds from the first hit of a cycle to regrowth.
  float respawnTime = 0;
  /// Units per hit per tool level.
  int resourcesEveryHit = 0;

  /// On first activation: finds the timer parent, the trigger and its centre, counts the pieces.
  void awake() override;

  /// A landed swing of `_interactor`, which carries the `Player`: removes a piece and launches its
  /// pickup; nothing while no piece is standing.
  void interact(GameObject* _interactor);
  /// Runs when the cycle's timer fires: refills the stock and grows the pieces back.
  void RespawnInit();

  /// The node's own inventory; its first stack is the stock.
  InventorySystem* inventory() const { return inventorySystem_.get(); }

  static void reflect(TypeBuilder& t);

  /// Shrinks a piece away and hides it; shared with the standalone node.
  static void removePiece(GameObject& piece);
  /// Shows the pieces again one by one, 0.1 s apart, growing and shaking each.
  static Routine regrowPieces(const std::vector<Ref<GameObject>>& pieces,
                              std::function<void(GameObject&)> shake);

protected:
  /// The level of this kind's tool that the player holds.
  virtual int toolLevel(const Player& player) const = 0;
  /// Index of this kind's hit sound.
  virtual int hitSound() const = 0;
  /// Places this kind's hit effect.
  virtual void placeDecal(const Player& player) = 0;
  virtual void Shake(GameObject& piece) = 0;
  /// Switches the node out of reach when used up, and back in when regrown.
  virtual void setReachable(bool reachable);

private:
  Routine Respawn();
  void startRespawnTimer();
  void shakeAll();

  Ref<InventorySystem> inventorySystem_;
};

}  // namespace dw
