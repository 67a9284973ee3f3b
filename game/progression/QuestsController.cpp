#include "game/progression/QuestsController.h"

#include "game/progression/QuestBook.h"
#include "game/progression/QuestsCanvas.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneSingletons.h"
#include "platform/tween/Tweens.h"

namespace dw {

void QuestsController::reflect(TypeBuilder& t) {
  t.field("questButton", &QuestsController::questButton)
      .field("inventoryItems", &QuestsController::inventoryItems)
      .field("calloutText", &QuestsController::calloutText)
      .field("prevCount", &QuestsController::prevCount)
      .op("CheckClaimableCount", &QuestsController::CheckClaimableCount)
      .op("SetCallOut", &QuestsController::SetCallOut)
      .op("OnClick", &QuestsController::OnClick);
}

QuestsController* QuestsController::Instance() {
  Engine* engine = Engine::current();
  return engine ? engine->service<SceneSingletons>().find<QuestsController>() : nullptr;
}

Quests& QuestsController::Data() { return QuestBook::current().data(); }

const AllQuestDataContainers& QuestsController::QuestData() { return QuestBook::current().records(); }

void QuestsController::AddQuestData(const std::string& key, int value, bool add) {
  sceneSingleton<QuestCounters>().report(key, value, add);
}

void QuestsController::SaveQuestDatas() { QuestBook::current().save(); }

// Registers under both types because lookups are made by type: Instance asks for the controller,
// AddQuestData for the counters. onDestroy has to clear the same two.
void QuestsController::awake() {
  SceneSingletons& singletons = engine().service<SceneSingletons>();
  singletons.set<QuestsController>(*this);
  singletons.set<QuestCounters>(*this);
  // Calls unlockObjects directly, since going through setClaimed would also write the claim flag
  // again.
  for (const QuestDefiniton& quest : Data().questsContainer.List)
    if (quest.GetState() == QuestState::COMPLETED) quest.unlockObjects();
}

void QuestsController::onDestroy() {
  SceneSingletons& singletons = engine().service<SceneSingletons>();
  singletons.clear<QuestsController>(*this);
  singletons.clear<QuestCounters>(*this);
}

void QuestsController::report(const std::string& key, int value, bool add) {
  QuestBook& book = QuestBook::current();
  if (add) {
    // Leaves before the recount too, so a report dropped here touches neither the records nor the
    // badge.
    if (!questButton || !questButton->activeSelf()) return;
    // The states first: counting for one quest must not make another available in the same report.
    std::vector<int> available;
    for (const QuestDefiniton& quest : Data().questsContainer.List)
      if (quest.GetState() == QuestState::AVAILABLE) available.push_back(quest.id);
    for (int id : available) book.add(key, value, id);
    // A report no quest counts changes nothing, so it leaves the stored records as they are.
    if (!available.empty()) book.save();
  } else {
    // Set mode works without the quest button and saves on every report, whether or not the value
    // changed.
    book.set(key, value);
    book.save();
  }
  CheckClaimableCount();
}

void QuestsController::CheckClaimableCount() {
  int count = 0;
  for (const QuestDefiniton& quest : Data().questsContainer.List)
    if (quest.GetState() == QuestState::CLAIMABLE) ++count;
  SetCallOut(count);
}

// Finds the badge and button by walking up from the text, so the hierarchy must stay button,
// badge, text. Going from 1 to 3 shakes the button and shows 3; dropping to 2 just changes the
// number, and 0 hides the badge.
void QuestsController::SetCallOut(int value) {
  GameObject* badge = calloutText ? calloutText->gameObject().parent() : nullptr;
  GameObject* button = badge ? badge->parent() : nullptr;
  if (button && prevCount < value) {
    Transform& transform = button->transform();
    // The callback holds a Ref because the button may be destroyed before the shake ends. It sets
    // the identity rotation, so the button's rest pose is taken to be unrotated.
    tween::shakeRotation(transform, 0.5f, {0, 0, 20}, 50, 90, true).onComplete([ref = Ref<GameObject>(button)] {
      if (ref) ref->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    });
  }
  // Stored ahead of the badge check, so the count is remembered even with no badge to show it.
  prevCount = value;
  if (!badge) return;
  badge->setActive(value != 0);
  if (value != 0) calloutText->setText(std::to_string(value));
}

// Skips empty entries in the list; with duplicate names the earlier entry wins.
const InventoryItem* QuestsController::getInventoryItemByName(const std::string& name) const {
  for (const AssetRef<InventoryItem>& item : inventoryItems)
    if (item && item->name == name) return item.get();
  return nullptr;
}

void QuestsController::OnClick() { QuestsCanvas::show(); }

DW_REGISTER_COMPONENT(QuestsController);

}  // namespace dw
