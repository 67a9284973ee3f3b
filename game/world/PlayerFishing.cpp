#include "game/world/PlayerFishing.h"

#include <functional>
#include <string>
#include <utility>

#include "game/feedback/FloatingTextSpawner.h"
#include "game/inventory/InventorySystem.h"
#include "game/world/FishingSpot.h"
#include "game/world/Player.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace dw {

namespace {

constexpr float kThrowSeconds = 0.8f;
constexpr float kSpreadSeconds = 1.0f;
constexpr float kLiftSeconds = 0.5f;
constexpr float kHaulSeconds = 2.5f;
constexpr float kTurnSeconds = kHaulSeconds / 4;
constexpr float kMoveSeconds = kHaulSeconds / 2;
constexpr float kPause = 0.5f;
/// The tween ids a cancel stops; the last stretch is a move and stops with the net's transform.
const char* const kNetIds[] = {"fishnet1", "fishnet2", "fishnet3", "fishnet4", "fishnet5"};

/// Tweens blend shape `index` of the net from `from` to `to`, linearly.
Tween blend(GameObject& net, int index, float from, float to, float seconds, const char* id) {
  auto* mesh = net.getComponent<MeshRenderer>();
  if (!mesh) return {};
  const Ref<MeshRenderer> m(mesh);
  mesh->setBlendShapeWeight(index, from);
  return tween::to<float>(
             mesh, [m, index] { return m ? m->getBlendShapeWeight(index) : 0.0f; },
             [m, index](const float& w) {
               if (m) m->setBlendShapeWeight(index, w);
             },
             to, seconds)
      .setEase(Ease::Linear)
      .setId(id);
}

/// A tilt of the net and back, starting after `delay`.
void rock(GameObject& net, float delay, const char* id) {
  tween::rotate(net.transform(), {0, 180, 45}, kTurnSeconds)
      .setEase(Ease::InOutSine)
      .setId(id)
      .setDelay(delay)
      .onComplete([n = Ref<GameObject>(&net)] {
        if (n) tween::rotate(n->transform(), {0, 180, 0}, kTurnSeconds).setEase(Ease::InOutSine);
      });
}

}  // namespace

void PlayerFishing::tweenBar(float from, float to, float seconds) {
  const Ref<Image> bar = player_.progressBar;
  auto value = std::make_shared<float>(from);
  tween::to<float>(
      nullptr, [value] { return *value; },
      [value, bar](const float& v) {
        *value = v;
        if (bar) bar->fillAmount = v;
      },
      to, seconds)
      .setEase(Ease::InOutSine);
}

void PlayerFishing::takeOutNet() {
  Player& p = player_;
  if (!p.activeFishBiome) return;  // the player left before the clip reached for the net
  if (p.fishnet) p.engine().destroy(p.fishnet.get());
  p.fishnet = nullptr;
  if (p.fishNetPrefab && p.leftHand) {
    Transform& hand = p.leftHand->transform();
    if (GameObject* net = instantiate(*p.fishNetPrefab.tpl, hand.position(), hand.rotation(), p.leftHand.get())) {
      net->transform().setLocalEulerAngles({-90, 0, 0});
      p.fishnet = net;
    }
  }
  if (p.progressBarGO) p.progressBarGO->setActive(true);
  if (p.progressBarIcon) p.progressBarIcon->sprite = p.fishIcon;
  if (p.progressBar) p.progressBar->fillAmount = 0;
}

void PlayerFishing::throwNet() {
  Player& p = player_;
  GameObject* net = p.fishnet.get();
  if (!net) return;
  net->setParent(nullptr, true);
  tweenBar(0, 0.33f, kThrowSeconds);
  tween::kill(net->transform());
  const glm::vec3 over = p.activeFishBiome ? p.activeFishBiome->transform().position() : net->transform().position();
  tween::move(net->transform(), over, kThrowSeconds).setEase(Ease::OutSine);
  tween::scale(net->transform(), 15.0f, 0.5f).setEase(Ease::OutSine);
  tween::rotate(net->transform(), {0, 510, 0}, kThrowSeconds, RotateMode::LongWay).setEase(Ease::OutSine);
  blend(*net, 1, 0, 100, kSpreadSeconds, "fishnet1").onComplete([self = Ref<Player>(&p)] {
    if (self) self->PullFishNetBack();
  });
}

