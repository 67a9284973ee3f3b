#pragma once
// A marker of the older, fixed objective list: it leaves its object once that list has passed it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Marks the place of one entry of the older objective list.
class Objective : public Component {
public:
  /// Its position in the older list.
  int objectiveIndex = 0;
  Ref<GameObject> workbench;

  /// On first activation: targets the workbench; removes itself when the stored
  /// "currentObjectiveIndex" has passed it.
  void awake() override;

  const std::vector<Ref<GameObject>>& targets() const { return cameraTargets; }

  static void reflect(TypeBuilder& t);

private:
  std::vector<Ref<GameObject>> cameraTargets;
};

}  // namespace dw
