/*
 * Formula text is parsed and evaluated here, from tables of rows that each pair a text with an
 * expected outcome. One table expects a number, the other expects parsing to fail with a column
 * and a message. A value row builds its own formula, sets its variables, then evaluates, so
 * nothing carries over between rows. The later tests instead keep a formula alive, to check that
 * values persist between evaluations and follow the object through moves.
 */
#include "platform/expr/Formula.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dw {
namespace {

// Names that appear in the text but not in this list stay unset, which is how the rows with an
// expected default of 0 are written.
struct ValueCase {
  const char* text;
  std::vector<std::pair<const char*, double>> variables;
  double expected;
};

// Most rows are chosen so that a wrong grouping gives a different number: 2 ^ 3 ^ 2 is 2 ^ 9 = 512
// from the right but 64 from the left, and 1 || 0 && 0 would be 0 if read left to right.
// Remainders take the sign of the dividend, halves round away from zero, and clamp with reversed
// bounds ends at the upper argument, so clamp(5, 10, 0) is 0.
TEST(Formula, EvaluatesTextToItsValue) {
  const ValueCase cases[] = {
      // precedence and associativity
      {"1 + 2 * 3", {}, 7},
      {"(1 + 2) * 3", {}, 9},
      {"10 - 4 - 3", {}, 3},
      {"12 / 3 / 2", {}, 2},
      {"2 ^ 3 ^ 2", {}, 512},
      {"7 % 3 * 2", {}, 2},
      {"-7 % 3", {}, -1},
      {"1 + 2 < 4", {}, 1},
      {"1 || 0 && 0", {}, 1},
      // negation and powers
      {"-2 ^ 2", {}, -4},
      {"2 ^ -1", {}, 0.5},
      {"-(3 - 5)", {}, 2},
      {"+4", {}, 4},
      {"-x", {{"x", 3}}, -3},
      // literals and typed symbols
      {"1.5e2 + .5 + 2.", {}, 152.5},
      {"2 × 3 ÷ 4", {}, 1.5},
      {"5 − 2", {}, 3},
      {"(3 ≤ 3) + (2 ≥ 3) + (2 ≠ 3)", {}, 2},
      // variables: unset read as 0
      {"x + 1", {}, 1},
      {"hp * 2 + armor", {{"hp", 10}, {"armor", 3}}, 23},
      {"level_2 * bonus", {{"level_2", 4}}, 0},
      // comparisons
      {"3 < 4", {}, 1},
      {"4 <= 4", {}, 1},
      {"5 > 6", {}, 0},
      {"5 >= 6", {}, 0},
      {"2 == 2", {}, 1},
      {"2 != 2", {}, 0},
      {"coins >= price", {{"coins", 5}, {"price", 5}}, 1},
      // logic: any non-zero is true, results are 1 or 0
      {"1 && 0", {}, 0},
      {"2 && 3", {}, 1},
      {"0 || 0.5", {}, 1},
      {"!0", {}, 1},
      {"!7", {}, 0},
      {"!done && ready", {{"ready", 1}}, 1},
      {"a > 1 && a < 5", {{"a", 3}}, 1},
      {"a > 1 && a < 5", {{"a", 5}}, 0},
      {"day > 0 ? 10 : 20", {}, 20},
      // functions
      {"min(4, 2, 8)", {}, 2},
      {"max(-1, -5)", {}, -1},
      {"abs(-3)", {}, 3},
      {"sqrt(16)", {}, 4},
      {"floor(-1.5)", {}, -2},
      {"ceil(1.2)", {}, 2},
      {"round(2.5) + round(-2.5)", {}, 0},
      {"round(-2.5)", {}, -3},
      {"clamp(12, 0, 10)", {}, 10},
      {"clamp(-1, 0, 10)", {}, 0},
      {"clamp(x, 0, 10)", {{"x", 4.5}}, 4.5},
      {"clamp(5, 10, 0)", {}, 0},
  };
  for (const ValueCase& c : cases) {
    FormulaError error;
    auto formula = Formula::parse(c.text, &error);
    // A failed parse leaves nothing to dereference below, so it ends the test here instead of
    // moving on to the next row.
    ASSERT_TRUE(formula) << c.text << ": " << error.message;
    for (const auto& [name, value] : c.variables) formula->set(name, value);
    EXPECT_DOUBLE_EQ(formula->evaluate(), c.expected) << c.text;
  }
}

// Columns count from 1, and 0 means the error belongs to the text as a whole. They count
// characters, not bytes: the second × in "2 × × 3" is at column 5, although the first one takes
// two bytes in UTF-8.
struct ErrorCase {
  const char* text;
  int column;
  const char* fragment;
};

// An unexpected end points one past the last character, so "1 +" gives 4. An unclosed bracket is
// reported where it opened: in "max(1, (2)" the inner pair is complete, so column 4 names the
// bracket after max.
TEST(Formula, MalformedTextIsAnErrorSayingWhatAndWhere) {
  const ErrorCase cases[] = {
      {"", 0, "nothing to evaluate"},
      {"   ", 0, "nothing to evaluate"},
      {"2 +* 3", 4, "unexpected operator \"*\""},
      {"2 × × 3", 5, "unexpected operator \"×\""},
      {"1 +", 4, "unexpected end"},
      {"1 2", 3, "unexpected number \"2\""},
      {"a b", 3, "unexpected name \"b\""},
      {"2 sqrt(3)", 3, "unexpected function \"sqrt\""},
      {"(1 + 2", 1, "unclosed \"(\""},
      {"max(1, (2)", 4, "unclosed \"(\""},
      {"1 + 2)", 6, "unmatched \")\""},
      {"()", 2, "unexpected \")\""},
      {"foo(3)", 1, "unknown function \"foo\""},
      {"1 + clamp(1, 2)", 5, "too few arguments for \"clamp\""},
      {"abs(1, 2)", 1, "too many arguments for \"abs\""},
      {"1, 2", 2, "\",\" outside a function's arguments"},
      {"(1, 2)", 3, "\",\" outside a function's arguments"},
      {"max(, 1)", 5, "unexpected \",\""},
      {"hp = 3", 4, "\"=\" is not an operator"},
      {"hp += 3", 5, "\"=\" is not an operator"},
      {"1e", 1, "malformed number \"1e\""},
      {"2 * 1e+", 5, "malformed number \"1e+\""},
      {"1ex", 1, "malformed number \"1ex\""},
      {"1e400", 1, "number \"1e400\" is out of range"},
      {"3 # 4", 3, "unknown symbol \"#\""},
      {"a & b", 3, "unknown symbol \"&\""},
      {"é + 1", 1, "unknown symbol \"é\""},
      {"flag ? 1", 0, "\"?\" without \":\""},
      {"1 : 2", 3, "\":\" without \"?\""},
  };
  for (const ErrorCase& c : cases) {
    FormulaError error;
    EXPECT_FALSE(Formula::parse(c.text, &error)) << c.text;
    EXPECT_EQ(error.column, c.column) << c.text << ": " << error.message;
    EXPECT_NE(error.message.find(c.fragment), std::string::npos) << c.text << ": " << error.message;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: the message must open by quoting the formula.
    EXPECT_EQ(error.message.rfind("formula \"" + std::string(c.text) + "\": ", 0), 0u) << error.message;
  }
  // The error argument may be left out when the caller only needs to know whether the text parses.
  EXPECT_FALSE(Formula::parse("1 +"));

  // muparser would stop reading at the NUL and evaluate "1".
  FormulaError error;
  // The explicit length of 6 keeps the characters after the NUL; a plain C string would end at "1"
  // and parse.
  EXPECT_FALSE(Formula::parse(std::string_view("1\0 + 2", 6), &error));
  EXPECT_EQ(error.column, 2) << error.message;
}

// _pi has a value without being set and is not listed as a variable, while speed is listed once
// despite its two uses. With speed 4 and time 2 the result is 4 * 2 + max(4, _pi) = 12; changing
// only time to 0.5 gives 2 + 4 = 6.
TEST(Formula, KeepsItsVariablesForReevaluation) {
  auto formula = Formula::parse("speed * time + max(speed, _pi)");
  ASSERT_TRUE(formula);
  EXPECT_EQ(formula->variables(), (std::vector<std::string>{"speed", "time"}));
  EXPECT_EQ(formula->text(), "speed * time + max(speed, _pi)");

  EXPECT_TRUE(formula->set("speed", 4));
  EXPECT_TRUE(formula->set("time", 2));
  EXPECT_DOUBLE_EQ(formula->evaluate(), 12);
  formula->set("time", 0.5);
  EXPECT_DOUBLE_EQ(formula->evaluate(), 6);

  // Setting a name the text does not use is refused and must not add it to the list.
  EXPECT_FALSE(formula->set("distance", 9));
  EXPECT_EQ(formula->variables(), (std::vector<std::string>{"speed", "time"}));
  EXPECT_DOUBLE_EQ(formula->evaluate(), 6);
}

TEST(Formula, SurvivesBeingMoved) {
  // The evaluator reads variables by address; moving a formula must not leave it reading freed storage.
  std::vector<Formula> formulas;
  for (int i = 0; i < 40; ++i) {
    auto formula = Formula::parse("a * 10 + b");
    ASSERT_TRUE(formula);
    formula->set("a", i);
    formulas.push_back(std::move(*formula));  // the vector reallocates, moving every formula again
  }
  // a was set before the moves and b is set after them, so both old values and new writes have to
  // reach the evaluator: element 7 gives 71.
  for (int i = 0; i < 40; ++i) {
    formulas[i].set("b", 1);
    EXPECT_DOUBLE_EQ(formulas[i].evaluate(), i * 10 + 1);
  }

  // Move construction is followed by move assignment onto a formula that already holds an
  // evaluator. The last element brings b = 1 with it, so a = 2 gives 21.
  Formula kept = std::move(formulas.front());
  kept = std::move(formulas.back());
  kept.set("a", 2);
  EXPECT_DOUBLE_EQ(kept.evaluate(), 21);
}

}  // namespace
}  // namespace dw
