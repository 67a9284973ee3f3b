#include "game/world/LockedDoor.h"

#include "game/progression/Missions.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

namespace dw {

namespace {

constexpr float kSnapSeconds = 0.1f;

}  // namespace

void LockedDoor::BreakLock() {
  if (!strikeWhole()) return;
  finalBreak();
  swingOpen();
  onDoorOpened.invoke();
  Missions::checkObjective();
}

void LockedDoor::swingLeaf(Transform& leaf, glm::vec3 snap, glm::vec3 rest, float settleSeconds) {
  tween::rotate(leaf, snap, kSnapSeconds)
      .setEase(Ease::Linear)
      .onComplete([target = Ref<GameObject>(&leaf.gameObject()), rest, settleSeconds] {
        if (target) tween::rotate(target->transform(), rest, settleSeconds).setEase(Ease::OutSine);
      });
}

void LockedDoor::reflect(TypeBuilder& t) {
  t.base<BreakableBase>().field("onDoorOpened", &LockedDoor::onDoorOpened).op("BreakLock", &LockedDoor::BreakLock);
}

DW_REGISTER_COMPONENT(LockedDoor);

}  // namespace dw
