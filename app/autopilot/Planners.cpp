#include "app/autopilot/Planners.h"

#include <algorithm>

#include "game/combat/Enemy.h"
#include "game/production/Building.h"
#include "game/production/Crafter.h"
#include "game/production/ObjectMenuItemUI.h"
#include "game/progression/MissionObjective.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace dw {

namespace {

/// Seconds at a source without a gain before it is left for another.
constexpr double kBarrenSeconds = 10;
constexpr double kAvoidSeconds = 60;
/// How near a source the walk stops: beside a tree, rock or fishing spot, inside a bush.
constexpr float kBesideSource = 1.2f;
constexpr float kIntoSource = 0.2f;
/// How near a source counts as working it.
constexpr float kAtSource = 2.5f;
constexpr int kDeepestRecipe = 3;
/// Well inside an advert chest's volume.
constexpr float kInAdvertVolume = 0.9f;

void walk(Step& step, const GameObject& to, const glm::vec3& at, float radius, std::string doing) {
  step.kind = Step::Kind::Walk;
  step.to = at;
  step.radius = radius;
  step.goal = &to;
  step.doing = std::move(doing);
}

void wait(Step& step, std::string doing) {
  step.kind = Step::Kind::Wait;
  step.doing = std::move(doing);
}

/// Presses `button` when presses are due again, else waits; a missing button is waited for.
void pressWhenDue(Gatherer& pacing, double now, Step& step, Button* button, std::string doing) {
  if (!button || !pacing.mayPress(now)) {
    wait(step, std::move(doing));
    return;
  }
  pacing.pressed(now);
  step.kind = Step::Kind::Press;
  step.button = button;
  step.doing = std::move(doing);
}

std::string needText(const Need& need) { return std::to_string(need.amount) + " " + need.item; }

}  // namespace

// --- gathering ---

const Need* Gatherer::lacking(const std::vector<Need>& needs) const {
  for (const Need& need : needs)
    if (scout_.holds(need.item) < need.amount) return &need;
  return nullptr;
}

std::vector<const GameObject*> Gatherer::avoided(double now) const {
  std::vector<const GameObject*> out;
  for (const auto& [source, until] : avoidUntil_)
    if (now < until) out.push_back(source);
  return out;
}

bool Gatherer::gather(const Need& need, double now, Step& step, int depth) {
  return fromSource(need, now, step) || (depth < kDeepestRecipe && fromStation(need, now, step, depth)) ||
         fromAdvertChest(need, now, step);
}

bool Gatherer::fromAdvertChest(const Need& need, double now, Step& step) {
  GameObject* chest = scout_.advertChestOf(need.item);
  if (!chest) return false;
  const std::string doing = "watching an advert at " + chest->path() + " for " + needText(need);
  walk(step, *chest, chest->transform().position(), kInAdvertVolume, doing);
  // In the chest's volume its offer slides in; once the advert was watched the chest goes away a while.
  if (glm::distance(scout_.playerPosition(), chest->transform().position()) < kInAdvertVolume)
    pressWhenDue(*this, now, step, scout_.advertOffer(), doing);
  return true;
}

bool Gatherer::fromSource(const Need& need, double now, Step& step) {
  GameObject* source = scout_.nearestSource(need.item, avoided(now));
  if (!source) return false;
  const int held = scout_.holds(need.item);
  const bool near = glm::distance(scout_.playerPosition(), source->transform().position()) < kAtSource;
  if (source != working_ || held > heldThen_ || !near) {
    working_ = source;
    workingSince_ = now;
    heldThen_ = held;
  } else if (now - workingSince_ > kBarrenSeconds) {
    avoidUntil_[source] = now + kAvoidSeconds;
    working_ = nullptr;
  }
  walk(step, *source, source->transform().position(), Scout::walkedInto(*source) ? kIntoSource : kBesideSource,
       "gathering " + needText(need) + " (holding " + std::to_string(held) + ") at " + source->path());
  return true;
}

