#pragma once
// Numeric formulas written in data: arithmetic, comparisons and logic over named variables.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// Why a text is not a formula: what is wrong and where.
struct FormulaError {
  /// `formula "<text>": <what> at column <n>`: the text, the problem and its place.
  std::string message;
  /// 1-based character column of the problem; 0 when it concerns the whole text.
  int column = 0;
};

/// A parsed formula, kept and re-evaluated as its variables change.
///
/// Text: decimal numbers, `+ - * / % ^` (also `×`, `÷`, `−`), unary `-`, `+` and `!`, parentheses,
/// `< <= > >= == !=` (also `≤ ≥ ≠`), `&&`, `||`, `cond ? a : b` and functions (min, max, abs, sqrt,
/// floor, ceil, round, clamp(x, lo, hi), the usual trigonometry and logarithms). Comparisons and logic give
/// 1 or 0 and read any non-zero value as true. Every other name is a variable, 0 until set.
///
/// Move-only. Not safe to evaluate one formula from two threads at once: evaluation uses scratch space.
class Formula {
public:
  /// Parses `text`; on failure returns nothing and, if `error` is given, says why.
  static std::optional<Formula> parse(std::string_view text, FormulaError* error = nullptr);

  Formula(Formula&& other) noexcept;
  Formula& operator=(Formula&& other) noexcept;
  ~Formula();

  /// Sets a variable for later evaluations. Returns false, changing nothing, if the formula does not read it.
  bool set(std::string_view name, double value);
  /// The value with the variables as set; IEEE results (inf, nan) for division by zero and the like.
  double evaluate() const;
  /// The names of the variables the formula reads, sorted.
  std::vector<std::string> variables() const;
  /// The text the formula was parsed from.
  const std::string& text() const;

private:
  struct State;
  explicit Formula(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;  // on the heap: the evaluator holds the addresses of the variables
};

}  // namespace dw
