/*
 * Turns delivered units into a building piece by piece, then runs its upgrades, work menu and
 * sign. onBuild places a unit through BuildOnePiece, at once or when its flight ends, and the unit
 * that reaches totalInventory triggers FinishBuild. The start routine replays stored deliveries
 * through the same path with immediate set, then swaps in the model of a higher level. onUpgrade
 * lifts the old pieces away and drops a new model in. Placement depends on totalInventory, so the
 * required units have to be counted first.
 */
#include "game/production/Building.h"

#include <algorithm>
#include <cmath>

#include "game/inventory/InventoryItem.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUI.h"
#include "game/inventory/InventoryUtil.h"
#include "game/production/ResearchIndicator.h"
#include "game/production/UpgradeSystem.h"
#include "game/production/WorkMenu.h"
#include "game/world/FollowCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"

namespace dw {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
/// A flying model starts and ends this far above the player and the building.
constexpr glm::vec3 kFlightLift{0.0f, 1.0f, 0.0f};
// A flight has 0.4 s of free physics and 0.2 s of homing, so a unit lands about 0.6 s after it
// leaves. The backstop adds 1.0 s, which puts the timed removal of the model at 1.6 s, well after
// a normal landing.
constexpr double kFlightFreeSeconds = 0.4;
constexpr float kFlightHomingSeconds = 0.2f;
constexpr double kFlightBackstopSeconds = 1.0;
constexpr float kAssembleSeconds = 0.4f;
constexpr float kMenuTweenSeconds = 0.2f;
constexpr double kCanvasPosDelay = 0.5;
constexpr float kIndicatorInSeconds = 0.2f;
constexpr float kIndicatorInDelay = 0.2f;
constexpr float kIndicatorOutSeconds = 0.1f;
constexpr float kIndicatorLift = 1.0f;

void raise(GameObject& piece, float height) {
  piece.transform().setPosition(piece.transform().position() + kUp * height);
}

/// Moves `piece` by `height` along world y over `seconds`.
Tween dropBy(GameObject& piece, float height, float seconds) {
  Transform& t = piece.transform();
  // The target is fixed from the height at the time of this call, so a piece has to be raised
  // before it is dropped: from y 2 with a height of 5 it goes to 7, and the drop by -5 ends at 2
  // again.
  return tween::moveAxis(t, Axis::Y, t.position().y + height, seconds);
}
}  // namespace

void Building::reflect(TypeBuilder& t) {
  t.base<Buildable>()
      .field("inventorySystem", &Building::inventorySystem)
      .field("upgradeSystem", &Building::upgradeSystem)
      .field("force", &Building::force)
      .field("torque", &Building::torque)
      .field("pieceDropTime", &Building::pieceDropTime)
      .field("pieceDelay", &Building::pieceDelay)
      .field("pieceHeight", &Building::pieceHeight)
      .field("optionsUI", &Building::optionsUI)
      .field("optionsUIoffsetY", &Building::optionsUIoffsetY)
      .field("canvas", &Building::canvas)
      .field("isPlayerInRange", &Building::isPlayerInRange)
      .field("totalInventory", &Building::totalInventory)
      .field("usedInventory", &Building::usedInventory)
      .field("pieceDestinations", &Building::pieceDestinations)
      .field("researchIndicator", &Building::researchIndicator)
      .field("onBuildFinished", &Building::onBuildFinished)
      .field("boundY", &Building::boundY)
      .field("isShowing", &Building::isShowing)
      .op("onBuild", &Building::onBuild)
      .op("onUpgrade", &Building::onUpgrade)
      .op("ShowBuildingUI", &Building::ShowBuildingUI)
      .op("HideBuildingUI", &Building::HideBuildingUI)
      .op("showIndicator", &Building::showIndicator);
}

// --- start ---

void Building::start() { startRoutine(startBuilding()); }

