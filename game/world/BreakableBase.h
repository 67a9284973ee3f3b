#pragma once
// What barricades, piles and locked doors share: pieces that a hit breaks off one by one, an optional
// gate on a mission objective, and a broken flag in the store that is shown at every later start.

#include <string>
#include <vector>

#include "game/progression/IMissionItem.h"
#include "game/progression/MissionObjective.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Base of `Breakable` and the locked doors; the kinds supply what a hit pushes and what the last
/// piece does besides the common part.
class BreakableBase : public Component, public IMissionItem<MissionObjective> {
public:
  /// Seconds a broken-off piece lies about before it goes.
  static constexpr double kPieceLifetime = 3.0;

  /// Store key of the broken flag.
  std::string uniqueId;
  /// The pieces that break off, one per hit, in list order.
  std::vector<Ref<GameObject>> breakablePieces;
  /// Index of the next piece.
  int hitCount = 0;
  /// Spawned above the object at each hit.
  TemplateRef hitEffectPrefab;
  /// Removed when the last piece breaks.
  std::vector<Ref<GameObject>> destroyObjects;
  /// Activated when the last piece breaks.
  std::vector<Ref<GameObject>> enableObjects;
  /// Push and spin of a broken-off piece.
  float force = 100;
  float torque = 300;
  /// When set, hits do nothing until the store holds a non-zero int under this key.
  std::string dependentObjectiveId;
  /// Sound of the final break.
  int sfxIndex = 14;

  bool isBroken() const;
  void setBroken(bool broken) const;
  bool completed(const MissionObjective& objective) const override;

  /// Before the first update: a broken one shows its broken state, silently.
  void start() override;

  /// Pushes a broken-off `body` away along `frame`'s axes (k scales the upward push), enables the
  /// collider of its first child and removes `removeAfter` seconds later, the removal going on
  /// `removed` (the body itself when null).
  static void push(GameObject& body, const Transform& frame, float force, float torque, float k, bool kinematicOff,
                   double removeAfter, GameObject* removed = nullptr);

  static void reflect(TypeBuilder& t);

protected:
  /// The gate: false while the objective this depends on is not done.
  bool open() const;
  /// Haptic, sound and effect of one accepted hit.
  void hitFeedback();
  /// The piece this hit breaks off, if the list still has one.
  GameObject* currentPiece() const;
  /// Moves to the next piece; true when this hit broke the last one.
  bool lastPiece();
  /// A hit that pushes the whole piece off: the gate, the feedback, the push and, when it was the
  /// last piece, the kind's sound; true when the final break is due.
  bool strikeWhole();
  /// The part of the final break every kind shares; ends with the flag stored.
  void finalBreak();
  /// What the kind adds to the broken state shown at start.
  virtual void showBrokenExtras() {}

private:
  /// Forgets the pieces, removes and shows what the last piece does, and goes out of reach.
  void showBroken();
};

}  // namespace dw
