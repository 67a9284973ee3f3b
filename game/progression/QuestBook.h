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
/// Formula results are kept so that a state query does not substitute and parse again. Per formula and
/// quest a plan lists the records that can change its text (those whose name occurs in the formula, and
/// those whose name substituted digits could complete), which of them were found in the text at their
/// turn last time, and their values then. Whether a record is found depends only on the records before
/// it, so while every found record keeps its value the text is the same and so is the result; records
/// not found may change freely. Otherwise the text is built again from the plan's records alone, which
/// gives the text that substituting every record the quest sees gives, and its result is looked up by
/// that text before it is parsed.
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
    std::string formula;
    size_t scanned = 0;            // records looked at so far
    std::vector<size_t> relevant;  // indices of the records that can change the text, in record order
    std::vector<int> values;       // their values when the text was built
    std::vector<char> found;       // whether each was found in the text at its turn
    std::string text;              // the substituted text
    bool made = false;
    QuestFormulaResult last;
  };

  /// One record as stored, around its value.
  struct StoredForm {
    std::string head;  // {"key":...,"intValue":
    std::string tail;  // ,"questId":...}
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
  std::vector<StoredForm> storedForms_;  // by record
  std::string storedText_;               // reused by every save
  std::unordered_map<int, std::vector<Plan>> plans_;  // by quest; quests have one formula, rarely more
  std::unordered_map<std::string, QuestFormulaResult> results_;            // substituted text -> result
};

}  // namespace dw
