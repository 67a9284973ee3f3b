#pragma once
// What every building site shares: its pieces, and what construction switches on and off.

#include <vector>

#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Base of the components that are built on the island from delivered resources.
class Buildable : public Component {
public:
  /// Construction has finished; recomputed at every start from the delivered amounts.
  bool isBuilt = false;
  /// Spawned where a piece lands.
  TemplateRef buildingCompleteEffect;
  /// The pieces of the current model, in placement order.
  std::vector<Ref<GameObject>> buildingPieces;
  /// Sites switched on when construction finishes.
  std::vector<Ref<GameObject>> unlockBuildables;
  /// Removed when construction finishes.
  std::vector<Ref<GameObject>> destroyObjects;
  /// Switched on when construction finishes.
  std::vector<Ref<GameObject>> enableObjects;
  /// The delivery zone, switched off when construction finishes; camera tours show a site through it.
  Ref<GameObject> interactionArea;
  /// The model of each upgraded level: element k is the model of level k + 2.
  std::vector<TemplateRef> upgradeBuildings;
  /// The floating sign's template; optional.
  TemplateRef researchIndicatorPrefab;

  static void reflect(TypeBuilder& t);

protected:
  Buildable() = default;  // only its kinds are added to objects
};

}  // namespace dw
