#pragma once
// The order board: a window of order slots, each offering "give so many of one item, get so many of
// another". A completed order puts its slot on a wall-clock cooldown that runs on while the game is
// closed; then the slot draws a new order. A rewarded video skips the cooldown.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/inventory/InventoryItem.h"
#include "game/trade/TradePanels.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Button;
class Image;
class OrderItem;
class RectTransform;
class StoredDeadline;
class Text;

/// One order.
struct OfferItemData {
  /// The slot that drew this order in this run; none when free.
  Ref<OrderItem> orderItem;
  AssetRef<InventoryItem> offerItem;
  int offerAmount = 0;
  AssetRef<InventoryItem> rewardItem;
  int rewardAmount = 0;

  /// Some single stack of the player's holds `offerAmount` of `offerItem`.
  bool HasEnough() const;

  static void reflect(TypeBuilder& t) {
    t.field("offerItem", &OfferItemData::offerItem)
        .field("offerAmount", &OfferItemData::offerAmount)
        .field("rewardItem", &OfferItemData::rewardItem)
        .field("rewardAmount", &OfferItemData::rewardAmount);
  }
};

/// The board's window: the scene's `TradeWindow<OrderBoardPanel>`, reached through `OrderBoardPanel`.
class OrderBoardWindow : public Component, public TradeWindow<OrderBoardPanel> {
public:
  static constexpr float kShownY = -1370;
  static constexpr float kHiddenY = 2500;

  /// The first orders of a new game's first four slots.
  std::vector<OfferItemData> offerListA;
  /// The normal orders.
  std::vector<OfferItemData> offerListB;
  /// The orders once quest 250 has been claimed.
  std::vector<OfferItemData> offerListC;

  /// The list a slot draws from or resolves a stored index in: C once "quest_250" is stored, else B.
  std::vector<OfferItemData>& currentList();
  /// The stored "finishedOffers".
  int finishedOffers() const;

  void awake() override;
  /// Slides in (when `animate`) and fills the active slots, numbered in hierarchy order.
  void show(bool animate) override;
  void hide() override;

  static void reflect(TypeBuilder& t) {
    t.field("offerListA", &OrderBoardWindow::offerListA)
        .field("offerListB", &OrderBoardWindow::offerListB)
        .field("offerListC", &OrderBoardWindow::offerListC)
        .op("ShowPanel", &OrderBoardWindow::show)
        .op("HidePanel", &OrderBoardWindow::hide);
  }
};

/// One slot of the board.
class OrderItem : public TradeSlot {
public:
  Ref<GameObject> checkmarkIcon;
  Ref<Text> orderDurationText;
  /// The cooldown after a completed order, seconds of wall-clock time; above 0.
  int cd = 300;

  /// Finds the complete button while it still sits in the order view; it stays disabled until the
  /// slot is filled.
  void awake() override;
  /// A complete button held up outside the slot (the mission chain lifts it above its darkened
  /// screen) keeps showing where the slot would, so it travels with the window.
  void update() override;
  /// Fills the slot: its cooldown when one runs, else its order (drawing one when it has none).
  void init(int slotId);
  /// The complete button; does nothing while the slot cools down.
  void onClick();
  /// Draws another order at once (the advert it stands for is the scene's business).
  void onWatchADRefresh();
  /// Asks for a rewarded video ("OrderSkipAd"); a watched one ends the cooldown at once.
  void onWatchADSkipTimer();
  /// The stored cooldown end in 100 ns ticks, −1 when there is none.
  int64_t getTimer() const;
  /// Starts the cooldown: now + `cd` seconds.
  void setTimer();

  /// The index stored for this slot; without one, `id` for slots 0–3 and −1 (draw) beyond.
  int offerPossibilityId() const;
  const OfferItemData& currentOrder() const { return currentOrderData; }
  int64_t remainingSeconds() const { return currentRemainingTime; }
  bool coolingDown() const;

  static void reflect(TypeBuilder& t);

  /// "mm:ss" within the hour: 3700 s shows as "01:40".
  static std::string formatRemaining(int64_t seconds);

private:
  StoredDeadline deadline() const;
  OrderBoardWindow* window() const;
  void drawOrder(std::vector<OfferItemData>& list);
  void freeOrder();
  void showOrder();
  /// The first button of the order view, kept once found: the mission chain may lift it out of the
  /// view to highlight it, and it must still follow the slot from there.
  Button* completeButton();
  void onSkipWatched(bool success);
  Routine cooldownDisplay();

  OfferItemData currentOrderData;
  RoutineHandle timer_;
  Ref<Button> completeButton_;
  /// Where the complete button sits in the order view: its parent, and its anchored position there.
  Ref<GameObject> completeHome_;
  glm::vec2 completeHomeAnchored_{0.0f};
  int64_t currentRemainingTime = 0;
};

}  // namespace dw