Routine Building::startBuilding() {
  inventorySystem = getComponent<InventorySystem>();
  upgradeSystem = getComponent<UpgradeSystem>();
  co_await waitEndOfFrame();

  int delivered = 0;
  totalInventory = 0;
  if (InventorySystem* inventory = inventorySystem.get())
    for (const InventoryItemContainer& stack : inventory->containers) {
      // A negative fullAmount means unlimited and adds nothing to the requirement. Stacks of 10
      // and 5 that hold 10 and 2 units give a total of 15 and 12 delivered, so 12 units are
      // replayed below.
      totalInventory += std::max(stack.fullAmount, 0);
      delivered += stack.amount;
    }
  // Units delivered in earlier sessions, models still in flight when it ended included.
  for (int i = 0; i < delivered && !isBuilt; ++i) BuildOnePiece(true, nullptr);
  co_await waitEndOfFrame();

  if (UpgradeSystem* upgrade = upgradeSystem.get()) {
    // Read after the replay, because FinishBuild does not set a level when it runs immediately. At
    // level 1 the pieces just placed are the right ones; only higher levels need another model.
    upgrade->load();
    if (upgrade->currentLevel > 1) {
      const Template* model = modelOf(upgrade->currentLevel);
      // The direct children of the new model become the pieces as they stand, without a drop, so
      // that the next upgrade can lift and replace them.
      if (GameObject* made = model ? swapInModel(*model) : nullptr)
        for (const std::unique_ptr<GameObject>& piece : made->children()) buildingPieces.emplace_back(piece.get());
    } else if (upgrade->currentLevel == -1) {
      upgrade->currentLevel = 0;
      upgrade->save();
    }
  }

  if (researchIndicatorPrefab) {
    GameObject* sign = instantiate(*researchIndicatorPrefab.tpl, &gameObject());
    researchIndicator = sign ? sign->getComponent<ResearchIndicator>() : nullptr;
    if (ResearchIndicator* indicator = researchIndicator.get()) {
      indicator->init();
      // The sign starts hidden at scale 0 because showIndicator may return without touching it,
      // for example at level 0. When it does show the sign, the tween grows it from nothing.
      sign->setActive(false);
      sign->transform().setLocalScale(glm::vec3(0.0f));
      showIndicator();
    }
  }
}

const Template* Building::modelOf(int level) const {
  // With three models, level 4 reads element 2, while level 5 is logged and yields null, on which
  // both callers keep the current pieces.
  const int index = level - 2;
  if (index >= 0 && size_t(index) < upgradeBuildings.size() && upgradeBuildings[size_t(index)])
    return upgradeBuildings[size_t(index)].tpl;
  logError(gameObject().path() + ": Building: upgradeBuildings has no model for level " + std::to_string(level) +
           "; the current pieces stay");
  return nullptr;
}

// Leaves buildingPieces empty: the caller adds the children of the new model, the start routine
// all at once and createNewBuilding one by one as they drop.
GameObject* Building::swapInModel(const Template& model) {
  for (const Ref<GameObject>& piece : buildingPieces)
    if (piece) engine().destroy(piece.get());
  buildingPieces.clear();
  return instantiate(model, &gameObject());
}

// --- construction ---

void Building::onBuild(const InventoryEventResult& result) {
  // Only the first entry chooses the flying model, and one call places one unit whatever amount
  // the result names.
  const InventoryItem* item =
      result.transferedInventories.empty() ? nullptr : result.transferedInventories.front().inventoryItem.get();
  // A unit without a model, or without anyone it came from, is placed without a flight.
  if (item && item->buildPrefab && result.source) {
    // The routine gets its own copy of the result, since it runs on after this call returns and
    // the caller's reference may be gone by the time the model lands.
    startRoutine(flight(*item->buildPrefab.tpl, result.source, result));
    return;
  }
  BuildOnePiece(false, &result);
}

Routine Building::flight(const Template& model, Ref<GameObject> from, std::optional<InventoryEventResult> placement) {
  if (!from) co_return;
  const Transform& origin = from->transform();
  GameObject* flying = instantiate(model);
  if (!flying) co_return;
  Ref<GameObject> flown(flying);
  // Should this routine stop with the building, the model does not stay behind.
  engine().destroy(flying, kFlightFreeSeconds + kFlightHomingSeconds + kFlightBackstopSeconds);
  flying->transform().setPosition(origin.position() + kFlightLift);
  if (auto* body = flying->getComponent<Rigidbody>()) {
    Random& random = engine().random();
    const float r1 = random.range(-force / 2, force / 2);
    const float r2 = random.range(-force / 2, force / 2);
    // The full force pushes upward and up to half of it sideways: a force of 200 adds between -100
    // and 100 along each of the forward and right axes, so models scatter instead of following one
    // path.
    body->addForce(origin.up() * force + origin.forward() * r1 + origin.right() * r2);
    const float t1 = random.range(-torque, torque);
    const float t2 = random.range(-torque, torque);
    body->addTorque(glm::vec3(0, 0, 1) * t1 + glm::vec3(1, 0, 0) * t2);
  }
  co_await waitSeconds(kFlightFreeSeconds);
  if (!flown) co_return;
  // The homing tween steers it from here; the body no longer falls against it.
  if (auto* body = flown->getComponent<Rigidbody>()) body->setKinematic(true);
  // The target is read once, when the homing starts. The callback holds Refs because the building
  // or the model may be destroyed before the tween ends.
  tween::move(flown->transform(), transform().position() + kFlightLift, kFlightHomingSeconds)
      .setEase(Ease::Linear)
      .onComplete([self = Ref<Building>(this), flown, placement = std::move(placement)] {
        // Flights of an upgrade carry no placement; their model just vanishes on arrival and no
        // unit is counted.
        if (self && placement) self->BuildOnePiece(false, &*placement);
        if (flown) flown->engine().destroy(flown.get());
      });
}

