#pragma once
// The harbour caravan: a mule cart that waits in the village until its escort is due, then follows the
// character along the way it walked, and reports when it has reached its stop at the harbour.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// On the cart's root object. The cart keeps to the trail of ground the character walked (so it goes
/// round whatever the character went round) and never takes a stretch the character swam, fell or
/// was carried over: when the trail breaks, it waits where it stands until the character comes back.
/// Its arrival is stored, so a later game finds it parked at the harbour.
class Caravan : public Component {
public:
  /// Store key set to 1 when the cart has arrived.
  std::string uniqueId;
  /// The cart only sets off once the store holds 1 under this key (the objective before the escort).
  std::string dependentObjectiveId;
  /// Where the escort ends: the cart stops here and reports.
  Ref<GameObject> destination;
  /// The character it follows; the object tagged "Player" when not set.
  Ref<GameObject> player;
  /// Turned about their axles as the cart rolls.
  std::vector<Ref<GameObject>> wheels;
  float wheelRadius = 0.45f;
  /// The character coming this close to the waiting cart starts (or resumes) the escort.
  float joinRadius = 4.0f;
  /// The cart stays this far behind the character, measured along the trail; closer (half
  /// `arriveRadius`) behind one standing at the stop, so that it gets there.
  float followDistance = 2.6f;
  /// Units per second the cart moves while it has ground to catch up.
  float speed = 6.0f;
  /// Within this distance of `destination` the cart has arrived.
  float arriveRadius = 2.5f;
  /// A new trail point each time the character has moved this far.
  float trailSpacing = 0.5f;
  /// A step of the character longer than this (a respawn, say) breaks the trail.
  float maxGap = 2.0f;
  /// Raised once, when the cart reaches `destination`; the scene wires the mission helper here.
  Event<> onEscortFinished;

  /// Parks an arrived cart at the harbour.
  void start() override;
  /// Each physics step: records the character's way and moves the cart along it.
  void fixedUpdate() override;

  /// The cart is following the character now.
  bool isFollowing() const { return following_; }
  /// The cart has reached its stop (in this game or an earlier one).
  bool hasArrived() const;

  static void reflect(TypeBuilder& t);

private:
  bool escortDue() const;
  /// Records where the character stands, or breaks the trail.
  void recordTrail(const glm::vec3& at, bool onLand);
  /// Moves the cart along the trail, at most `step` units, keeping `behind` units behind.
  void roll(float step, float behind);
  void arrive();
  /// Points the guidance at the cart while it waits and at the harbour while it follows.
  void guide() const;
  float trailLength() const;

  std::vector<glm::vec3> trail_;
  bool following_ = false;
  /// Read from the store at start, set on arrival.
  bool arrived_ = false;
};

}  // namespace dw
