#pragma once
// The pieces of a quest formula's evaluation: counter substitution, parsing, the int conversion.

#include <string>
#include <vector>

#include "game/progression/QuestDataContainer.h"

namespace dw {

/// The outcome of one substituted formula text.
struct QuestFormulaResult {
  int value = 0;
  /// The log line of a text that does not parse; empty when it parsed.
  std::string parseError;
};

/// Stateless helpers shared by the cached and the fresh evaluation.
namespace QuestFormula {

/// Whether a record is seen by quest `questId`: global records and the quest's own.
inline bool visible(const QuestDataContainer& record, int questId) {
  return record.questId == -1 || record.questId == questId;
}
/// Replaces, left to right, every occurrence of `key` in `text` by `value` in decimal; returns whether
/// there was one.
bool replaceAll(std::string& text, const std::string& key, int value);
/// The formula with every record the quest sees substituted, in record order.
std::string substitute(const std::string& formula, const std::vector<QuestDataContainer>& records, int questId);
/// Truncation toward zero; infinities -2147483648, not-a-number 0, finite values clamped to int.
int toInt(double value);
/// Parses and evaluates a substituted text; names left in it are 0.
QuestFormulaResult evaluate(const std::string& text);

}  // namespace QuestFormula

}  // namespace dw