std::vector<int> Building::pieceShare(int pieceCount, int total, int used) {
  std::vector<int> indices;
  if (total <= 0) return indices;
  // Spreads the pieces over the units by rounding down running totals. With 10 pieces and 4 units
  // the share is 2.5, so the units place pieces 0-1, 2-4, 5-6 and 7-9. With 3 pieces and 6 units
  // the first unit places none and the second places piece 0. Each range starts where the previous
  // one ended, so no piece is placed twice or skipped between units.
  const float share = float(pieceCount) / float(total);
  const int first = int(std::floor(share * float(used)));
  const int end = int(std::floor(share * float(used + 1)));
  // The second bound matters once used has reached total, when the computed range lies beyond the
  // last piece.
  for (int i = first; i < end && i < pieceCount; ++i) indices.push_back(i);
  return indices;
}

void Building::BuildOnePiece(bool immediate, const InventoryEventResult* result) {
  // Comes before the early return, so the display follows a landed unit even when no piece can be
  // placed yet. The replay at start passes null and leaves the display alone.
  if (result && inventorySystem && inventorySystem->inventoryUI) inventorySystem->inventoryUI->syncResult(*result);
  if (totalInventory <= 0) return;  // before the start routine counted what is required

  const int count = int(buildingPieces.size());
  for (int i : pieceShare(count, totalInventory, usedInventory)) {
    // With destinations, pieces lie scattered and move in list order to their local target while
    // turning to zero rotation. Without them, pieces drop from above, taken from the end of the
    // list: of 10 pieces, index 0 means element 9.
    if (!pieceDestinations.empty()) {
      GameObject* piece = buildingPieces[size_t(i)].get();
      if (!piece || size_t(i) >= pieceDestinations.size()) continue;
      tween::moveLocal(piece->transform(), pieceDestinations[size_t(i)], kAssembleSeconds).setEase(Ease::InOutSine);
      tween::rotateLocal(piece->transform(), glm::vec3(0.0f), kAssembleSeconds).setEase(Ease::InOutSine);
      continue;
    }
    GameObject* piece = buildingPieces[size_t(count - 1 - i)].get();
    if (!piece) continue;
    piece->setActive(true);
    // Raised first because dropBy measures from the current height. In immediate mode the two
    // moves cancel out and the piece stays in its own place.
    raise(*piece, pieceHeight);
    if (immediate) {
      raise(*piece, -pieceHeight);
      continue;
    }
    dropBy(*piece, -pieceHeight, pieceDropTime)
        .setEase(Ease::InSine)
        .onComplete([self = Ref<Building>(this), landed = Ref<GameObject>(piece)] {
          if (!self || !landed) return;
          self->spawnEffect(landed->transform().position());
          self->engine().service<Haptics>().play(HapticPattern::Light);
        });
  }

  // A unit counts even when its share held no piece or the piece is gone; otherwise the total
  // would never be reached. The isBuilt test keeps surplus units from finishing the building
  // again.
  ++usedInventory;
  if (usedInventory >= totalInventory && !isBuilt) FinishBuild(immediate);
}

void Building::spawnEffect(const glm::vec3& at) {
  // glm takes w first, so this quaternion means no rotation.
  if (buildingCompleteEffect) instantiate(*buildingCompleteEffect.tpl, at, glm::quat(1, 0, 0, 0));
}

