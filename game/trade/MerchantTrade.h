#pragma once
// The merchant's trade window, opened by standing at his stand: each slot offers one fixed exchange
// of the player's items; after the second trade more slots appear. And the merchant chest's window,
// which only slides in and out.

#include <vector>

#include "game/inventory/InventoryItem.h"
#include "game/trade/TradePanels.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Button;
class Image;
class Text;

/// One trade: give `costAmount` of `costItem`, get `purchaseAmount` of `purchaseItem`.
struct PurchaseItemData {
  AssetRef<InventoryItem> purchaseItem;
  int purchaseAmount = 0;
  AssetRef<InventoryItem> costItem;
  int costAmount = 0;

  /// Some single stack of the player's holds `costAmount` of `costItem`.
  bool HasEnough() const;

  static void reflect(TypeBuilder& t) {
    t.field("purchaseItem", &PurchaseItemData::purchaseItem)
        .field("purchaseAmount", &PurchaseItemData::purchaseAmount)
        .field("costItem", &PurchaseItemData::costItem)
        .field("costAmount", &PurchaseItemData::costAmount);
  }
};

/// The trade window: the scene's `TradeWindow<MerchantPanel>`, reached through `MerchantPanel`.
class MerchantWindow : public Component, public TradeWindow<MerchantPanel> {
public:
  static constexpr float kShownY = -1370;
  static constexpr float kHiddenY = 2500;
  /// Trades after which `unlockPurchases` appear.
  static constexpr int kTradesToUnlock = 2;

  /// The trades, in slot order.
  std::vector<PurchaseItemData> purchasePossibilityList;
  /// Further slots, inactive until the second trade.
  std::vector<Ref<GameObject>> unlockPurchases;

  /// The stored "finishedPurchases".
  int finishedPurchases() const;

  void awake() override;
  /// Slides in (when `animate`), reveals the further slots after the second trade and fills the
  /// active slots, numbered in hierarchy order.
  void show(bool animate) override;
  void hide() override;

  static void reflect(TypeBuilder& t) {
    t.field("purchasePossibilityList", &MerchantWindow::purchasePossibilityList)
        .field("unlockPurchases", &MerchantWindow::unlockPurchases)
        .op("ShowPanel", &MerchantWindow::show)
        .op("HidePanel", &MerchantWindow::hide);
  }
};

/// One trade slot.
class PurchaseItem : public TradeSlot {
public:

  /// Shows trade "purchasePossibility_" + id (by default trade `id`) and whether it can be paid.
  void init(int slotId);
  /// The slot's button: makes the trade when the player can pay.
  void onClick();

  /// The stored trade index of this slot, `id` when none is stored.
  int purchasePossibilityId() const;
  const PurchaseItemData& currentPurchase() const { return currentPurchaseData; }

  static void reflect(TypeBuilder& t);

private:
  MerchantWindow* window() const;

  PurchaseItemData currentPurchaseData;
};

/// The merchant chest's window: the scene's `TradeWindow<MerchantChestPanel>`.
class MerchantChestWindow : public Component, public TradeWindow<MerchantChestPanel> {
public:
  static constexpr float kShownY = -1320;
  static constexpr float kHiddenY = 1500;

  void awake() override;
  void show(bool animate) override;
  void hide() override;

  static void reflect(TypeBuilder& t) {
    t.op("ShowPanel", &MerchantChestWindow::show).op("HidePanel", &MerchantChestWindow::hide);
  }
};

}  // namespace dw