void Gatherer::build(const Building& building, double now, Step& step, int depth) {
  const std::string name = building.gameObject().path();
  const std::vector<Need> needs = Scout::buildingNeeds(building);
  if (const Need* lack = lacking(needs)) {
    if (!gather(*lack, now, step, depth)) wait(step, "no source of " + lack->item + " for " + name);
    return;
  }
  walk(step, building.gameObject(), Scout::deliveryPoint(building), needs.empty() ? 1.0f : 0.4f,
       (needs.empty() ? "opening the menu of " : "delivering to ") + name);
}

bool Gatherer::fromStation(const Need& need, double now, Step& step, int depth) {
  Crafter* crafter = scout_.crafterOf(need.item);
  if (!crafter) return false;
  Building* building = Scout::buildingOf(&crafter->gameObject());
  const std::string where = building->gameObject().path();
  const glm::vec3 at = Scout::deliveryPoint(*building);
  if (!building->isBuilt) {
    build(*building, now, step, depth + 1);
    return true;
  }
  if (crafter->remainingAmount() > 0) {
    walk(step, building->gameObject(), at, 1.5f, "waiting for " + where + " to make " + need.item);
    if (glm::distance(scout_.playerPosition(), at) < 2.0f) wait(step, step.doing);
    return true;
  }
  // One job makes up to the bulk amount; pay for as many units as are missing, up to that.
  const int makes = std::max(1, crafter->amount);
  const int missing = std::max(1, need.amount - scout_.holds(need.item));
  const int units = std::clamp((missing + makes - 1) / makes, 1, std::max(1, crafter->bulkAmount));
  std::vector<Need> recipe;
  for (const UpgradeLevelInventory& line : crafter->resources)
    if (line.inventoryItem) recipe.push_back({line.inventoryItem->name, line.amount * units});
  if (const Need* lack = lacking(recipe)) {
    if (gather(*lack, now, step, depth + 1)) return true;
    wait(step, "no source of " + lack->item + " for " + need.item + " at " + where);
    return true;
  }
  ObjectMenuItemUI* entry = units > 1 ? scout_.craftEntry(*crafter, true) : nullptr;
  if (!entry) entry = scout_.craftEntry(*crafter, false);
  if (Button* button = entry ? scout_.pressable(*entry) : nullptr) {
    pressWhenDue(*this, now, step, button, "crafting " + need.item + " at " + where);
    return true;
  }
  walk(step, building->gameObject(), at, 1.0f, "going to " + where + " to make " + need.item);
  return true;
}

