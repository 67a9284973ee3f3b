#pragma once
// The merchant: found locked in a cage in the north forest. Freed, he runs out to a waiting spot by
// the village door, celebrates and waits; once the door is open he runs on to his stand in the
// village and stays there. His run animation carries him forward; the routines here only turn him
// towards each waypoint. Where he is in this story is stored as "MerchantState", so after a restart
// he stands where he was.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Sprite.h"

namespace dw {

class Animator;
class Image;
class LockedDoor;

class Merchant : public Component {
public:
  /// Store key of his progress; absent while he is caged.
  static constexpr const char* kStateKey = "MerchantState";
  enum State : int { Caged = 0, RunningToGate = 1, Waiting = 2, AtStand = 3 };

  /// The fixed path, on the ground of the village plateau.
  static constexpr glm::vec3 kGateApproach{17.58f, 0.905972f, 66.26f};
  static constexpr glm::vec3 kVillageEntrance{15.94f, 0.905972f, 75.89f};
  static constexpr glm::vec3 kPathToStand{24.45f, 0.905972f, 96.4f};
  /// How close counts as arrived on the way to the gate, and on the way to the stand.
  static constexpr float kGateReach = 0.4f;
  static constexpr float kStandReach = 0.3f;

  /// Speech bubble above him and the icon in it.
  Ref<GameObject> bubble;
  Ref<Image> bubbleIcon;
  /// 0 while running out of the cage, 1 while heading for the waiting spot.
  std::vector<AssetRef<Sprite>> bubbleIcons;
  /// The village door; one found open when he starts sends him on to the stand.
  Ref<LockedDoor> villageDoor;

  /// Bound to the cage door opening: starts the run to the gate.
  void MerchantOutOfCage();
  /// Bound to the village door opening: sends a waiting merchant to his stand, or one still on his
  /// way to the gate on from there.
  void OpenVillageDoor();

  /// The stored state (Caged when absent).
  State state() const;
  bool villageDoorOpened() const { return villageDoorIsOpen; }
  glm::vec3 standPosition() const { return defaultPosition; }
  glm::vec3 waitingSpot() const { return waitingPosition; }

  void awake() override;
  /// Puts him where his stored state says.
  void start() override;

  static void reflect(TypeBuilder& t);

private:
  Routine runToGate();
  Routine runToStand();
  /// Turns him (about the vertical) to face `point` over `seconds`.
  void turnTowards(const glm::vec3& point, float seconds);
  /// Resumes once he is closer than `reach` to `point` (tested once per frame).
  Routine reach(glm::vec3 point, float reach);
  void setSpeed(float speed);
  void trigger(const char* name);
  void showBubbleIcon(size_t index);
  void setState(State s);
  void startRunToStand();

  Ref<Animator> animator;
  bool villageDoorIsOpen = false;
  glm::vec3 defaultPosition{33.73f, 0.905972f, 105.76f};
  glm::vec3 defaultRotation{0, -36, 0};
  glm::vec3 waitingPosition{15.97f, 0.905972f, 71.82f};
  RoutineHandle gateRun_;
  RoutineHandle standRun_;
};

}  // namespace dw
