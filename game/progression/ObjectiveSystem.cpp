#include "game/progression/ObjectiveSystem.h"

#include "game/inventory/InventoryEventResult.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/store/Store.h"
#include "platform/ui/RectTransform.h"

namespace dw {

namespace {
constexpr float kDuration = 0.3f;
}  // namespace

Ref<ObjectiveSystem> ObjectiveSystem::instance;

void ObjectiveSystem::awake() {
  if (!instance) instance = this;
  openTop = 100;
  openBottom = -100;
  closedTop = 30;
  closedBottom = -30;
}

const std::string& ObjectiveSystem::currentText() const {
  static const std::string none;
  return currentObjectiveIndex >= 0 && size_t(currentObjectiveIndex) < objectives.size()
             ? objectives[size_t(currentObjectiveIndex)]
             : none;
}

void ObjectiveSystem::start() {
  const auto& children = gameObject().children();
  if (children.size() > 0) ornamentTop = children[0]->getComponent<Image>();
  if (children.size() > 2) ornamentBottom = children[2]->getComponent<Image>();
  player = engine().find("Player");
  panel = getComponent<RectTransform>();
  const Store& store = engine().store();
  if (store.hasKey(kIndexKey)) {
    currentObjectiveIndex = store.getInt(kIndexKey, 0);
    show(*this, currentText(), 0.5f, kDuration);
  } else {
    writeTitle(currentText());
    show(*this, currentText(), 0.0f, kDuration);
  }
}

void ObjectiveSystem::SetNewObjective() {
  if (size_t(currentObjectiveIndex) + 1 >= objectives.size()) {
    gameObject().setActive(false);
    return;
  }
  ++currentObjectiveIndex;
  engine().store().setInt(kIndexKey, currentObjectiveIndex);
  celebrate();
  close(*this, 1.0f, kDuration);
  invoke([this] { open(*this, currentText(), 0, kDuration, nullptr); }, 1.8);
  engine().service<Haptics>().play(HapticPattern::Success);
  if (achievementParticles && player)
    instantiate(*achievementParticles.tpl, player->transform().position(), glm::quat(1, 0, 0, 0), player.get());
}

bool ObjectiveSystem::firstStoneCollected() const { return engine().store().getInt(kFirstStoneKey, 0) == 1; }

void ObjectiveSystem::onFirstStoneCollected(const InventoryEventResult& result) {
  if (!result.completed || firstStoneCollected()) return;
  engine().store().setInt(kFirstStoneKey, 1);
  SetNewObjective();
}

void ObjectiveSystem::HidePanel() { hideOrnaments(kDuration); }

void ObjectiveSystem::reflect(TypeBuilder& t) {
  t.field("text", static_cast<Ref<Text> ObjectiveSystem::*>(&TitlePanel::text))
      .field("textShadow", static_cast<Ref<Text> ObjectiveSystem::*>(&TitlePanel::textShadow))
      .field("textColor", static_cast<Color ObjectiveSystem::*>(&TitlePanel::textColor))
      .field("completedTextColor", static_cast<Color ObjectiveSystem::*>(&TitlePanel::completedTextColor))
      .field("objectives", &ObjectiveSystem::objectives)
      .field("currentObjectiveIndex", &ObjectiveSystem::currentObjectiveIndex)
      .field("achievementParticles", &ObjectiveSystem::achievementParticles)
      .op("SetNewObjective", &ObjectiveSystem::SetNewObjective)
      .op("onFirstStoneCollected", &ObjectiveSystem::onFirstStoneCollected)
      .op("HidePanel", &ObjectiveSystem::HidePanel);
}

DW_REGISTER_COMPONENT(ObjectiveSystem);

}  // namespace dw
