#pragma once
// Small builders and recorders shared by the physics tests.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace dw::testing {

using Journal = std::vector<std::string>;

/// Writes "<frame> <object> <phase> <other collider's object>" for each trigger callback it receives.
struct TriggerRecorder : Component {
  Journal* journal = nullptr;
  std::function<void(TriggerRecorder&, Collider&)> onEnter;
  void note(const char* phase, Collider& other) {
    journal->push_back(std::to_string(engine().time().frameCount()) + " " + gameObject().name() + " " +
                       phase + " " + other.gameObject().name());
  }
  void onTriggerEnter(Collider& other) override {
    note("enter", other);
    if (onEnter) onEnter(*this, other);
  }
  void onTriggerStay(Collider& other) override { note("stay", other); }
  void onTriggerExit(Collider& other) override { note("exit", other); }
};

/// Moves its object along +x by `step` in every fixed step, as the game moves its characters.
struct Mover : Component {
  float step = 0.5f;
  void fixedUpdate() override { transform().translate({step, 0, 0}); }
};

inline GameObject& object(Scene& scene, const std::string& name, const glm::vec3& position,
                          GameObject* parent = nullptr) {
  GameObject& o = scene.createObject(name, parent);
  o.transform().setPosition(position);
  return o;
}

inline BoxCollider& addBox(GameObject& o, const glm::vec3& size, bool trigger = false) {
  auto* c = o.addComponent<BoxCollider>();
  c->setSize(size);
  c->setTrigger(trigger);
  return *c;
}

inline SphereCollider& addSphere(GameObject& o, float radius, bool trigger = false) {
  auto* c = o.addComponent<SphereCollider>();
  c->setRadius(radius);
  c->setTrigger(trigger);
  return *c;
}

inline Rigidbody& addBody(GameObject& o, bool kinematic = false) {
  auto* b = o.addComponent<Rigidbody>();
  b->setKinematic(kinematic);
  return *b;
}

}  // namespace dw::testing
