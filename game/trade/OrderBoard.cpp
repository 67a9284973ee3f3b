#include "game/trade/OrderBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/feedback/AudioManager.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/progression/QuestsController.h"
#include "game/trade/MyAdManager.h"
#include "platform/core/Color.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneSingletons.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "platform/system/StoredDeadline.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "sdk/core/KilnCore.h"

namespace dw {

namespace {
constexpr int kFirstOrders = 4;  // slots of a new game that start on list A
constexpr int kCompleteSound = 19;
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr Color kEnoughColor{1, 1, 1, 1};
constexpr Color kShortColor{1, 0, 0, 1};

std::string slotKey(const char* prefix, int id) { return prefix + std::to_string(id); }

/// Adds one to the stored count `key`, returns the new count.
int countUp(Store& store, const std::string& key) {
  const int count = store.getInt(key, 0) + 1;
  store.setInt(key, count);
  return count;
}
}  // namespace

// --- orders ---

bool OfferItemData::HasEnough() const { return playerStackHolds(offerItem.get(), offerAmount); }

// --- the window ---

void OrderBoardWindow::awake() { engine().service<SceneSingletons>().set<TradeWindow<OrderBoardPanel>>(*this); }

std::vector<OfferItemData>& OrderBoardWindow::currentList() {
  return engine().store().hasKey("quest_250") ? offerListC : offerListB;
}

int OrderBoardWindow::finishedOffers() const { return engine().store().getInt("finishedOffers", 0); }

void OrderBoardWindow::show(bool animate) {
  if (animate) slideTradeWindow(*this, kShownY, true);
  int slot = 0;
  for (OrderItem* item : gameObject().getComponentsInChildren<OrderItem>()) item->init(slot++);
}

void OrderBoardWindow::hide() { slideTradeWindow(*this, kHiddenY, false); }

DW_REGISTER_COMPONENT(OrderBoardWindow);

// --- one slot ---

StoredDeadline OrderItem::deadline() const {
  return StoredDeadline(engine().store(), engine().service<SystemClock>(), slotKey("offerItemTimer_", id));
}

OrderBoardWindow* OrderItem::window() const { return gameObject().getComponentInParent<OrderBoardWindow>(); }

int OrderItem::offerPossibilityId() const {
  return engine().store().getInt(slotKey("offerPossibility_", id), id < kFirstOrders ? id : -1);
}

bool OrderItem::coolingDown() const { return deadline().running(); }

int64_t OrderItem::getTimer() const {
  SystemClock::TimePoint end;
  return deadline().end(end) ? SystemClock::toTicks(end) : -1;
}

void OrderItem::setTimer() { deadline().start(cd); }

void OrderItem::awake() {
  Button* button = completeButton();
  if (!button) return;
  // Nothing to complete until the window fills the slot.
  button->setInteractable(false);
  completeHome_ = button->gameObject().parent();
  if (const RectTransform* rect = button->gameObject().getComponent<RectTransform>())
    completeHomeAnchored_ = rect->anchoredPosition;
}

void OrderItem::update() {
  Button* button = completeButton_.get();
  GameObject* home = completeHome_.get();
  if (!button || !home || button->gameObject().parent() == home) return;
  RectTransform* rect = button->gameObject().getComponent<RectTransform>();
  const RectTransform* homeRect = home->getComponent<RectTransform>();
  if (!rect || !homeRect) return;
  // Where its anchors and anchored position would put its pivot in the order view.
  const Rect area = homeRect->rect();
  auto at = [&area](glm::vec2 anchor) { return area.min + area.size() * anchor; };
  const glm::vec2 pivot = glm::mix(at(rect->anchorMin), at(rect->anchorMax), rect->pivot) + completeHomeAnchored_;
  rect->setPosition(home->transform().transformPoint(glm::vec3(pivot, 0.0f)));
}

Button* OrderItem::completeButton() {
  if (!completeButton_)
    if (GameObject* p = purchasePanel.get()) completeButton_ = p->getComponentInChildren<Button>(true);
  return completeButton_.get();
}

void OrderItem::init(int slotId) {
  id = slotId;
  stopRoutine(timer_);
  StoredDeadline cooldown = deadline();
  // A clock set back would otherwise hold the slot for as long again, while showing `cd` at most.
  cooldown.settle();
  if (cooldown.running()) {
    if (GameObject* p = purchasePanel.get()) p->setActive(false);
    if (GameObject* p = timerPanel.get()) p->setActive(true);
    // The button goes with the order view; held up elsewhere (a mission highlight) it must not
    // complete the order that is over.
    if (Button* button = completeButton()) button->setInteractable(false);
    // Rounded up, so the display reaches 0 no earlier than the stored end.
    currentRemainingTime = int64_t(std::ceil(cooldown.remaining()));
    timer_ = startRoutine(cooldownDisplay());
    return;
  }
  if (GameObject* p = purchasePanel.get()) p->setActive(true);
  if (GameObject* p = timerPanel.get()) p->setActive(false);
  OrderBoardWindow* board = window();
  if (!board) {
    logWarning("OrderItem '" + gameObject().path() + "': not below an OrderBoardWindow; nothing offered");
    return;
  }
  Store& store = engine().store();
  const std::string possibilityKey = slotKey("offerPossibility_", id);
  const std::string caseAKey = slotKey("caseA_", id);
  if (!store.hasKey(possibilityKey)) store.setInt(caseAKey, 1);
  const int index = offerPossibilityId();
  if (index < 0) {
    drawOrder(board->currentList());
  } else {
    std::vector<OfferItemData>& list = store.hasKey(caseAKey) ? board->offerListA : board->currentList();
    if (index >= int(list.size())) {
      // A list shortened since the index was stored: draw a fresh order rather than show nothing.
      logWarning("OrderItem " + std::to_string(id) + ": stored order " + std::to_string(index) +
                 " is beyond its list of " + std::to_string(list.size()) + "; drawing anew");
      drawOrder(board->currentList());
    } else {
      currentOrderData = list[size_t(index)];
    }
  }
  showOrder();
}

void OrderItem::drawOrder(std::vector<OfferItemData>& list) {
  std::vector<size_t> free;
  for (size_t i = 0; i < list.size(); ++i)
    if (!list[i].orderItem) free.push_back(i);
  if (free.empty()) {
    logWarning("OrderItem " + std::to_string(id) + ": no free order to draw");
    currentOrderData = {};
    return;
  }
  const size_t chosen = free[size_t(engine().random().range(0, int(free.size())))];
  list[chosen].orderItem = Ref<OrderItem>(this);
  currentOrderData = list[chosen];
  Store& store = engine().store();
  store.setInt(slotKey("offerPossibility_", id), int(chosen));
  store.deleteKey(slotKey("caseA_", id));
}

void OrderItem::freeOrder() {
  if (OrderBoardWindow* board = window())
    for (auto* list : {&board->offerListA, &board->offerListB, &board->offerListC})
      for (OfferItemData& order : *list)
        if (order.orderItem.get() == this) order.orderItem = {};
  currentOrderData.orderItem = {};
}

void OrderItem::showOrder() {
  const OfferItemData& order = currentOrderData;
  const bool enough = order.HasEnough();
  if (Button* button = completeButton()) button->setInteractable(enough);
  if (GameObject* check = checkmarkIcon.get()) check->setActive(enough);
  if (Text* give = itemToGiveText.get()) {
    give->setText(std::to_string(order.offerAmount));
    give->color = enough ? kEnoughColor : kShortColor;
  }
  if (Text* get = itemToGetText.get()) get->setText(std::to_string(order.rewardAmount));
  if (Image* icon = itemToGiveIcon.get()) icon->sprite = order.offerItem ? order.offerItem->itemSprite : AssetRef<Sprite>{};
  if (Image* icon = itemToGetIcon.get())
    icon->sprite = order.rewardItem ? order.rewardItem->itemSprite : AssetRef<Sprite>{};
}

std::string OrderItem::formatRemaining(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", int(seconds / 60 % 60), int(seconds % 60));
  return text;
}

Routine OrderItem::cooldownDisplay() {
  while (true) {
    if (Text* t = orderDurationText.get()) t->setText(formatRemaining(currentRemainingTime));
    if (Image* progress = progressImage.get())
      progress->fillAmount = std::clamp(1.0f - float(currentRemainingTime) / float(std::max(cd, 1)), 0.0f, 1.0f);
    co_await waitRealSeconds(1);
    if (--currentRemainingTime <= 0) break;
  }
  init(id);
}

void OrderItem::onClick() {
  // While cooling down the slot still holds the order it has just completed.
  if (coolingDown()) return;
  const OfferItemData order = currentOrderData;
  if (!order.HasEnough()) return;
  if (AudioManager::instance) AudioManager::instance->PlaySFX(kCompleteSound);
  engine().service<Haptics>().play(HapticPattern::Light);
  Store& store = engine().store();
  countUp(store, "finishedOffers");
  if (InventorySystem* inventory = InventoryUtil::playerInventory.get()) {
    inventory->addInventory(*order.offerItem.get(), -order.offerAmount);
    if (order.rewardItem) inventory->addInventory(*order.rewardItem.get(), order.rewardAmount);
  }
  store.setInt(slotKey("offerPossibility_", id), -1);
  freeOrder();
  setTimer();
  store.deleteKey(slotKey("caseA_", id));
  OrderBoardPanel::ShowPanel(false);
  const int completed = countUp(store, "OrderCompleteCount");
  QuestsController::AddQuestData("CompleteOffer", completed, false);
  kiln::KilnCore::AnalyticsManager().LogEvent("OrderCompleteCount_" + std::to_string(completed));
}

void OrderItem::onWatchADRefresh() {
  engine().store().setInt(slotKey("offerPossibility_", id), -1);
  freeOrder();
  init(id);
}

void OrderItem::onWatchADSkipTimer() {
  MyAdManager::showRewarded("OrderSkipAd", [self = Ref<OrderItem>(this)](bool success) {
    if (self) self->onSkipWatched(success);
  });
}

void OrderItem::onSkipWatched(bool success) {
  // The advert rules empty their slot before calling this handler, so there is nothing to clear.
  if (!success) return;
  Store& store = engine().store();
  store.setInt(slotKey("offerPossibility_", id), -1);
  freeOrder();
  deadline().clear();
  init(id);
  const int skipped = countUp(store, "OrderSkipCount");
  kiln::KilnCore::AnalyticsManager().LogEvent("OrderSkipCount_" + std::to_string(skipped));
}

void OrderItem::reflect(TypeBuilder& t) {
  t.base<TradeSlot>()
      .field("checkmarkIcon", &OrderItem::checkmarkIcon)
      .field("orderDurationText", &OrderItem::orderDurationText)
      .field("cd", &OrderItem::cd)
      .op("onClick", &OrderItem::onClick)
      .op("onWatchADRefresh", &OrderItem::onWatchADRefresh)
      .op("onWatchADSkipTimer", &OrderItem::onWatchADSkipTimer);
}

DW_REGISTER_COMPONENT(OrderItem);

}  // namespace dw
