#include "game/world/OpenDwarvenDoor.h"

#include "game/progression/Missions.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

namespace dw {

namespace {

constexpr double kDelaySeconds = 0.5;
constexpr float kOpenSeconds = 2.0f;

Tween swing(const Ref<GameObject>& leaf, float yaw) {
  if (!leaf) return {};
  return tween::rotateLocal(leaf->transform(), {0, yaw, 0}, kOpenSeconds).setEase(Ease::InOutSine);
}

}  // namespace

void OpenDwarvenDoor::OpenDoor() {
  invoke(
      [this] {
        swing(doorLeftAbove, 90);
        swing(doorLeftBelow, 90);
        swing(doorRightAbove, -90);
        const Tween last = swing(doorRightBelow, -90);
        // The open gate is what its objective looks for, so the chain checks once it shows.
        auto show = [gate = trigger] {
          if (!gate) return;
          gate->setActive(true);
          Missions::checkObjective();
        };
        if (last.isActive()) last.onComplete(show);
        else show();
      },
      kDelaySeconds);
}

void OpenDwarvenDoor::reflect(TypeBuilder& t) {
  t.field("doorLeftAbove", &OpenDwarvenDoor::doorLeftAbove)
      .field("doorLeftBelow", &OpenDwarvenDoor::doorLeftBelow)
      .field("doorRightAbove", &OpenDwarvenDoor::doorRightAbove)
      .field("doorRightBelow", &OpenDwarvenDoor::doorRightBelow)
      .field("trigger", &OpenDwarvenDoor::trigger)
      .op("OpenDoor", &OpenDwarvenDoor::OpenDoor);
}

DW_REGISTER_COMPONENT(OpenDwarvenDoor);

}  // namespace dw
