#include "game/progression/QuestsCanvas.h"

#include <algorithm>

#include "game/progression/GuidanceTargets.h"
#include "game/progression/QuestDefiniton.h"
#include "game/progression/QuestItem.h"
#include "game/progression/QuestsController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {

namespace {
constexpr float kScaleSeconds = 0.3f;

bool listed(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
}  // namespace

QuestsCanvas* QuestsCanvas::show() {
  const Template* tpl = TemplateLibrary::find(kTemplate, nullptr);
  if (!tpl) {
    logError(std::string("The quest board's template \"") + kTemplate + "\" is missing");
    return nullptr;
  }
  GameObject* window = instantiate(*tpl);
  QuestsCanvas* board = window ? window->getComponent<QuestsCanvas>() : nullptr;
  if (!board) {
    if (window) {
      logError(std::string("The quest board's template \"") + kTemplate + "\" has no QuestsCanvas at its root");
      window->engine().destroy(window);
    }
    return nullptr;
  }
  return &board->showClass();
}

QuestsCanvas& QuestsCanvas::showClass() {
  if (tutorialPanel) tutorialPanel->setActive(false);
  if (insideBgr) {
    Transform& body = insideBgr->transform();
    body.setLocalScale(glm::vec3(0.9f));
    tween::scale(body, 1.0f, kScaleSeconds).setEase(Ease::OutBack).setRealTime();
  }
  Time& time = engine().time();
  prevTimeScale = float(time.timeScale);
  time.timeScale = 0;
  frozen_ = true;
  SetTab(tabIndex);
  return *this;
}

void QuestsCanvas::SetTab(int index) {
  tabIndex = index;
  if (!contents) return;
  GameObject& list = contents->gameObject();
  while (!list.children().empty()) {
    GameObject* row = list.children().back().get();
    row->setParent(nullptr, false);
    engine().destroy(row);
  }
  if (tabIndex != 0 || !questItemPrefab) return;

  const QuestsController* controller = QuestsController::Instance();
  Store& store = engine().store();
  bool arrowStarted = false;
  for (QuestDefiniton& quest : QuestsController::Data().questsContainer.List) {
    if (!quest.IsVisible()) continue;
    const InventoryItem* reward = controller ? controller->getInventoryItemByName(quest.reward) : nullptr;
    if (!reward) {
      logError("Quest " + std::to_string(quest.id) + " \"" + quest.title + "\": its reward \"" + quest.reward +
               "\" is no item of the QuestsController's inventoryItems; the board leaves it out");
      continue;
    }
    GameObject* made = instantiate(*questItemPrefab.tpl, &list);
    QuestItem* row = made ? made->getComponent<QuestItem>() : nullptr;
    if (!row) continue;
    row->init(*this, quest, *reward);
    if (arrowStarted) continue;
    const std::string id = std::to_string(quest.id);
    // Only a button the row shows can be pointed at.
    auto buttonOf = [](const Ref<GameObject>& object) {
      return object && object->activeSelf() ? object->getComponent<Button>() : nullptr;
    };
    if (listed(tutorialArrowQuestClaimIds, quest.id) && store.getInt(kTutorialKey + std::string("Claim") + id, 0) != 1 &&
        quest.GetState() == QuestState::CLAIMABLE) {
      if (Button* claim = buttonOf(row->claimButton)) {
        startRoutine(tutorialArrow(claim, "Claim", quest.id));
        arrowStarted = true;
      }
    } else if (listed(tutorialArrowQuestShowIds, quest.id) &&
               store.getInt(kTutorialKey + std::string("Show") + id, 0) != 1) {
      if (Button* start = buttonOf(row->startButton)) {
        startRoutine(tutorialArrow(start, "Show", quest.id));
        arrowStarted = true;
      }
    }
  }
}

Routine QuestsCanvas::tutorialArrow(Ref<Button> button, std::string type, int questId) {
  co_await waitRealSeconds(0.5);
  if (!button || !tutorialPanel) co_return;
  tutorialPanel->setActive(true);
  GameObject& object = button->gameObject();
  Ref<GameObject> parent(object.parent());
  object.setParent(tutorialPanel.get());
  // Added after the button's own action, which therefore still runs.
  tutorialClick_ = button->onClick.addListener([this, button, parent] {
    if (button) OnMissionButtonClick(*button, parent.get());
  });
  SetArrow2d(object.getComponent<RectTransform>());
  engine().store().setInt(kTutorialKey + type + std::to_string(questId), 1);
}

void QuestsCanvas::OnMissionButtonClick(Button& button, GameObject* parent) {
  SetArrow2d(nullptr);
  button.gameObject().setParent(parent);
  if (tutorialPanel) tutorialPanel->setActive(false);
  tutorialClick_.reset();
}

void QuestsCanvas::SetArrow2d(RectTransform* rect) {
  if (arrowRect) pointArrowAt(*arrowRect, rect, true);
}

void QuestsCanvas::hideClass() {
  if (closing_) return;
  closing_ = true;
  auto close = [ref = Ref<QuestsCanvas>(this)] {
    if (!ref) return;
    ref->restoreTimeScale();
    ref->engine().destroy(&ref->gameObject());
  };
  if (!insideBgr) {
    close();
    return;
  }
  tween::kill(insideBgr->transform());
  tween::scale(insideBgr->transform(), 0.0f, kScaleSeconds).setEase(Ease::InBack).setRealTime().onComplete(close);
}

void QuestsCanvas::restoreTimeScale() {
  if (!frozen_) return;
  frozen_ = false;
  engine().time().timeScale = prevTimeScale;
}

void QuestsCanvas::onDestroy() { restoreTimeScale(); }

void QuestsCanvas::reflect(TypeBuilder& t) {
  t.field("insideBgr", &QuestsCanvas::insideBgr)
      .field("contents", &QuestsCanvas::contents)
      .field("questItemPrefab", &QuestsCanvas::questItemPrefab)
      .field("tutorialPanel", &QuestsCanvas::tutorialPanel)
      .field("arrowRect", &QuestsCanvas::arrowRect)
      .field("tutorialArrowQuestClaimIds", &QuestsCanvas::tutorialArrowQuestClaimIds)
      .field("tutorialArrowQuestShowIds", &QuestsCanvas::tutorialArrowQuestShowIds)
      .op("SetTab", &QuestsCanvas::SetTab)
      .op("Refresh", &QuestsCanvas::Refresh)
      .op("onCloseClick", &QuestsCanvas::onCloseClick)
      .op("hideClass", &QuestsCanvas::hideClass);
}

DW_REGISTER_COMPONENT(QuestsCanvas);

}  // namespace dw
