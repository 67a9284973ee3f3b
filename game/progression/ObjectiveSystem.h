#pragma once
// The older title display: a fixed list of objective texts that advances on its own events, with the
// title panel's animations.

#include <string>
#include <vector>

#include "game/progression/TitlePanel.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

struct InventoryEventResult;

/// Shows `objectives[currentObjectiveIndex]` between the display's first and third children (its
/// ornaments) and moves on when told; the index survives restarts under "currentObjectiveIndex".
class ObjectiveSystem : public Component, public TitlePanel {
public:
  static constexpr const char* kIndexKey = "currentObjectiveIndex";
  static constexpr const char* kFirstStoneKey = "firstStoneCollected";
  /// The first display created; reads null once it is gone.
  static Ref<ObjectiveSystem> instance;

  std::vector<std::string> objectives;
  int currentObjectiveIndex = 0;
  TemplateRef achievementParticles;

  /// On creation: becomes the instance unless one exists.
  void awake() override;
  /// On first activation: finds the ornaments and the player, and shows the stored (or first) title.
  void start() override;

  /// Moves on to the next text with a celebration; past the last one the display goes.
  void SetNewObjective();
  /// The first completed transfer of a stone moves the list on, once per installation.
  void onFirstStoneCollected(const InventoryEventResult& result);
  /// Fades the ornaments out and closes them.
  void HidePanel();

  /// "firstStoneCollected" holds 1.
  bool firstStoneCollected() const;
  const std::string& currentText() const;

  static void reflect(TypeBuilder& t);

private:
  Ref<GameObject> player;
};

}  // namespace dw
