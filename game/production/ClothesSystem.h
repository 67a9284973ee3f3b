#pragma once
// The player's clothes holder: the clothes level, its model, and the speed bonus it brings.

#include <vector>

#include "game/progression/IMissionItem.h"
#include "game/progression/MissionObjective.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace dw {

/// One clothes level: its model and its speed bonus.
struct ClothesDefinition {
  Ref<GameObject> relatedObject;
  float speedIncrease = 0;

  static void reflect(TypeBuilder& t) {
    t.field("relatedObject", &ClothesDefinition::relatedObject).field("speedIncrease", &ClothesDefinition::speedIncrease);
  }
};

/// Dresses the player in the stored clothes level.
class ClothesSystem : public Component, public IMissionItem<MissionObjective> {
public:
  /// One per clothes level, level 0 first.
  std::vector<ClothesDefinition> definitions;
  /// Raised with the speed the current level adds to what was reported before in this run, so that
  /// additive listeners (the player's move speed) end up with exactly the level's bonus.
  Event<float> OnUpgrade;

  /// Stored under the holder's name + "_clothesCurrentLevel".
  int currentLevel() const;
  void setCurrentLevel(int level);
  /// Raises the level to `level`; a level not above the current one changes nothing.
  void Upgrade(int level);
  /// Shows the current level's clothes and reports its bonus.
  void Setup();
  /// The bonus of the current level.
  float speedBonus() const;
  bool completed(const MissionObjective&) const override { return false; }

  /// When first active: `Setup`.
  void start() override { Setup(); }

  static void reflect(TypeBuilder& t);

private:
  float reported_ = 0;
};

}  // namespace dw
