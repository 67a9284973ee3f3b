#pragma once
// For game tests: records what the game sends through its static facades (mission chain, quest
// counters, work menus, floating texts, trade windows, advert panel) by
// registering recorders as the engine's scene singletons of those kinds. The recorders live on a
// persistent object of the test's engine, so each engine starts clean and nothing needs resetting.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/feedback/FloatingTextSpawner.h"
#include "game/production/ObjectMenuUtil.h"
#include "game/progression/Missions.h"
#include "game/progression/QuestsController.h"
#include "game/trade/MyAdManager.h"
#include "game/trade/TradePanels.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneSingletons.h"

namespace dw::testing {

/// One report to the quest counters.
struct QuestReport {
  std::string key;
  int value;
  bool add;
  bool operator==(const QuestReport&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const QuestReport& r) {
  return os << r.key << (r.add ? " += " : " = ") << r.value;
}

/// Every hook call of one engine, kept in order per kind.
class GameHooks : public Component,
                  public MissionChain,
                  public QuestCounters,
                  public WorkMenus,
                  public FloatingTexts,
                  public AdvertPanel {
public:
  /// Adds the recorders to `engine` and registers them; they last as long as the engine.
  static GameHooks& install(Engine& engine);

  void checkObjective() override {
    notify("check");
    ++missionChecks;
  }
  void report(const std::string& key, int value, bool add) override {
    notify("counter");
    quests.push_back({key, value, add});
  }
  void syncAll() override { ++menuSyncs; }
  void spawn(const FloatingTextRequest& request) override { floatingTexts.push_back(request); }
  void spawnUI(const FloatingTextRequest& request, const glm::vec2&) override { floatingTexts.push_back(request); }
  void offer(const AssetRef<Sprite>&, int, std::function<void(bool)> resultAction) override {
    advertOffer = std::move(resultAction);
  }
  void withdraw() override { advertOffer = nullptr; }
  void setRewardedResultAction(std::function<void(bool)> resultAction) override {
    advertOffer = std::move(resultAction);
  }
  void playRewarded(const std::string& placement) override { rewardedPlacements.push_back(placement); }

  /// Forgets what the hooks saw so far (scene loading checks the mission, for example).
  void clear() {
    missionChecks = menuSyncs = 0;
    quests.clear();
    floatingTexts.clear();
    panels.clear();
    advertOffer = nullptr;
    rewardedPlacements.clear();
  }

  int missionChecks = 0;
  std::vector<QuestReport> quests;
  int menuSyncs = 0;
  std::vector<FloatingTextRequest> floatingTexts;
  /// "Merchant shown", "OrderBoard hidden"...
  std::vector<std::string> panels;
  /// The handler of the rewarded video on offer; empty when none is.
  std::function<void(bool)> advertOffer;
  /// The placements rewarded videos were asked for, in order.
  std::vector<std::string> rewardedPlacements;
  /// Called with "check" or "counter" before each of those is recorded, to see what surrounds it.
  std::function<void(const std::string& hook)> observe;

private:
  /// Records the window of `Panel` under `name`.
  template <class Panel>
  void addWindow(const char* name);
  void notify(const std::string& hook) {
    if (observe) observe(hook);
  }
};

/// The window of one trade panel kind, recording into the hooks as "<name> shown" or "<name> hidden".
template <class Panel>
class TradeWindowRecorder : public Component, public TradeWindow<Panel> {
public:
  void show(bool) override { record(" shown"); }
  void hide() override { record(" hidden"); }

  Ref<GameHooks> hooks;
  std::string name;

private:
  void record(const char* what) {
    if (hooks) hooks->panels.push_back(name + what);
  }
};

template <class Panel>
void GameHooks::addWindow(const char* name) {
  auto& recorder = *gameObject().addComponent<TradeWindowRecorder<Panel>>();
  recorder.hooks = this;
  recorder.name = name;
  engine().service<SceneSingletons>().set<TradeWindow<Panel>>(recorder);
}

inline GameHooks& GameHooks::install(Engine& engine) {
  GameObject& holder = engine.persistentScene().createObject("GameHooks");
  GameHooks& hooks = *holder.addComponent<GameHooks>();
  SceneSingletons& singletons = engine.service<SceneSingletons>();
  singletons.set<MissionChain>(hooks);
  singletons.set<QuestCounters>(hooks);
  singletons.set<WorkMenus>(hooks);
  singletons.set<FloatingTexts>(hooks);
  singletons.set<AdvertPanel>(hooks);
  hooks.addWindow<MerchantPanel>("Merchant");
  hooks.addWindow<MerchantChestPanel>("MerchantChest");
  hooks.addWindow<OrderBoardPanel>("OrderBoard");
  return hooks;
}

}  // namespace dw::testing
