#pragma once
// The per-engine physics world (Bullet underneath): steps bodies, reports trigger contacts and answers
// overlap, sphere-cast and ray queries.
//
// Settings come from the "physics" block of the most recently loaded scene that has one:
//   "physics": {"gravity": {"x": 0, "y": -9.81, "z": 0},
//               "ignore": [["Player", "Pickup"], ["Enemy", 12]]}
// "ignore" lists pairs of layers (names or numbers 0-31) that neither collide nor trigger each other;
// every other pair does. Bad entries are logged with the file and position and left out.
//
// Contacts: two solid shapes collide when at least one belongs to a dynamic body. A trigger reports a
// contact with any shape when at least one of the two belongs to a Rigidbody (kinematic or dynamic);
// shapes of the same body never meet.
//
// Trigger callbacks go to objects, not to shapes. A touching pair of colliders is heard by the
// collider's object and (if different) its body's object on each side, each about the other
// collider's object. A receiving object hears onTriggerEnter when the first pair between it and the
// other object begins touching, onTriggerExit when the last one ends, and onTriggerStay once per
// step in between; so a character made of a solid capsule, a trigger sphere and a child trigger
// sharing its body enters a volume once, and the volume sees the character once (and the child, an
// object of its own, once). The collider passed is the other side's collider of the pair that began
// first (enter), of the first pair still touching in creation order (stay), and of the pair that ended
// last (exit); pairs that change in the same step go in creation order. Callbacks run after each
// physics step, exits first, then enters, then stays, each in creation order of the pair, on the
// active and enabled components of the receiving object. A collider that is disabled, deactivated or
// destroyed ends its pairs at once, and an object that loses its last pair hears its exit then;
// components of an object that is being deactivated or destroyed receive no callbacks.

#include <array>
#include <deque>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

class btCollisionObject;

namespace dw {

class Collider;
class Rigidbody;

/// The closest hit of a cast.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  /// How far the ray (or the sphere's centre) travelled to the hit.
  float distance = 0.0f;
  Collider* collider = nullptr;
  int layer = 0;
};

/// Simulation, trigger contacts and queries for one engine; created when the first collider wakes.
class PhysicsWorld : public EngineService {
public:
  static constexpr LayerMask kAllLayers = ~LayerMask(0);

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Steps the simulation in each fixed step.
  void onPhase(FramePhase phase) override;

  // --- settings ---
  glm::vec3 gravity() const { return gravity_; }
  void setGravity(const glm::vec3& gravity);
  bool layersCollide(int a, int b) const;
  void setLayersCollide(int a, int b, bool collide);
  /// Applies a "physics" settings block over the defaults; `file` names it in error messages.
  void applySettings(const Json& block, const std::string& file);

  // --- queries (they see every transform change made since the last step) ---
  /// Colliders touching the sphere, in creation order. Pointers stay valid until the end of the frame.
  std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, LayerMask mask = kAllLayers,
                                       bool includeTriggers = true);
  /// The first collider a sphere moving from `origin` along `direction` meets; colliders the sphere
  /// already touches at the start are not reported.
  std::optional<RaycastHit> sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                       float maxDistance, LayerMask mask = kAllLayers,
                                       bool includeTriggers = true);
  std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                    LayerMask mask = kAllLayers, bool includeTriggers = true);

  /// Runs one simulation step now, with its trigger callbacks; the frame loop calls it each fixed step.
  void step(float seconds);
  /// Brings the simulation up to date with transforms and collider changes.
  void syncTransforms();

  /// Every collider in the world, in no particular order (for debug drawing).
  const std::vector<Collider*>& colliders() const { return colliders_; }

