#include "game/trade/MerchantTrade.h"

#include <string>

#include "game/feedback/AudioManager.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/progression/QuestsController.h"
#include "platform/core/Color.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneSingletons.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace dw {

namespace {
constexpr int kTradeSound = 19;
constexpr const char* kFinishedKey = "finishedPurchases";
/// The trade button's face: lit when the player can pay, greyed when not.
constexpr Color kPayableColor{0.37f, 0.64f, 0.28f, 1};
constexpr Color kUnpayableColor{0.55f, 0.53f, 0.5f, 1};
}  // namespace

// --- trades ---

bool PurchaseItemData::HasEnough() const { return playerStackHolds(costItem.get(), costAmount); }

// --- the trade window ---

void MerchantWindow::awake() { engine().service<SceneSingletons>().set<TradeWindow<MerchantPanel>>(*this); }

int MerchantWindow::finishedPurchases() const { return engine().store().getInt(kFinishedKey, 0); }

void MerchantWindow::show(bool animate) {
  if (animate) slideTradeWindow(*this, kShownY, true);
  if (finishedPurchases() >= kTradesToUnlock)
    for (const Ref<GameObject>& slot : unlockPurchases)
      if (GameObject* o = slot.get()) o->setActive(true);
  int slot = 0;
  for (PurchaseItem* item : gameObject().getComponentsInChildren<PurchaseItem>()) item->init(slot++);
}

void MerchantWindow::hide() { slideTradeWindow(*this, kHiddenY, false); }

DW_REGISTER_COMPONENT(MerchantWindow);

// --- one slot ---

MerchantWindow* PurchaseItem::window() const { return gameObject().getComponentInParent<MerchantWindow>(); }

int PurchaseItem::purchasePossibilityId() const {
  return engine().store().getInt("purchasePossibility_" + std::to_string(id), id);
}

void PurchaseItem::init(int slotId) {
  id = slotId;
  MerchantWindow* merchant = window();
  const int index = purchasePossibilityId();
  if (!merchant || index < 0 || index >= int(merchant->purchasePossibilityList.size())) {
    // Shown empty and disabled rather than with another slot's trade.
    logWarning("PurchaseItem '" + gameObject().path() + "': no trade " + std::to_string(index) +
               (merchant ? " in a list of " + std::to_string(merchant->purchasePossibilityList.size())
                         : std::string(" (not below a MerchantWindow)")));
    currentPurchaseData = {};
  } else {
    currentPurchaseData = merchant->purchasePossibilityList[size_t(index)];
  }
  const PurchaseItemData& trade = currentPurchaseData;
  const bool payable = trade.costItem && trade.HasEnough();
  if (GameObject* p = purchasePanel.get()) {
    if (Button* button = p->getComponent<Button>()) button->setInteractable(payable);
    if (Image* face = p->getComponent<Image>()) face->color = payable ? kPayableColor : kUnpayableColor;
  }
  if (Image* icon = itemToGiveIcon.get()) icon->sprite = trade.costItem ? trade.costItem->itemSprite : AssetRef<Sprite>{};
  if (Text* give = itemToGiveText.get()) give->setText(std::to_string(trade.costAmount));
  if (Image* icon = itemToGetIcon.get())
    icon->sprite = trade.purchaseItem ? trade.purchaseItem->itemSprite : AssetRef<Sprite>{};
  if (Text* get = itemToGetText.get()) get->setText(std::to_string(trade.purchaseAmount));
}

void PurchaseItem::onClick() {
  const PurchaseItemData trade = currentPurchaseData;
  if (!trade.costItem || !trade.HasEnough()) return;
  if (AudioManager::instance) AudioManager::instance->PlaySFX(kTradeSound);
  engine().service<Haptics>().play(HapticPattern::Light);
  Store& store = engine().store();
  store.setInt(kFinishedKey, store.getInt(kFinishedKey, 0) + 1);
  if (InventorySystem* inventory = InventoryUtil::playerInventory.get()) {
    inventory->addInventory(*trade.costItem.get(), -trade.costAmount);
    if (trade.purchaseItem) inventory->addInventory(*trade.purchaseItem.get(), trade.purchaseAmount);
  }
  MerchantPanel::ShowPanel(false);
  if (trade.purchaseItem) QuestsController::AddQuestData(trade.purchaseItem->name + "Purchase", trade.purchaseAmount, true);
}

void PurchaseItem::reflect(TypeBuilder& t) {
  t.base<TradeSlot>().op("onClick", &PurchaseItem::onClick);
}

DW_REGISTER_COMPONENT(PurchaseItem);

// --- the chest window ---

void MerchantChestWindow::awake() {
  engine().service<SceneSingletons>().set<TradeWindow<MerchantChestPanel>>(*this);
}

void MerchantChestWindow::show(bool) { slideTradeWindow(*this, kShownY, true); }

void MerchantChestWindow::hide() { slideTradeWindow(*this, kHiddenY, false); }

DW_REGISTER_COMPONENT(MerchantChestWindow);

}  // namespace dw
