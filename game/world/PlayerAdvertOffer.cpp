#include "game/world/PlayerAdvertOffer.h"

#include <string>
#include <vector>

#include "game/feedback/FloatingTextSpawner.h"
#include "game/inventory/InventoryItem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/trade/ChestAD.h"
#include "game/trade/MyAdManager.h"
#include "game/trade/SkillAD.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "sdk/core/KilnCore.h"

namespace dw {

namespace {

constexpr float kAdvertChestTextSeconds = 3;

/// Counter key and event prefix of an advert chest's first reward, by the item's title.
const char* advertChestCounter(const std::string& title) {
  // Compared with the item's exact title, so renaming the item ends its counting.
  if (title == "Gold") return "ADChestsOpenedGold";
  if (title == "Scroll") return "ADChestsOpenedScroll";
  return nullptr;
}

}  // namespace

void PlayerAdvertOffer::offer(GameObject& volume) {
  if (SkillAD* boost = volume.getComponent<SkillAD>()) {
    boost->offer();
    return;
  }
  ChestAD* chest = volume.getComponent<ChestAD>();
  if (!chest || chest->rewardResources.empty()) {
    logWarning("Player: advert volume '" + volume.path() + "' has neither a SkillAD nor a ChestAD with rewards; nothing offered");
    return;
  }
  const UpgradeLevelInventory& shown = chest->rewardResources.front();
  const AssetRef<Sprite> icon = shown.inventoryItem ? shown.inventoryItem->itemSprite : AssetRef<Sprite>{};
  MyAdManager::ShowAdPanel(icon, shown.amount,
                           [self = Ref<Player>(&player_), chest = Ref<ChestAD>(chest), this](bool watched) {
                             // The player (and so this offer) may be gone by the time the advert ends.
                             if (watched && self && chest) reward(*chest);
                           });
}

// Needs at least one reward, since the first is read below; `offer` tests this before it shows the
// panel.
void PlayerAdvertOffer::reward(ChestAD& chest) {
  // Copied: the handlers below may change the chest.
  const std::vector<UpgradeLevelInventory> rewards = chest.rewardResources;
  InventoryUtil::gain(rewards);
  chest.OpenChest();
  const UpgradeLevelInventory& shown = rewards.front();
  const InventoryItem* item = shown.inventoryItem.get();
  FloatingTextSpawner::SpawnFloatingText(item ? item->itemSprite : AssetRef<Sprite>{},
                                         "+" + std::to_string(shown.amount), kAdvertChestTextSeconds);
  const char* key = item ? advertChestCounter(item->title) : nullptr;
  // Other items are granted as well, but neither counted nor logged.
  if (!key) return;
  Store& store = player_.engine().store();
  // The new count becomes part of the event's name: with 2 stored, the next gold chest stores 3
  // and logs "ADChestsOpenedGold_3".
  const int count = store.getInt(key, 0) + 1;
  store.setInt(key, count);
  kiln::KilnCore::AnalyticsManager().LogEvent(
      kiln::KilnAnalyticsEvent{std::string(key) + "_" + std::to_string(count), 0, nullptr});
}

}  // namespace dw
