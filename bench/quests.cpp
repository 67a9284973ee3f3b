// One add-mode quest counter report with 200 quests and 2,000 counter records, with the formula
// results kept and with every state query substituting and parsing afresh. Quest i reads the
// "Collect" counter of item i % 10, a tool level and a building level; quests 1-50 are claimed,
// 101-200 wait for quest i - 100, so 100 quests count the report. `ReadBy` is how many of the 200
// quests read the reported counter (20: one item among ten, as on the island; 200: all of them).
// Both variants check at the end that every quest's state and progress are the same kept and afresh.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/progression/QuestBook.h"
#include "game/progression/QuestsController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/Store.h"

namespace dw {
namespace {

struct Board {
  std::unique_ptr<Store> store = makeMemoryStore();
  Engine engine;
  QuestsController* controller = nullptr;
  QuestBook& book = engine.service<QuestBook>();

  explicit Board(bool everyQuestReadsWood) {
    engine.setStore(store.get());
    std::vector<QuestDefiniton>& list = book.data().questsContainer.List;
    list.clear();
    for (int id = 1; id <= 200; ++id) {
      QuestDefiniton q;
      q.id = id;
      const std::string item = everyQuestReadsWood ? "Item0" : "Item" + std::to_string(id % 10);
      q.formula = "min(" + item + "Collect, 1000000) + ToolBuild * 0 + Building" + std::to_string(id % 50) + "Build";
      q.goal = 1 << 30;
      if (id > 100) q.dependencies = {id - 100};
      list.push_back(q);
      if (id <= 50) store->setInt(q.claimedKey(), 1);
    }
    // 50 global levels, then 1,950 private "Collect" records: 13 items for each of quests 51-200.
    for (int b = 0; b < 50; ++b) book.set("Building" + std::to_string(b) + "Build", b % 4);
    for (int id = 51; id <= 200; ++id)
      for (int item = 0; item < 13; ++item) book.add("Item" + std::to_string(item) + "Collect", 1, id);
    GameObject& holder = engine.activeScene().createObject("Quests");
    controller = holder.addComponent<QuestsController>();
    controller->questButton = &engine.activeScene().createObject("QuestButton");
  }

  /// Every quest's state and progress.
  std::vector<std::pair<QuestState, int>> states() {
    std::vector<std::pair<QuestState, int>> out;
    for (const QuestDefiniton& q : book.data().questsContainer.List) out.emplace_back(q.GetState(), q.progress());
    return out;
  }
};

void report(benchmark::State& state, bool caching) {
  Board board(state.range(0) == 200);
  board.book.setCaching(caching);
  for (auto _ : state) QuestsController::AddQuestData("Item0Collect", 1, true);
  state.counters["records"] = double(board.book.records().list.size());
  // Same state from the kept results and afresh.
  board.book.setCaching(true);
  const auto kept = board.states();
  board.book.setCaching(false);
  if (kept != board.states()) state.SkipWithError("kept results differ from evaluation afresh");
}

void BM_ReportKept(benchmark::State& state) { report(state, true); }
void BM_ReportAfresh(benchmark::State& state) { report(state, false); }

BENCHMARK(BM_ReportKept)->ArgName("ReadBy")->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportAfresh)->ArgName("ReadBy")->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

/// One state query of a quest whose counters did not change.
void BM_StateQuery(benchmark::State& state) {
  Board board(false);
  const QuestDefiniton& q = board.book.data().questsContainer.List[100];  // quest 101: its dependency is claimed
  for (auto _ : state) benchmark::DoNotOptimize(q.GetState());
}
BENCHMARK(BM_StateQuery);

}  // namespace
}  // namespace dw

BENCHMARK_MAIN();
