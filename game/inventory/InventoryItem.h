#pragma once
// Item types: one data asset per kind of resource ("Items/Wood"). The asset's name is the item's
// identity wherever items are matched by name and in every store and quest key built from an item.

#include <memory>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/ui/Sprite.h"

namespace dw {

/// One item type: its pictures, its build model, its title and where displays show it.
struct InventoryItem : Asset {
  /// Small icon: floating texts, the insufficient-resources icon, advert offers.
  AssetRef<Sprite> itemSprite;
  /// Large picture: the new-resource popup, the fishing catch text.
  AssetRef<Sprite> itemSpriteHD;
  /// Model that flies into a building when one unit is delivered; none for items without one.
  TemplateRef buildPrefab;
  std::string title;
  /// Position among its siblings in inventory displays.
  int priority = 0;
  /// Index of the display group that shows the item.
  int categoryId = 0;

  /// Whether this item type has been announced on this installation ("InventoryItemFirst_" + name).
  bool isFirstUsed() const;
  void setFirstUsed(bool used) const;

  static void reflect(TypeBuilder& t) {
    t.field("itemSprite", &InventoryItem::itemSprite)
        .field("itemSpriteHD", &InventoryItem::itemSpriteHD)
        .field("buildPrefab", &InventoryItem::buildPrefab)
        .field("title", &InventoryItem::title)
        .field("priority", &InventoryItem::priority)
        .field("categoryId", &InventoryItem::categoryId);
  }
};

}  // namespace dw