void Building::FinishBuild(bool immediate) {
  // Set before the menu calls below, which leave the canvas untouched while the building is not
  // built.
  isBuilt = true;
  onBuildFinished.invoke();
  engine().service<Haptics>().play(HapticPattern::Heavy);

  // A player already standing in the trigger causes no new enter event, so the menu has to be
  // opened from here.
  if (isPlayerInRange) ShowBuildingUI();
  else HideBuildingUI();
  if (optionsUI) optionsUI->setActive(true);

  // A replayed finish must not write level 1, because the store may hold a higher level that the
  // start routine loads afterwards.
  if (UpgradeSystem* upgrade = upgradeSystem.get(); upgrade && !immediate) {
    upgrade->currentLevel = 1;
    upgrade->save();
    if (InventorySystem* inventory = inventorySystem.get(); inventory && inventory->inventoryUI)
      inventory->inventoryUI->gameObject().setActive(false);
  }
  if (interactionArea) interactionArea->setActive(false);
  for (const Ref<GameObject>& site : unlockBuildables)
    if (site) site->setActive(true);
  if (!immediate) FollowCamera::ShowPOI(&gameObject(), unlockBuildables);
  for (const Ref<GameObject>& object : destroyObjects)
    if (object) engine().destroy(object.get());
  for (const Ref<GameObject>& object : enableObjects)
    if (object) object->setActive(true);
  // The last pieces may still be in the air, and measuring them now would put the menu too high.
  // Pieces that move to destinations take 0.4 s and have arrived after this 0.5 s delay.
  invoke([this] { setCanvasPos(); }, kCanvasPosDelay);
}

// --- upgrades ---

void Building::onUpgrade(UpgradeSystem& upgrade) {
  HideBuildingUI();
  startRoutine(upgradeBuilding(&upgrade));
}

Routine Building::upgradeBuilding(Ref<UpgradeSystem> upgrade) {
  if (!upgrade) co_return;
  const int level = upgrade->currentLevel;
  // currentLevel is taken as the level just bought: level 3 reads levels[1] for the price and
  // upgradeBuildings[1] for the model. The size check also guards the table access below.
  const Template* next = level >= 2 && size_t(level - 2) < upgrade->levels.size() ? modelOf(level) : nullptr;
  if (!next) {  // nothing to rebuild: the menu comes back as it was
    ShowBuildingUI();
    co_return;
  }
  // A copy, since the level table may change while the routine waits.
  const std::vector<UpgradeLevelInventory> bought = upgrade->levels[size_t(level - 2)].inventories;
  int units = 0;
  for (const UpgradeLevelInventory& entry : bought) units += std::max(entry.amount, 0);

  // A positive height makes dropBy lift the pieces, each starting pieceDelay after the one before.
  for (size_t i = 0; i < buildingPieces.size(); ++i)
    if (GameObject* piece = buildingPieces[i].get())
      dropBy(*piece, pieceHeight, pieceDropTime).setEase(Ease::InSine).setDelay(pieceDelay * float(i));
  // Long enough for the last lift to end before the pieces are destroyed: with a drop time of 0.5,
  // a delay of 0.1 and 5 pieces, the last one ends at 0.9 and the wait is 1.0.
  co_await waitSeconds(pieceDropTime + pieceDelay * float(buildingPieces.size()));

  GameObject* model = swapInModel(*next);
  const size_t newPieces = model ? model->children().size() : 0;
  if (model) startRoutine(createNewBuilding(model));
  // Spreads the flights over the time the new model takes to drop in: 0.5 + 4 * 0.1 = 0.9 s for 9
  // units gives one every 0.1 s. Zero units would divide by zero.
  const double unitSeconds = units > 0 ? (pieceDropTime + pieceDelay * float(newPieces)) / units : 0.0;

  for (const UpgradeLevelInventory& entry : bought) {
    const InventoryItem* item = entry.inventoryItem.get();
    for (int k = 0; k < entry.amount; ++k) {
      // Looked up again for every unit, since the player may disappear while the routine waits.
      InventorySystem* player = InventoryUtil::playerInventory.get();
      if (item && item->buildPrefab && player)
        startRoutine(flight(*item->buildPrefab.tpl, &player->gameObject(), std::nullopt));
      co_await waitSeconds(unitSeconds);
    }
  }
  invoke([this] { setCanvasPos(); }, kCanvasPosDelay);
  ShowBuildingUI();
}

Routine Building::createNewBuilding(Ref<GameObject> model) {
  if (!model) co_return;
  // The routine waits between drops, during which children may be added or destroyed, so it walks
  // its own list of Refs instead of the live one.
  std::vector<Ref<GameObject>> children;
  for (const std::unique_ptr<GameObject>& child : model->children()) children.emplace_back(child.get());
  // All pieces go up before the first wait, so none is seen in its final place ahead of its drop.
  for (const Ref<GameObject>& child : children) raise(*child, pieceHeight);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (GameObject* child = it->get()) {
      dropBy(*child, -pieceHeight, pieceDropTime)
          .setEase(Ease::Linear)
          .onComplete([self = Ref<Building>(this), landed = *it] {
            if (self && landed) self->spawnEffect(landed->transform().position());
          });
      // Listed as soon as its drop begins, so the next upgrade can lift and replace it.
      buildingPieces.push_back(*it);
    }
    co_await waitSeconds(pieceDelay);
  }
}

// --- the work menu and the sign ---

