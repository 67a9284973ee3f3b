#pragma once
// The per-engine physics world (Bullet underneath): steps bodies and the joints between them, reports
// trigger contacts and answers overlap, sphere-cast and ray queries (PhysicsQueries.cpp).
//
// Settings come from the "physics" block of the most recently loaded scene that has one (see
// PhysicsSettings.h). Bad entries are logged with the file and position and left out.
//
// Contacts: two solid shapes collide when at least one belongs to a dynamic body. A trigger reports a
// contact with any shape when at least one of the two belongs to a Rigidbody (kinematic or dynamic);
// shapes of the same body never meet.
//
// Trigger callbacks go to objects, not to shapes, as TriggerContacts.h describes: a character made of
// a solid capsule, a trigger sphere and a child trigger sharing its body enters a volume once, and the
// volume sees the character once (and the child, an object of its own, once). Callbacks run after each
// physics step on the active and enabled components of the receiving object. A collider that is
// disabled, deactivated or destroyed ends its pairs at once, and an object that loses its last pair
// hears its exit then; components of an object that is being deactivated or destroyed receive no
// callbacks.

#include <array>
#include <deque>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/TriggerContacts.h"

class btCollisionObject;

namespace dw {

class Collider;
class Joint;
class Rigidbody;

/// The closest hit of a cast.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  /// How far the ray (or the sphere's centre) travelled to the hit.
  float distance = 0.0f;
  Ref<Collider> collider;
  int layer = 0;
};

/// Simulation, trigger contacts and queries for one engine; created when the first collider wakes.
class PhysicsWorld : public EngineService, private TriggerContacts::Host {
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
  /// Colliders touching the sphere, in creation order.
  std::vector<Ref<Collider>> overlapSphere(const glm::vec3& center, float radius, LayerMask mask = kAllLayers,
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
  friend class Joint;
  friend class Rigidbody;
  struct Bullet;

  // Registration, called by the components. `notify` false removes without trigger exits (destructors).
  /// Puts a component on one of the lists above (marked for a rebuild), or takes it off.
  template <class T>
  void enlist(std::vector<T*>& list, T& item);
  template <class T>
  void delist(std::vector<T*>& list, T& item);
  void add(Collider& c);
  void remove(Collider& c, bool notify);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);
  void markDirty() { dirty_ = true; }
  void markDirty(Rigidbody& b);
  void add(Joint& j);
  void remove(Joint& j);
  void markDirty(Joint& j);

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
  /// Makes the joint's link when its bodies are in the simulation.
  void link(Joint& j);
  /// Takes the joint's link out of the simulation; it is made again at the next sync.
  void unlink(Joint& j);

  // Triggers.
  /// Records which colliders of a pair with a trigger touch; Bullet calls it while stepping.
  void testTriggerPair(const btCollisionObject& a, const btCollisionObject& b);
  /// Hands the pairs found touching in this step to the trigger bookkeeping.
  void updateContacts();
  bool mayMeet(const Collider& a, const Collider& b) const;
  bool usable(const Ref<Object>& collider) const override;
  /// Calls the receiving object's active and enabled components (see the file comment).
  void deliver(Object& receiver, Object& otherCollider, TriggerContacts::Phase phase) override;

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
  std::vector<Joint*> joints_;
  TriggerContacts triggers_;
  // Component lists of the objects being called, one per nesting level (callbacks can end contacts
  // and so call back in), kept to avoid allocating for every callback.
  std::deque<std::vector<Ref<Component>>> targetBuffers_;  // a deque keeps outer levels in place
  size_t deliveryDepth_ = 0;
  std::array<LayerMask, Layers::kCount> collides_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::optional<Json> settings_;  // the block in effect, to notice a new scene's
  uint64_t syncedStamp_ = 0;
  bool dirty_ = true;
};

}  // namespace dw
