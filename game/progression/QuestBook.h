#pragma once
// The engine's quest data: the working copy of the "Quests" asset, the counter records and the
// formula results kept for them.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/progression/QuestDataContainer.h"
#include "game/progression/QuestFormula.h"
#include "game/progression/Quests.h"
#include "platform/core/Engine.h"
#include "platform/expr/Formula.h"

namespace dw {

/// Quest definitions and counters of one engine, each loaded on first use.
///
/// Formula results are kept so that a state query does not substitute and parse again. Per formula and
/// quest a plan lists the records that can change its text (those whose name occurs in the formula, and
/// those whose name substituted digits could complete), which of them were found in the text at their
/// turn last time, and their values then. Whether a record is found depends only on the records before
/// it, so while every found record keeps its value the text is the same and so is the result; records
/// not found may change freely. Otherwise the text is built again from the plan's records alone, which
/// gives the text that substituting every record the quest sees gives. Where each substituted number
/// stands apart in that text, the text with the numbers written as variables is parsed once and the
/// numbers set into it; other texts are looked up by their whole text before they are parsed.
/// The stored records are written over in place: only the values that changed since the last save.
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
    std::vector<size_t> watched;   // those found in the text at their turn
    std::vector<int> values;       // the watched records' values when the text was built
    uint64_t checked = 0;          // the records' version the result was last confirmed at
    bool made = false;
    QuestFormulaResult last;
    /// The substituted text with each substituted number written as a variable, parsed once; the
    /// numbers are set into it, which gives what parsing the text would. Empty when the text has to be
    /// parsed as it is (see `shapeOf`).
    std::string shape;
    std::optional<Formula> shaped;
    std::vector<std::string> slots;   // the shape's variables
    std::vector<size_t> slotRecords;  // for each, the watched record whose value it holds
    /// No record's name can reach into a substituted number (every name is made of name characters and
    /// is not all digits, and each number stands between other characters): new values that keep
    /// their sign leave every name found where it was, so they only need setting into the shape.
    bool settled = false;
  };

  /// One record as stored, around its value.
  struct StoredForm {
    std::string head;  // {"key":...,"intValue":
    std::string tail;  // ,"questId":...}
    size_t at = 0;     // where the value stands in the text written last
    size_t length = 0;
    bool dirty = false;  // changed since
  };

  void loadRecords();
  void append(QuestDataContainer record);
  /// Gives record `index` its new value.
  void changed(size_t index, int value);
  /// Builds the plan's text from its records and evaluates it.
  void rebuild(Plan& plan, const std::vector<QuestDataContainer>& list);
  /// The parsed shape with the plan's values.
  static QuestFormulaResult evaluateShape(Plan& plan);
  const QuestFormulaResult& resultOfText(const std::string& text);

  Engine& engine_;
  std::optional<Quests> data_;
  std::unordered_map<int, size_t> questById_;
  std::optional<AllQuestDataContainers> records_;
  std::unordered_map<std::string, size_t> firstByKey_;
  std::unordered_map<std::string, std::unordered_map<int, size_t>> ownByKey_;  // key -> quest -> record
  bool caching_ = true;
  uint64_t version_ = 1;  // grows with every change of the records
  std::vector<StoredForm> storedForms_;  // by record
  std::string storedText_;               // the text written last
  size_t savedRecords_ = 0;              // records in it
  std::vector<size_t> dirty_;            // records changed since
  std::unordered_map<int, std::vector<Plan>> plans_;  // by quest; quests have one formula, rarely more
  std::unordered_map<std::string, QuestFormulaResult> results_;            // substituted text -> result
};

}  // namespace dw