namespace {

/// The consent popup, whenever it is open.
class ConsentPlanner : public Planner {
public:
  bool plan(PlanContext& c, Step& step) override {
    Button* yes = c.scout.consentYes();
    if (!yes) return false;
    pressWhenDue(c.gatherer, c.now, step, yes, "answering the consent popup");
    return true;
  }
};

/// The button the mission canvas isolates.
class HighlightPlanner : public Planner {
public:
  bool plan(PlanContext& c, Step& step) override {
    Button* button = c.scout.highlightedButton();
    if (!button) return false;
    pressWhenDue(c.gatherer, c.now, step, button, "pressing the highlighted " + button->gameObject().path());
    return true;
  }
};

/// Quests ready to claim: open the board, claim each, close it again.
class QuestPlanner : public Planner {
public:
  bool plan(PlanContext& c, Step& step) override {
    bool claim = false;
    Button* button = nullptr;
    std::string doing;
    if (c.scout.questBoardOpen()) {
      button = c.scout.questBoardButton(claim);
      doing = claim ? "claiming a quest" : "closing the quest board";
    } else if ((button = c.scout.questButtonWithClaims())) {
      doing = "opening the quest board to claim";
    } else {
      return false;
    }
    pressWhenDue(c.gatherer, c.now, step, button, doing);
    return true;
  }
};

/// The work menu entry attached to the objective: pay its price, then press it. A trade or an order
/// the objective points at is paid for the same way; its button is pressed once highlighted.
class MenuEntryPlanner : public Planner {
public:
  bool plan(PlanContext& c, Step& step) override {
    ObjectMenuItemUI* entry = c.scout.attachedEntry();
    if (entry) c.entryNeeds = c.scout.entryNeeds(*entry);
    else if (std::vector<Need> price = c.scout.slotPrice(); !price.empty()) c.entryNeeds = std::move(price);
    if (const Need* lack = c.gatherer.lacking(c.entryNeeds)) {
      if (!c.gatherer.gather(*lack, c.now, step)) wait(step, "no source of " + lack->item + " for the menu entry");
      return true;
    }
    if (!entry) return false;
    pressWhenDue(c.gatherer, c.now, step, c.scout.pressable(*entry), "pressing " + entry->gameObject().path());
    return true;
  }
};

/// An objective to hold an amount of an item.
class ProductPlanner : public Planner {
public:
  bool plan(PlanContext& c, Step& step) override {
    MissionObjective* o = c.scout.objective();
    if (!o || !o->product) return false;
    const Need need{o->product->name, o->amount};
    if (!c.gatherer.lacking({need})) {
      wait(step, "holding " + needText(need));
      return true;
    }
    if (!c.gatherer.gather(need, c.now, step)) wait(step, "no source of " + need.item);
    return true;
  }
};

/// A building site (or, while it is not there, the site whose construction brings it): built, or its
/// work menu opened.
class BuildPlanner : public Planner {
public:
  bool plan(PlanContext& c, Step& step) override {
    MissionObjective* o = c.scout.objective();
    if (!o) return false;
    Building* building = Scout::buildingOf(o->relatedObject.get());
    if (!building) building = Scout::buildingOf(o->cameraTarget.get());
    if (!building) return false;
    // A site not there yet comes with the building that unlocks it.
    if (!building->gameObject().activeInHierarchy()) building = c.scout.unlockerOf(building->gameObject());
    if (!building || !building->gameObject().activeInHierarchy()) return false;
    c.gatherer.build(*building, c.now, step);
    return true;
  }
};

/// Enemies to defeat: walk up to the nearest living one; the swings follow by themselves.
class FightPlanner : public Planner {
public:
  bool plan(PlanContext& c, Step& step) override {
    MissionObjective* o = c.scout.objective();
    GameObject* kind = o ? o->relatedObject.get() : nullptr;
    if (!kind || !kind->getComponent<Enemy>()) return false;
    if (GameObject* enemy = c.scout.nearestEnemyLike(kind)) {
      walk(step, *enemy, enemy->transform().position(), 0.9f, "fighting " + enemy->path());
      return true;
    }
    GameObject* around = o->cameraTarget ? o->cameraTarget.get() : kind->parent();
    if (!around) return false;
    walk(step, *around, around->transform().position(), 2.0f, "looking for enemies at " + around->path());
    return true;
  }
};

/// Anything else: go where the guidance points and let the place do its part; to an area not shown,
/// through the door that leads there.
class TargetPlanner : public Planner {
public:
  bool plan(PlanContext& c, Step& step) override {
    MissionObjective* o = c.scout.objective();
    GameObject* target = o ? (o->cameraTarget ? o->cameraTarget.get() : o->relatedObject.get()) : nullptr;
    if (!target) return false;
    if (!target->activeInHierarchy()) {
      if (GameObject* door = c.scout.doorInto(*target)) {
        walk(step, *door, door->transform().position(), 0.5f, "going through " + door->path() + " to " + target->path());
        return true;
      }
      wait(step, "the guidance points at " + target->path() + ", which is not there");
      return true;
    }
    walk(step, *target, target->transform().position(), 0.8f, "going to " + target->path());
    return true;
  }
};

}  // namespace

std::vector<std::unique_ptr<Planner>> makePlanners() {
  std::vector<std::unique_ptr<Planner>> planners;
  planners.push_back(std::make_unique<ConsentPlanner>());
  planners.push_back(std::make_unique<HighlightPlanner>());
  planners.push_back(std::make_unique<QuestPlanner>());
  planners.push_back(std::make_unique<MenuEntryPlanner>());
  planners.push_back(std::make_unique<ProductPlanner>());
  planners.push_back(std::make_unique<BuildPlanner>());
  planners.push_back(std::make_unique<FightPlanner>());
  planners.push_back(std::make_unique<TargetPlanner>());
  return planners;
}

}  // namespace dw
