/*
 * Evaluates a quest formula in two steps: substitute writes the counter values into the text, then
 * evaluate parses it and narrows the result with toInt. Substitution is purely textual, so record
 * order matters: with "Wood" at 5 ahead of "WoodOak", the text "WoodOak" becomes "5Oak" and the
 * second key no longer matches.
 */
#include "game/progression/QuestFormula.h"

#include <cmath>
#include <limits>

#include "platform/expr/Formula.h"

namespace dw::QuestFormula {

bool replaceAll(std::string& text, const std::string& key, int value) {
  if (key.empty()) return false;  // an empty name occurs nowhere
  size_t at = text.find(key);
  if (at == std::string::npos) return false;
  const std::string digits = std::to_string(value);
  do {
    text.replace(at, key.size(), digits);
    // Resumes behind the inserted digits; otherwise key "1" with value 11 would match its own
    // output forever.
    at = text.find(key, at + digits.size());
  } while (at != std::string::npos);
  return true;
}

std::string substitute(const std::string& formula, const std::vector<QuestDataContainer>& records, int questId) {
  std::string text = formula;
  for (const QuestDataContainer& record : records)
    if (visible(record, questId)) replaceAll(text, record.key, record.intValue);
  return text;
}

int toInt(double value) {
  constexpr int lowest = std::numeric_limits<int>::min();
  constexpr int highest = std::numeric_limits<int>::max();
  if (std::isnan(value)) return 0;
  // Catches both signs before the clamps, which would turn positive infinity into the highest int.
  if (std::isinf(value)) return lowest;
  if (value <= double(lowest)) return lowest;
  if (value >= double(highest)) return highest;
  return int(value);  // truncates toward zero
}

QuestFormulaResult evaluate(const std::string& text) {
  FormulaError error;
  std::optional<Formula> formula = Formula::parse(text, &error);
  if (!formula) return {0, text + " ParseNumber ParseException: " + error.message};
  return {toInt(formula->evaluate()), {}};
}

}  // namespace dw::QuestFormula
