#include "game/progression/QuestItem.h"

#include <sstream>

#include "game/feedback/AudioManager.h"
#include "game/feedback/FloatingTextSpawner.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/production/UpgradeSystem.h"
#include "game/progression/MissionSystem.h"
#include "game/progression/MissionSystemUI.h"
#include "game/progression/GuidanceTargets.h"
#include "game/progression/Missions.h"
#include "game/progression/QuestDefiniton.h"
#include "game/progression/QuestsCanvas.h"
#include "game/progression/QuestsController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "sdk/core/KilnCore.h"

namespace dw {

namespace {

constexpr float kItemScaleSeconds = 0.3f;
/// Sound effect of a claimed reward.
constexpr int kClaimSound = 19;
/// Amount and level no counter or upgrade reaches: only the quest's own state ends such an objective.
constexpr int kUnreachable = 999999;

std::vector<std::string> splitAtCommas(const std::string& list) {
  std::vector<std::string> names;
  std::stringstream in(list);
  for (std::string name; std::getline(in, name, ',');) names.push_back(name);
  return names;
}

MissionObjective* questObjective(MissionSystem& chain) {
  MissionObjective* current = chain.currentObjective();
  return current && current->relatedQuestDefiniton ? current : nullptr;
}

}  // namespace

void QuestItem::init(QuestsCanvas& board, QuestDefiniton& quest, const InventoryItem& rewardItem) {
  owner = &board;
  definition = &quest;
  rewardInventoryItem = &rewardItem;
  if (progressBar) {
    if (GameObject* frame = progressBar->gameObject().parent()) frame->setActive(quest.showProgressBar);
    progressBar->setFillAmount(0);
  }
  const int progress = quest.progress();
  if (titleText) titleText->setText(quest.title);
  if (rewardImage) rewardImage->setSprite(rewardItem.itemSprite);
  if (rewardText) rewardText->setText(std::to_string(quest.rewardAmount));
  if (progressText) progressText->setText(std::to_string(progress) + " / " + std::to_string(quest.goal));
  if (progressBar) progressBar->setFillAmount(quest.goal > 0 ? float(progress) / float(quest.goal) : 0.0f);

  const bool claimable = quest.GetState() == QuestState::CLAIMABLE;
  if (claimButton) claimButton->setActive(claimable);
  if (startButton) startButton->setActive(!claimable && !quest.showTarget.empty());
  if (!claimable && !quest.showTarget.empty()) {
    if (showIndicator) showIndicator->setActive(!quest.isStarted);
    if (showText) showText->setText(quest.isStarted ? "HIDE" : "SHOW");
  }

  Transform& row = transform();
  row.setLocalScale(glm::vec3(0.0f));
  tween::scale(row, 1.0f, kItemScaleSeconds).setRealTime();
}

void QuestItem::takeBackQuestObjective(bool onlyIfTitled) {
  MissionSystem* chain = Missions::instance();
  MissionObjective* objective = chain ? questObjective(*chain) : nullptr;
  if (!objective || (onlyIfTitled && objective->title.empty())) return;
  objective->relatedQuestDefiniton->isStarted = false;
  chain->objectives.erase(chain->objectives.begin());
}

void QuestItem::OnStartClick() {
  if (!definition) return;
  MissionSystem* chain = Missions::instance();
  MissionSystemUI* ui = Missions::instanceUI();

  // HIDE: this quest's objective leads the chain.
  if (MissionObjective* current = chain ? questObjective(*chain) : nullptr;
      current && current->relatedQuestDefiniton == definition && !current->title.empty() && definition->isStarted) {
    takeBackQuestObjective(true);
    Missions::checkObjective();
    if (ui) {
      if (const MissionObjective* now = chain->currentObjective()) ui->setTitle(now->title, false);
    }
    if (owner) owner->Refresh();
    return;
  }
  if (definition->showTarget.empty() || !chain) return;

  MissionObjective objective;  // no uniqueId: never stored
  const std::vector<std::string> names = splitAtCommas(definition->showTarget);
  const std::string& first = names.front();
  const QuestsController* controller = QuestsController::Instance();
  Engine& game = engine();
  if (const InventoryItem* item = controller ? controller->getInventoryItemByName(first) : nullptr) {
    for (const AssetRef<InventoryItem>& known : controller->inventoryItems)
      if (known.get() == item) objective.product = known;
    if (names.size() > 1) {
      if (GameObject* target = game.find(names[1])) {
        const glm::vec3 player = InventoryUtil::playerInventory ? InventoryUtil::playerInventory->transform().position()
                                                                : target->transform().position();
        // A target that holds stock goes to the nearest sibling that still has some.
        GameObject* stocked = target->getComponent<InventorySystem>() && !target->getComponent<UpgradeSystem>()
                                  ? nearestStockedSibling(*target, player)
                                  : nullptr;
        objective.cameraTarget = stocked ? stocked : target;
      }
    }
    objective.amount = definition->goal;
    objective.title = definition->title;
  } else if (GameObject* related = game.find(first)) {
    objective.relatedObject = related;
    if (names.size() > 1) objective.cameraTarget = game.find(names[1]);
    objective.showIndicator = true;
    objective.amount = kUnreachable;
    objective.level = kUnreachable;
    objective.title = definition->title;
  }
  if (objective.title.empty()) return;

  // Only one quest objective leads the chain at a time.
  takeBackQuestObjective(true);
  objective.relatedQuestDefiniton = definition;
  definition->isStarted = true;
  chain->objectives.insert(chain->objectives.begin(), std::move(objective));
  Missions::checkObjective();
  if (ui) ui->setTitle(definition->title, false);
  if (owner) owner->hideClass();
}

void QuestItem::OnClaimClick() {
  // The row stays on the board while it shrinks away: a second press must not pay again.
  if (!definition || !rewardInventoryItem || definition->GetState() != QuestState::CLAIMABLE) return;
  const std::string reward = "+" + std::to_string(definition->rewardAmount);
  const glm::vec3 at = rewardImage ? rewardImage->rect().position() : transform().position();
  FloatingTextSpawner::SpawnFloatingTextUI(rewardInventoryItem->itemSprite, reward, glm::vec2(at), 2.0f);
  if (AudioManager::instance) AudioManager::instance->PlaySFX(kClaimSound);
  engine().service<Haptics>().play(HapticPattern::Success);
  if (InventorySystem* player = InventoryUtil::playerInventory.get())
    player->addInventory(*rewardInventoryItem, definition->rewardAmount);
  definition->setClaimed(true);
  if (QuestsController* controller = QuestsController::Instance()) controller->CheckClaimableCount();
  tween::scale(transform(), 0.0f, kItemScaleSeconds).setRealTime().onComplete([board = owner] {
    if (board) board->Refresh();
  });
  const std::string id = std::to_string(definition->id);
  engine().store().setInt("quest_" + id, 1);
  kiln::KilnCore::AnalyticsManager().LogEvent("QuestClaimID_" + id);
}

void QuestItem::reflect(TypeBuilder& t) {
  t.field("owner", &QuestItem::owner)
      .field("selfRect", &QuestItem::selfRect)
      .field("titleText", &QuestItem::titleText)
      .field("progressText", &QuestItem::progressText)
      .field("rewardText", &QuestItem::rewardText)
      .field("showText", &QuestItem::showText)
      .field("rewardImage", &QuestItem::rewardImage)
      .field("progressBar", &QuestItem::progressBar)
      .field("startButton", &QuestItem::startButton)
      .field("showIndicator", &QuestItem::showIndicator)
      .field("claimButton", &QuestItem::claimButton)
      .op("OnStartClick", &QuestItem::OnStartClick)
      .op("OnClaimClick", &QuestItem::OnClaimClick);
}

DW_REGISTER_COMPONENT(QuestItem);

}  // namespace dw