private:
  friend class Collider;
  friend class Rigidbody;
  struct Bullet;
  /// A receiving object and the other object it hears about.
  using PresenceKey = std::pair<const GameObject*, const GameObject*>;
  /// One receiving object's contact with one other object, over however many collider pairs.
  struct Presence {
    Ref<GameObject> receiver, other;  // also tell whether the addresses in the key still stand for them
    int pairs = 0;                    // entered collider pairs between the two
    bool told = false;                // the receiver has heard the enter
    uint64_t toldStep = 0, stayStep = 0;
  };
  /// A presence a collider pair counts in; `fromA` when the receiver is on the pair's `a` side.
  struct Share {
    PresenceKey key{};
    bool fromA = true;
  };
  struct Contact {
    Ref<Collider> a, b;  // a has the lower serial
    bool entered = false;
    // While entered: the presences it counts in, a's receivers first (object, then body's object).
    std::array<Share, 4> shares{};
    uint8_t shareCount = 0;
  };
  using PairKey = std::pair<uint64_t, uint64_t>;
  enum class TriggerPhase { Enter, Stay, Exit };

  // Registration, called by the components. `notify` false removes without trigger exits (destructors).
  void add(Collider& c);
  void remove(Collider& c, bool notify);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);
  void markDirty() { dirty_ = true; }
  void markDirty(Rigidbody& b);

  // Synchronisation.
  void ensureSettings();
  void sync(bool full);
  void syncCollider(Collider& c);
  void syncBody(Rigidbody& b);
  Rigidbody* findBody(const Collider& c) const;
  void attach(Collider& c, Rigidbody* body);
  void releaseObject(Collider& c);
  void releaseBody(Rigidbody& b);
  void rebuildShape(Collider& c, const glm::vec3& scale);
  void rebuildBody(Rigidbody& b);
  void updateChildPoses(Rigidbody& b);
  void applyPendingForces(Rigidbody& b);
  void writeBackBodies();
  void refilterAll();

  // Triggers.
  /// Records which colliders of a pair with a trigger touch; Bullet calls it while stepping.
  void testTriggerPair(const btCollisionObject& a, const btCollisionObject& b);
  void updateContacts();
  bool mayMeet(const Collider& a, const Collider& b) const;
  bool usable(const Ref<Collider>& c) const;
  /// Counts an entering pair in the presences of the objects on both sides.
  void join(Contact& contact);
  /// Takes an ended pair out of its presences; `tell(..., Exit)` then closes those left empty.
  void leave(const Contact& contact);
  /// Sends the pair's presences the callbacks due in this phase (see the file comment); `notify`
  /// false closes empty presences silently.
  void tell(const Contact& contact, TriggerPhase phase, bool notify = true);
  void deliver(GameObject& receiver, Collider& other, TriggerPhase phase);

  // Filtering and lookups for Bullet's callbacks.
  bool objectsMayMeet(const btCollisionObject& a, const btCollisionObject& b) const;
  struct QueryFilter;
  template <class Base>
  struct NearestHit;
  /// The collider behind a Bullet object; `child` is the compound child index for bodies.
  static Collider* colliderOf(const btCollisionObject& o, int child);
  /// Calls fn(collider, shape, world pose) for the object's shape, or for each child of a body.
  template <class Fn>
  static void forEachShape(const btCollisionObject& o, Fn&& fn);

  Engine& engine_;
  std::unique_ptr<Bullet> bt_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::map<PairKey, Contact> contacts_;
  std::map<PresenceKey, Presence> presences_;
  uint64_t steps_ = 0;
  // Component lists of the objects being called, one per nesting level (callbacks can end contacts
  // and so call back in), kept to avoid allocating for every callback.
  std::deque<std::vector<Ref<Component>>> targetBuffers_;  // a deque keeps outer levels in place
  size_t deliveryDepth_ = 0;
  std::array<LayerMask, Layers::kCount> collides_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::optional<Json> settings_;  // the block in effect, to notice a new scene's
  uint64_t syncedStamp_ = 0;
  bool dirty_ = true;
  bool settingsChecked_ = false;
};

}  // namespace dw
