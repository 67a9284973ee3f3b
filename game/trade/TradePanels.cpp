#include "game/trade/TradePanels.h"

#include <algorithm>

#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/progression/Missions.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneSingletons.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {

void TradeSlot::reflect(TypeBuilder& t) {
  t.field("purchasePanel", &TradeSlot::purchasePanel)
      .field("timerPanel", &TradeSlot::timerPanel)
      .field("progressImage", &TradeSlot::progressImage)
      .field("itemToGiveIcon", &TradeSlot::itemToGiveIcon)
      .field("itemToGetIcon", &TradeSlot::itemToGetIcon)
      .field("itemToGiveText", &TradeSlot::itemToGiveText)
      .field("itemToGetText", &TradeSlot::itemToGetText);
}

bool playerStackHolds(const InventoryItem* item, int amount) {
  const InventorySystem* inventory = InventoryUtil::playerInventory.get();
  if (!inventory || !item) return false;
  return std::any_of(inventory->containers.begin(), inventory->containers.end(),
                     [&](const InventoryItemContainer& c) { return c.item.get() == item && c.amount >= amount; });
}

void slideTradeWindow(Component& window, float y, bool in) {
  RectTransform* rect = window.getComponent<RectTransform>();
  if (!rect) return;
  tween::kill(&window.gameObject());
  Tween slide = tween::anchoredPositionY(*rect, y, in ? 0.5f : 0.3f).setEase(in ? Ease::OutBack : Ease::InSine);
  if (in) slide.onComplete([] { Missions::checkObjective(); });
}

void MerchantPanel::ShowPanel(bool animate) { sceneSingleton<TradeWindow<MerchantPanel>>().show(animate); }
void MerchantPanel::HidePanel() { sceneSingleton<TradeWindow<MerchantPanel>>().hide(); }
// This facade takes no flag, so the chest window is always asked to slide in.
void MerchantChestPanel::ShowPanel() { sceneSingleton<TradeWindow<MerchantChestPanel>>().show(true); }
void MerchantChestPanel::HidePanel() { sceneSingleton<TradeWindow<MerchantChestPanel>>().hide(); }
void OrderBoardPanel::ShowPanel(bool animate) { sceneSingleton<TradeWindow<OrderBoardPanel>>().show(animate); }
void OrderBoardPanel::HidePanel() { sceneSingleton<TradeWindow<OrderBoardPanel>>().hide(); }

}  // namespace dw
