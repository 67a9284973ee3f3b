// Physics costs: the hit scan's overlap sphere among many static colliders, one physics step of a
// busy clearing (trigger volumes, resting bodies, a walking kinematic player), and one step of
// falling ragdolls.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace dw;

namespace {

// Overlap sphere of radius 1.2 among 2,000 static colliders (boxes and spheres on a 2-unit grid, so a
// scan finds a few), centred at varying points.
void BM_OverlapSphere2000Static(benchmark::State& state) {
  Log::setStderr(false);
  Engine engine;
  Scene& scene = engine.createScene("bench");
  for (int i = 0; i < 2000; ++i) {
    GameObject& o = scene.createObject("o");
    o.setLayer(i % 4);
    o.transform().setPosition({float(i % 45) * 2.0f, 0, float(i / 45) * 2.0f});
    if (i % 2) o.addComponent<BoxCollider>()->setSize({1, 2, 1});
    else o.addComponent<SphereCollider>()->setRadius(0.6f);
  }
  PhysicsWorld& physics = engine.service<PhysicsWorld>();
  physics.step(0.02f);
  std::vector<glm::vec3> centres;
  for (int i = 0; i < 64; ++i) centres.push_back({float(i * 7 % 88) + 0.3f, 0.2f, float(i * 11 % 88) + 0.7f});
  size_t next = 0, found = 0;
  for (auto _ : state) {
    auto hits = physics.overlapSphere(centres[next++ % centres.size()], 1.2f, 0b0111);
    found += hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["found/scan"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_OverlapSphere2000Static);

// One physics step: 50 static trigger volumes, 20 dynamic bodies resting on a floor (each inside a
// volume, so stays are delivered every step), and a kinematic player with a trigger walking through;
// the argument adds that many static colliders elsewhere on the island.
struct Counter : Component {
  int stays = 0;
  void onTriggerStay(Collider&) override { ++stays; }
};

void BM_StepTriggersAndBodies(benchmark::State& state) {
  Log::setStderr(false);
  Engine engine;
  Scene& scene = engine.createScene("bench");
  GameObject& floor = scene.createObject("Floor");
  floor.transform().setPosition({0, -0.5f, 0});
  floor.addComponent<BoxCollider>()->setSize({200, 1, 200});
  for (int i = 0; i < 50; ++i) {
    GameObject& v = scene.createObject("Volume");
    v.transform().setPosition({float(i % 10) * 4.0f, 0.5f, float(i / 10) * 4.0f});
    auto* box = v.addComponent<BoxCollider>();
    box->setSize({2, 2, 2});
    box->setTrigger(true);
    v.addComponent<Counter>();
  }
  for (int i = 0; i < 20; ++i) {
    GameObject& b = scene.createObject("Body");
    b.transform().setPosition({float(i % 10) * 4.0f, 0.3f, float(i / 10) * 4.0f});
    b.addComponent<SphereCollider>()->setRadius(0.3f);
    b.addComponent<Rigidbody>();
  }
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& o = scene.createObject("Scenery");
    o.transform().setPosition({100 + float(i % 45) * 2.0f, 0.5f, float(i / 45) * 2.0f});
    o.addComponent<BoxCollider>();
  }
  GameObject& player = scene.createObject("Player");
  player.addComponent<Rigidbody>()->setKinematic(true);
  player.addComponent<CapsuleCollider>()->setTrigger(true);
  PhysicsWorld& physics = engine.service<PhysicsWorld>();
  for (int i = 0; i < 100; ++i) physics.step(0.02f);  // let the bodies settle
  float x = 0;
  for (auto _ : state) {
    x = x > 40 ? 0 : x + 0.08f;
    player.transform().setPosition({x, 1, 2});
    physics.step(0.02f);
  }
  int stays = 0;
  for (Counter* c : engine.findObjectsOfType<Counter>()) stays += c->stays;
  state.counters["stays/step"] = double(stays) / double(state.iterations() + 100);
}
BENCHMARK(BM_StepTriggersAndBodies)->Arg(0)->Arg(2000);

// One physics step of `range` ragdolls tumbling onto a floor: each a hip with two legs of two parts
// (hips to thighs cone-twist, knees hinges) and a spine of three parts: eight bodies, seven joints.
void BM_StepRagdolls(benchmark::State& state) {
  Log::setStderr(false);
  Engine engine;
  Scene& scene = engine.createScene("bench");
  GameObject& floor = scene.createObject("Floor");
  floor.transform().setPosition({0, -0.5f, 0});
  floor.addComponent<BoxCollider>()->setSize({400, 1, 400});
  auto part = [&](GameObject* parent, const glm::vec3& at, const glm::vec3& size) -> GameObject& {
    GameObject& o = scene.createObject("Part", parent);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>()->setSize(size);
    o.addComponent<Rigidbody>();
    return o;
  };
  auto link = [](Joint& j, GameObject& to, const glm::vec3& anchor) {
    j.setConnectedBody(to.getComponent<Rigidbody>());
    j.setAnchor(anchor);
  };
  for (int r = 0; r < state.range(0); ++r) {
    const glm::vec3 base{float(r % 10) * 3.0f, 2.0f + float(r % 3), float(r / 10) * 3.0f};
    GameObject& hips = part(nullptr, base, {0.4f, 0.2f, 0.2f});
    for (float side : {-0.12f, 0.12f}) {
      GameObject& thigh = part(&hips, base + glm::vec3(side, -0.35f, 0), {0.12f, 0.45f, 0.12f});
      link(*thigh.addComponent<ConeTwistJoint>(), hips, {0, 0.22f, 0});
      GameObject& shin = part(&thigh, base + glm::vec3(side, -0.8f, 0), {0.1f, 0.45f, 0.1f});
      link(*shin.addComponent<HingeJoint>(), thigh, {0, 0.22f, 0});
    }
    GameObject* below = &hips;
    for (int i = 0; i < 3; ++i) {
      GameObject& spine = part(below, base + glm::vec3(0, 0.25f + 0.25f * float(i), 0), {0.3f, 0.22f, 0.15f});
      link(*spine.addComponent<ConeTwistJoint>(), *below, {0, -0.12f, 0});
      below = &spine;
    }
  }
  PhysicsWorld& physics = engine.service<PhysicsWorld>();
  physics.step(0.02f);
  for (auto _ : state) physics.step(0.02f);
  state.counters["bodies"] = double(state.range(0) * 8);
}
BENCHMARK(BM_StepRagdolls)->Arg(1)->Arg(20);

}  // namespace

BENCHMARK_MAIN();
