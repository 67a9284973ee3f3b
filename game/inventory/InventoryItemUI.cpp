#include "game/inventory/InventoryItemUI.h"

#include <charconv>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace dw {

namespace {
constexpr float kPopScale = 1.2f;
constexpr float kPopSeconds = 0.1f;

/// The whole number a text shows, or nothing when it is not one.
std::optional<int> shownNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace

void InventoryItemUI::reflect(TypeBuilder& t) {
  t.field("icon", &InventoryItemUI::icon)
      .field("valueText", &InventoryItemUI::valueText)
      .field("inventoryItem", &InventoryItemUI::inventoryItem);
}

void InventoryBuildingItemUI::reflect(TypeBuilder& t) {
  t.base<InventoryItemUI>().field("remaining", &InventoryBuildingItemUI::remaining);
}

void InventoryItemUI::init(const AssetRef<InventoryItem>& item) {
  inventoryItem = item;
  if (Image* image = icon.get(); image && item) image->setSprite(item->itemSprite);
}

void InventoryItemUI::setAmount(int amount) {
  Text* text = valueText.get();
  if (!text) return;
  const std::optional<int> shown = shownNumber(text->text);
  if (shown && amount > *shown) {
    Transform& t = transform();
    tween::kill(&gameObject());
    tween::scale(t, kPopScale, kPopSeconds).setEase(Ease::Linear).onComplete([entry = Ref<GameObject>(&gameObject())] {
      if (entry) entry->transform().setLocalScale(glm::vec3(1));
    });
  }
  text->setText(std::to_string(amount));
}

void InventoryItemUI::setAmount(int amount, int fullAmount) { setAmountText(std::to_string(fullAmount - amount)); }

void InventoryItemUI::setAmountText(const std::string& text) {
  if (Text* t = valueText.get()) t->setText(text);
}

bool InventoryItemUI::shows(const InventoryItem& item) const {
  return inventoryItem && inventoryItem->name == item.name;
}

DW_REGISTER_COMPONENT(InventoryItemUI);
DW_REGISTER_COMPONENT(InventoryBuildingItemUI);

}  // namespace dw
