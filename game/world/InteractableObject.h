#pragma once
// A standalone node with the look of a tree or rock that yields nothing by itself.

#include <glm/glm.hpp>
#include <vector>

#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class CapsuleCollider;

/// Loses a piece per call of its entry points and grows them all back 20 s after the last one went;
/// whatever its spawner template does is its only yield.
class InteractableObject : public Component {
public:
  static constexpr double kRespawnSeconds = 20;

  std::vector<Ref<GameObject>> pieces;
  /// Instantiated as a plain object at each hit.
  TemplateRef collectibleSpawnerPrefab;
  TemplateRef decalPrefab;
  int piecesRemaining = 0;
  Ref<CapsuleCollider> trigger;
  glm::vec3 defTriggerCenter{0.0f};

  /// On first activation: finds the trigger and its centre, counts the pieces.
  void awake() override;
  /// Entry point for scene-wired events: a cut with a hit effect.
  void CutTree();
  /// Entry point for scene-wired events: a hit without the hit effect.
  void HitMine();

  static void reflect(TypeBuilder& t);

private:
  void hit(bool withDecal);
  Routine Respawn();
};

}  // namespace dw
