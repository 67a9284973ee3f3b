#pragma once
// Shared by the quest tests: a headless world with a quest controller, its button and badge, and
// quests written in code into the controller's working copy of the quest data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progression/QuestBook.h"
#include "game/progression/QuestsController.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"
#include "support/HeadlessWorld.h"

namespace dw::testing_quests {

/// A quest with the fields the state rules read.
inline QuestDefiniton quest(int id, const std::string& formula, int goal, std::vector<int> dependencies = {}) {
  QuestDefiniton q;
  q.id = id;
  q.title = "Quest " + std::to_string(id);
  q.formula = formula;
  q.goal = goal;
  q.dependencies = std::move(dependencies);
  return q;
}

class QuestTest : public ::testing::Test {
protected:
  /// Puts `quests` in the working copy, then loads a scene with the controller, its quest button and
  /// badge, and `extra` objects after them.
  void load(std::vector<QuestDefiniton> quests, const std::vector<Json>& extra = {}) {
    QuestsController::Data().questsContainer.List = std::move(quests);
    Json rect = {{"component", "RectTransform"}};
    Json count = {{"name", "Count"}, {"components", Json::array({rect, {{"component", "Text"}}})}};
    Json badge = {{"name", "Badge"},
                  {"active", false},
                  {"components", Json::array({rect})},
                  {"children", Json::array({count})}};
    Json button = {{"name", "QuestButton"},
                   {"components", Json::array({rect})},
                   {"children", Json::array({badge})}};
    Json controller = {{"name", "Quests"},
                       {"components", Json::array({{{"component", "QuestsController"},
                                                    {"questButton", "UI/QuestButton"},
                                                    {"calloutText", "UI/QuestButton/Badge/Count"}}})}};
    Json ui = {{"name", "UI"},
               {"components", Json::array({{{"component", "Canvas"}}})},
               {"children", Json::array({button})}};
    std::vector<Json> objects = {ui, controller};
    objects.insert(objects.end(), extra.begin(), extra.end());
    ASSERT_TRUE(world.loadScene(Json{{"name", "Quests"}, {"objects", objects}}.dump()))
        << (world.log().lines().empty() ? "" : world.log().lines().back().message);
  }

  QuestsController& controller() { return *QuestsController::Instance(); }
  GameObject& object(const std::string& path) { return *world.engine().find(path); }
  QuestState state(int id) { return QuestBook::current().quest(id)->GetState(); }
  int progress(int id) { return QuestBook::current().quest(id)->progress(); }
  void claim(int id) { QuestBook::current().quest(id)->setClaimed(true); }
  std::string stored() { return world.store().getString(QuestBook::kStoreKey, "<none>"); }

  /// The records as (key, value, quest) triples, in order.
  static std::vector<std::tuple<std::string, int, int>> records() {
    std::vector<std::tuple<std::string, int, int>> out;
    for (const QuestDataContainer& r : QuestsController::QuestData().list) out.emplace_back(r.key, r.intValue, r.questId);
    return out;
  }

  HeadlessWorld world;
};

}  // namespace dw::testing_quests
