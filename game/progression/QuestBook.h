#pragma once
// The engine's quest data: the working copy of the "Quests" asset, the counter records and the
// formula results kept for them.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/progression/QuestDataContainer.h"
#include "game/progression/QuestFormula.h"
#include "game/progression/Quests.h"
#include "platform/core/Engine.h"

namespace dw {

/// Quest definitions and counters of one engine, each loaded on first use.
///
/// Formula results are kept so that a state query does not substitute and parse again: per formula and
/// quest, the records that can change its text (those whose name occurs in the formula, and those
/// whose name a substituted number could complete) with their values at the last result, and per
/// substituted text its result. A query whose records kept their values returns the last result; any
/// other builds the text from those records alone, which gives the same text as substituting every
/// record the quest sees.
class QuestBook : public EngineService {
public:
  static constexpr const char* kStoreKey = "QuestDatas";

  explicit QuestBook(Engine& engine) : engine_(engine) {}
  /// The book of the current engine.
  static QuestBook& current();

  /// The working copy of the "Quests" asset; run-time changes never reach the asset.
  Quests& data();
  /// The counter records, read from "QuestDatas" on first use.
  const AllQuestDataContainers& records();
  /// The first quest with `id`, or null.
  const QuestDefiniton* quest(int id);

  /// Set mode: the first record named `key`, whatever its quest, takes `value`; else a new global record.
  void set(const std::string& key, int value);
  /// Add mode for one quest: its own record named `key` grows by `value`, or starts at it.
  void add(const std::string& key, int value, int questId);
  /// Writes every record to "QuestDatas".
  void save();

  /// The value of `formula` for quest `questId` (Quests::GetIntResult).
  int result(const std::string& formula, int questId);
  /// Off: every result substitutes every record and parses afresh, keeping nothing.
  void setCaching(bool on) { caching_ = on; }

private:
  /// What the last result of one formula for one quest was made from.
  struct Plan {
    size_t scanned = 0;            // records looked at so far
    std::vector<size_t> relevant;  // indices of the records that can change the text, in record order
    std::vector<int> values;       // their values at the last result
    bool made = false;
    QuestFormulaResult last;
  };

  void loadRecords();
  void append(QuestDataContainer record);
  const QuestFormulaResult& resultOfText(const std::string& text);

  Engine& engine_;
  std::optional<Quests> data_;
  std::unordered_map<int, size_t> questById_;
  std::optional<AllQuestDataContainers> records_;
  std::unordered_map<std::string, size_t> firstByKey_;
  std::unordered_map<std::string, std::unordered_map<int, size_t>> ownByKey_;  // key -> quest -> record
  bool caching_ = true;
  std::unordered_map<int, std::unordered_map<std::string, Plan>> plans_;  // quest -> formula -> plan
  std::unordered_map<std::string, QuestFormulaResult> results_;            // substituted text -> result
};

}  // namespace dw