void PlayerFishing::pullBack() {
  Player& p = player_;
  GameObject* net = p.fishnet.get();
  if (!net) return;
  if (p.activeFishBiome) p.activeFishBiome->setActive(false);
  if (p.animator) p.animator->setTrigger("FishCatch");
  Transform& t = net->transform();
  tween::kill(t);

  // Part one: the net closes and lifts out of the water.
  tween::rotate(t, {0, 180, 0}, kLiftSeconds).setEase(Ease::InOutSine);
  tweenBar(0.33f, 0.5f, kLiftSeconds);
  tween::moveLocalAxis(t, Axis::Y, t.localPosition().y + 1, kLiftSeconds).setEase(Ease::InOutSine);
  blend(*net, 0, 0, 100, kLiftSeconds, "fishnet1");
  blend(*net, 1, 100, 0, kLiftSeconds, "fishnet2");

  // Part two, first half: 40 % of the way to where the hand is now.
  const glm::vec3 from = t.position();
  const glm::vec3 hand = p.leftHand ? p.leftHand->transform().position() : from;
  haulStretch(*net, from + (hand - from) * 0.4f, kLiftSeconds, {"fishnet3", "fishnet4"}, 0.5f,
              [this] { pullLastStretch(); });
}

void PlayerFishing::pullLastStretch() {
  Player& p = player_;
  GameObject* net = p.fishnet.get();
  if (!net) return;
  const glm::vec3 hand = p.leftHand ? p.leftHand->transform().position() : net->transform().position();
  haulStretch(*net, hand, kPause, {"fishnet5", "fishnet6"}, 0.75f, [this] { land(); });
}

void PlayerFishing::haulStretch(GameObject& net, const glm::vec3& to, float after, std::pair<const char*, const char*> ids,
                                float barFrom, std::function<void()> then) {
  const Ref<Player> self(&player_);
  rock(net, after, ids.first);
  tween::move(net.transform(), to, kMoveSeconds)
      .setEase(Ease::InOutSine)
      .setId(ids.second)
      .setDelay(after)
      .onStart([self, this, barFrom] {
        if (self) tweenBar(barFrom, barFrom + 0.25f, kMoveSeconds);
      })
      .onComplete([self, then = std::move(then)] {
        if (self) then();
      });
}

void PlayerFishing::land() {
  Player& p = player_;
  GameObject* school = p.activeFishBiome.get();
  auto* fish = school ? school->getComponent<InventorySystem>() : nullptr;
  if (fish && !fish->containers.empty() && fish->containers.front().item)
    FloatingTextSpawner::SpawnFloatingText(fish->containers.front().item->itemSpriteHD, "+" + std::to_string(kCatch), 1);
  if (fish)
    if (auto* mine = p.getComponent<InventorySystem>()) fish->transferAmount(*mine, kCatch);
  if (p.progressBar) p.progressBar->fillAmount = 0;
  if (p.progressBarGO) p.progressBarGO->setActive(false);
  if (GameObject* spot = school ? school->parent() : nullptr)
    if (auto* fishingSpot = spot->getComponent<FishingSpot>()) fishingSpot->StartRespawnTimer();
  if (p.fishnet) p.engine().destroy(p.fishnet.get(), 0.1);
}

void PlayerFishing::cancel() {
  Player& p = player_;
  if (GameObject* net = p.fishnet.get()) {
    tween::kill(net->transform());
    for (const char* id : kNetIds) tween::kill(id);
    p.engine().destroy(net);
    p.fishnet = nullptr;
  }
  p.activeFishBiome = nullptr;  // the fishing clip may still be playing: it reaches for no net now
  if (p.animator) p.animator->setTrigger("Reset");
  if (p.progressBar) p.progressBar->fillAmount = 0;
  if (p.progressBarGO) p.progressBarGO->setActive(false);
}

}  // namespace dw
