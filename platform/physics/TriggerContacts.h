#pragma once
// Trigger contact bookkeeping: turns the collider pairs found touching after each physics step into
// enter, stay and exit callbacks between objects. It knows nothing of shapes or of Bullet; the physics
// world feeds it the touching pairs and delivers what it decides.
//
// A touching pair of colliders is heard by the collider's object and (if different) its body's object
// on each side, each about the other collider's object. A receiving object hears Enter when the first
// pair between it and the other object begins touching, Exit when the last one ends, and Stay once per
// step in between. The collider passed is the other side's collider of the pair that began first
// (enter), of the first pair still touching in creation order (stay), and of the pair that ended last
// (exit); pairs that change in the same step go in creation order. Each step sends exits first, then
// enters, then stays, each in creation order of the pair.

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace dw {

/// Enter/stay/exit state per pair of objects, over however many collider pairs join them.
class TriggerContacts {
public:
  enum class Phase { Enter, Stay, Exit };

  /// One collider of a touching pair, as it stands in this step.
  struct Side {
    /// Order of creation of the collider; orders pairs and callbacks.
    uint64_t serial = 0;
    Object* collider = nullptr;
    /// The collider's object: it hears about the other side, and the other side hears about it.
    Object* object = nullptr;
    /// The object of the body the collider moves with when that is another object; it hears too.
    Object* bodyObject = nullptr;
  };

  /// What the bookkeeping asks of the world it serves.
  class Host {
  public:
    virtual ~Host() = default;
    /// Whether a collider may take part in callbacks now (still in the world, not being destroyed).
    /// A pair whose enter cannot be delivered yet gets it once both sides are usable.
    virtual bool usable(const Ref<Object>& collider) const = 0;
    /// Calls the receiving object's trigger callback about the other collider.
    virtual void deliver(Object& receiver, Object& otherCollider, Phase phase) = 0;
  };

  explicit TriggerContacts(Host& host) : host_(host) {}
  TriggerContacts(const TriggerContacts&) = delete;
  TriggerContacts& operator=(const TriggerContacts&) = delete;

  /// Ends a step: `touching` lists every pair touching now (any order and side, repeats allowed);
  /// pairs not listed have ended. Sends the step's callbacks.
  void update(const std::vector<std::pair<Side, Side>>& touching);
  /// The collider left the world: its pairs end at once, and objects that lose their last pair hear
  /// their exit (silently when `notify` is false).
  void remove(uint64_t serial, bool notify);

  /// Collider pairs currently known, entered or not.
  size_t pairCount() const { return contacts_.size(); }

private:
  /// A receiving object and the other object it hears about.
  using PresenceKey = std::pair<const Object*, const Object*>;
  /// One receiving object's contact with one other object, over however many collider pairs.
  struct Presence {
    Ref<Object> receiver, other;  // also tell whether the addresses in the key still stand for them
    int pairs = 0;                // entered collider pairs between the two
    bool told = false;            // the receiver has heard the enter
    uint64_t toldStep = 0, stayStep = 0;
  };
  /// A presence a collider pair counts in; `fromA` when the receiver is on the pair's `a` side.
  struct Share {
    PresenceKey key{};
    bool fromA = true;
  };
  struct Contact {
    Ref<Object> a, b;  // colliders; a has the lower serial
    bool entered = false;
    // While entered: the presences it counts in, a's receivers first (object, then body's object).
    std::array<Share, 4> shares{};
    uint8_t shareCount = 0;
  };
  using PairKey = std::pair<uint64_t, uint64_t>;

  /// Counts an entering pair in the presences of the objects on both sides.
  void join(Contact& contact, const Side& a, const Side& b);
  /// Takes an ended pair out of its presences; `tell(..., Exit)` then closes those left empty.
  void leave(const Contact& contact);
  /// Sends the pair's presences the callbacks due in this phase; `notify` false closes empty
  /// presences silently.
  void tell(const Contact& contact, Phase phase, bool notify = true);

  Host& host_;
  std::map<PairKey, Contact> contacts_;
  std::map<PresenceKey, Presence> presences_;
  uint64_t steps_ = 0;
};

}  // namespace dw
