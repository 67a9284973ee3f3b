#pragma once
// The small sign floating above a built building when its menu offers research or an upgrade.

#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Sprite.h"

namespace dw {

class SpriteRenderer;

/// A sign that always faces the screen and shows one of its icons.
class ResearchIndicator : public Component {
public:
  /// The main camera's object, taken at `init`.
  Ref<GameObject> cam;
  /// Shows the icon.
  Ref<SpriteRenderer> iconSprite;
  /// Index 0: research available; index 1: upgrade available.
  std::vector<AssetRef<Sprite>> sprites;

  /// Takes the main camera.
  void init();
  /// Shows `sprites[index]`; the upgrade icon is drawn smaller.
  void setSprite(int index);
  /// After all frame updates: turns to face the screen.
  void lateUpdate() override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