void Building::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  // Also kept before the building is finished, because FinishBuild reads it to decide whether to
  // open the menu.
  isPlayerInRange = true;
  ShowBuildingUI();
}

void Building::onTriggerExit(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  isPlayerInRange = false;
  HideBuildingUI();
}

void Building::ShowBuildingUI() {
  // Set even while the building is unfinished; it keeps showIndicator from bringing the sign up as
  // long as the player is near.
  isShowing = true;
  if (canvas && isBuilt) {
    if (optionsUI && !optionsUI->children().empty()) {
      Transform& panel = optionsUI->children().front()->transform();
      // A hide may still be shrinking the panel and would work against the growth started next.
      tween::kill(panel);
      tween::scale(panel, 1.0f, kMenuTweenSeconds).from(glm::vec3(0.0f)).setEase(Ease::OutBack);
    }
    canvas->setActive(true);
  }
  if (researchIndicator) tweenIndicator(false);
}

void Building::HideBuildingUI() {
  isShowing = false;
  if (canvas && isBuilt) {
    if (optionsUI && !optionsUI->children().empty()) {
      Transform& panel = optionsUI->children().front()->transform();
      tween::kill(panel);
      // The canvas is switched only after the shrink has ended, otherwise the animation would not
      // be seen.
      tween::scale(panel, 0.0f, kMenuTweenSeconds)
          .setEase(Ease::InBack)
          .onComplete([self = Ref<Building>(this)] {
            // A running job keeps its canvas visible.
            if (self && self->canvas) self->canvas->setActive(WorkMenu::on(self->optionsUI.get()).working());
          });
    } else if (optionsUI) {
      // There is no panel to shrink here, so the canvas takes its final state at once.
      canvas->setActive(WorkMenu::on(optionsUI.get()).working());
    } else {
      canvas->setActive(false);
    }
  }
  // Has to follow the reset of isShowing above, since showIndicator returns early while that flag
  // is set.
  showIndicator();
}

void Building::showIndicator() {
  ResearchIndicator* indicator = researchIndicator.get();
  UpgradeSystem* upgrade = upgradeSystem.get();
  if (!optionsUI || !indicator || !upgrade || upgrade->currentLevel <= 0 || isShowing) return;
  const float maxY = meshTop(0.0f);
  WorkMenu& menu = WorkMenu::on(optionsUI.get());
  // A possible researcher takes precedence over a possible upgrade; the index selects the sprite,
  // and -1 means there is nothing to announce, so the sign shrinks away.
  int index = -1;
  if (menu.hasResearcher()) index = 0;
  else if (menu.hasUpgrade()) index = 1;
  if (index < 0) {
    tweenIndicator(false);
    return;
  }
  Transform& sign = indicator->transform();
  glm::vec3 at = sign.position();
  // Only the height changes: with the highest mesh at 3.5 the sign goes to 4.5.
  at.y = maxY + kIndicatorLift;
  sign.setPosition(at);
  indicator->setSprite(index);
  tweenIndicator(true);
}

void Building::tweenIndicator(bool show) {
  ResearchIndicator* indicator = researchIndicator.get();
  if (!indicator) return;
  GameObject& sign = indicator->gameObject();
  // Ends an opposite tween first; a hide left running would switch off a sign that has just been
  // shown.
  tween::kill(sign.transform());
  if (show) {
    sign.setActive(true);
    tween::scale(sign.transform(), 1.0f, kIndicatorInSeconds).setDelay(kIndicatorInDelay);
    return;
  }
  // The sign stays active until it has shrunk to 0. The Ref covers its destruction in the
  // meantime.
  tween::scale(sign.transform(), 0.0f, kIndicatorOutSeconds).onComplete([hidden = Ref<GameObject>(&sign)] {
    if (hidden) hidden->setActive(false);
  });
}

float Building::meshTop(float floor) const {
  // Starting from the floor gives a usable height when there are no meshes or all of them lie
  // lower.
  float top = floor;
  for (MeshRenderer* mesh : gameObject().getComponentsInChildren<MeshRenderer>()) top = std::max(top, mesh->bounds().max.y);
  return top;
}

void Building::setCanvasPos() {
  boundY = meshTop(transform().position().y);
  if (!optionsUI) return;
  glm::vec3 at = optionsUI->transform().position();
  // With a mesh top of 4 and an offset of 1.5 the menu sits at 5.5. The building's own height is
  // the floor, so the base for the offset is never below it.
  at.y = boundY + optionsUIoffsetY;
  optionsUI->transform().setPosition(at);
}

DW_REGISTER_COMPONENT(Building);

}  // namespace dw
