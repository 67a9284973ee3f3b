#include "game/progression/MissionObjective.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "game/combat/Enemy.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/production/UpgradeSystem.h"
#include "game/progression/GuidanceTargets.h"
#include "game/progression/IMissionItem.h"
#include "game/progression/MissionSystem.h"
#include "game/progression/MissionSystemUI.h"
#include "game/progression/Missions.h"
#include "game/progression/QuestDefiniton.h"
#include "platform/core/Engine.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace dw {

bool MissionObjective::isCompleted(const Store& store) const {
  if (uniqueId.empty()) return m_isCompleted;
  // A missing key reads as 0, so an objective counts as open until 1 is stored.
  return store.getInt(uniqueId, 0) == 1;
}

void MissionObjective::setCompleted(Store& store, bool completed) {
  if (completed && relatedQuestDefiniton) relatedQuestDefiniton->isStarted = false;
  if (uniqueId.empty())
    m_isCompleted = completed;
  else
    store.setInt(uniqueId, completed ? 1 : 0);
}

bool MissionObjective::complete(Engine& engine) {
  setCompleted(engine.store(), true);
  return true;
}

namespace {

// Stacks are tested one by one and not summed: for an amount of 5, a stack of 5 passes, while
// stacks of 3 and 3 do not.
bool holdsEnough(const AssetRef<InventoryItem>& product, int amount) {
  const InventorySystem* player = InventoryUtil::playerInventory.get();
  if (!player) return false;
  return std::any_of(player->containers.begin(), player->containers.end(), [&](const InventoryItemContainer& stack) {
    return stack.item.get() == product.get() && stack.amount >= amount;
  });
}

/// Whether the widget is shown and its pivot lies within its root canvas.
bool onScreen(GameObject& widget) {
  if (!widget.activeInHierarchy()) return false;
  RectTransform* rect = widget.getComponent<RectTransform>();
  Canvas* canvas = rect ? rect->canvas() : nullptr;
  Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  if (!root) return true;
  const auto corners = root->rect().worldCorners();
  const glm::vec3 at = rect->position();
  const glm::vec3 low = glm::min(corners[0], corners[2]), high = glm::max(corners[0], corners[2]);
  return at.x >= low.x && at.x <= high.x && at.y >= low.y && at.y <= high.y;
}

}  // namespace

bool MissionObjective::check(Engine& engine) {
  if (uniqueId.empty() && relatedQuestDefiniton && relatedQuestDefiniton->GetState() == QuestState::CLAIMABLE)
    return complete(engine);
  if (GameObject* related = relatedObject.get()) {
    if (Button* button = related->getComponent<Button>()) {
      if (checkButton(engine, *button)) return true;
    } else if (related->getComponent<Enemy>()) {  // a kill objective, counted by each enemy's death
      if (counter >= amount) return complete(engine);
      if (!cameraTarget) Enemy::checkClosestEnemy(true);
    } else if (const IMissionItem<MissionObjective>* item = related->getComponent<const IMissionItem<MissionObjective>>()) {
      if (item->completed(*this)) return complete(engine);
    } else if (related->activeSelf()) {
      return complete(engine);
    }
  } else if (product) {
    if (holdsEnough(product, amount)) return complete(engine);
    retargetDepletedSource();
  }
  if (!cameraTarget) return false;
  measureTarget();
  return false;
}

bool MissionObjective::checkButton(Engine& engine, Button& button) {
  if (isCompleted(engine.store())) return true;
  MissionSystemUI* ui = Missions::instanceUI();
  if (!ui || !ui->BgrPanel) return false;
  GameObject& panel = ui->BgrPanel->gameObject();
  GameObject& object = button.gameObject();
  if (object.parent() == &panel) return false;  // highlighted already
  // A button on a window that is hidden or slid off screen waits: its window checks again once shown.
  if (!onScreen(object)) return false;
  if (ui->MissionCanvas) ui->MissionCanvas->setActive(true);
  // Placed now, so the button keeps its place on screen when it moves over; a canvas shown for the
  // first time would otherwise be laid out only at the next frame.
  engine.service<UiSystem>().layout();
  Ref<GameObject> parent(object.parent());
  RectTransform* rect = object.getComponent<RectTransform>();
  const glm::vec2 home = rect ? rect->anchoredPosition : glm::vec2(0);
  object.setParent(&panel);
  // Installed once per highlighting; the handler removes itself when it fires. It finds its objective
  // again by the button, since the chain's list moves its elements as objectives leave it.
  auto handler = std::make_shared<Subscription>();
  *handler = button.onClick.addListener([handler, &engine, ref = Ref<Button>(&button), parent, home] {
    handler->reset();
    MissionSystem* chain = Missions::instance();
    MissionObjective* objective = chain && ref ? chain->objectiveAbout(ref->gameObject()) : nullptr;
    if (objective) objective->OnMissionButtonClick(engine, *ref, parent.get());
    // Back at its place on its window, wherever the window has slid meanwhile.
    if (RectTransform* r = ref ? ref->getComponent<RectTransform>() : nullptr) r->setAnchoredPosition(home);
  });
  ui->SetArrow2d(object.getComponent<RectTransform>());
  return false;
}

// Undoes the highlighting, then records completion before the mission check, which would otherwise
// still find the objective open. The canvas is hidden before that check because highlighting
// another button shows it again. The check comes last since the chain may move or drop this
// objective during it.
void MissionObjective::OnMissionButtonClick(Engine& engine, Button& button, GameObject* parent) {
  MissionSystemUI* ui = Missions::instanceUI();
  if (ui) ui->SetArrow2d(nullptr);
  button.gameObject().setParent(parent);
  if (ui && ui->MissionCanvas) ui->MissionCanvas->setActive(false);
  setCompleted(engine.store(), true);
  Missions::checkObjective();
}

void MissionObjective::retargetDepletedSource() {
  GameObject* target = cameraTarget.get();
  if (!target || target->getComponent<UpgradeSystem>()) return;
  const InventorySystem* source = target->getComponent<InventorySystem>();
  if (!source || !source->isEmpty()) return;
  if (GameObject* nearest = nearestStockedSibling(*target, target->transform().position())) cameraTarget = nearest;
}

// Needs a camera target to be set. The height restarts from the target's own position, so nothing
// lingers from an earlier target: at height 1 with enabled meshes topping out at 2.5 and 3 the
// result is 3, and without meshes it is 1.
void MissionObjective::measureTarget() {
  GameObject& target = *cameraTarget;
  targetBoundY = target.transform().position().y;
  for (const MeshRenderer* renderer : target.getComponentsInChildren<MeshRenderer>())
    if (renderer->enabled()) targetBoundY = std::max(targetBoundY, renderer->bounds().max.y);
}

void MissionObjective::reflect(TypeBuilder& t) {
  t.field("uniqueId", &MissionObjective::uniqueId)
      .field("relatedObject", &MissionObjective::relatedObject)
      .field("activateRelatedObject", &MissionObjective::activateRelatedObject)
      .field("cameraTarget", &MissionObjective::cameraTarget)
      .field("targetBoundY", &MissionObjective::targetBoundY)
      .field("showIndicator", &MissionObjective::showIndicator)
      .field("title", &MissionObjective::title)
      .field("objectToEnable", &MissionObjective::objectToEnable)
      .field("level", &MissionObjective::level)
      .field("product", &MissionObjective::product)
      .field("amount", &MissionObjective::amount)
      .field("counter", &MissionObjective::counter);
}

}  // namespace dw
