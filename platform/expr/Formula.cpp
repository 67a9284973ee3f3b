#include "platform/expr/Formula.h"

#include <muParser.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <map>
#include <system_error>

namespace dw {

struct Formula::State {
  std::string text;
  std::map<std::string, double, std::less<>> variables;  // node-based: addresses stay put as names are added
  mu::Parser parser;
};

namespace {

constexpr std::size_t kWholeText = std::string_view::npos;

// What is wrong, at a byte offset into the text (kWholeText when it is not at one place).
struct Problem {
  std::string what;
  std::size_t at = kWholeText;
};

// Symbols people type that muparser does not read, each swapped for ASCII of the same byte length so that
// offsets in the respelt text are offsets in the original.
struct Respelling {
  std::string_view from;
  std::string_view to;
};
constexpr Respelling kRespellings[] = {
    {"\u00d7", "* "},  {"\u00f7", "/ "},  {"\u2212", "-  "},
    {"\u2264", "<= "}, {"\u2265", ">= "}, {"\u2260", "!= "},
};
static_assert(std::ranges::all_of(kRespellings,
                                  [](const Respelling& r) { return r.from.size() == r.to.size(); }));

std::string respell(std::string_view text) {
  std::string out(text);
  for (const Respelling& r : kRespellings) {
    for (std::size_t at = out.find(r.from); at != std::string::npos;
         at = out.find(r.from, at + r.to.size())) {
      out.replace(at, r.from.size(), r.to);
    }
  }
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// 1-based column of a byte offset, counting characters rather than UTF-8 bytes.
int columnOf(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  return 1 + static_cast<int>(std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at),
                                            [](char c) { return !isContinuationByte(c); }));
}

// At least `length` bytes of the text from `at`, widened to whole characters.
std::string excerpt(std::string_view text, std::size_t at, std::size_t length) {
  at = std::min(at, text.size());
  std::size_t end = std::min(at + std::max<std::size_t>(length, 1), text.size());
  while (end < text.size() && isContinuationByte(text[end])) ++end;
  return std::string(text.substr(at, end - at));
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Scans a number literal starting at `at`; sets `end` past it. muparser reads numbers with a stream that
// turns "1e", "1e+" or "1e400" into a variable name or a silent 0, so literals are checked here first.
std::optional<Problem> scanNumber(std::string_view s, std::size_t at, std::size_t& end) {
  end = at;
  while (end < s.size() && isDigit(s[end])) ++end;
  if (end < s.size() && s[end] == '.') {
    ++end;
    while (end < s.size() && isDigit(s[end])) ++end;
  }
  if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
    std::size_t digits = end + 1;
    if (digits < s.size() && (s[digits] == '+' || s[digits] == '-')) ++digits;
    if (digits == s.size() || !isDigit(s[digits])) {
      std::size_t bad = digits;
      while (bad < s.size() && isNameChar(s[bad])) ++bad;
      return Problem{"malformed number " + inQuotes(s.substr(at, bad - at)), at};
    }
    end = digits;
    while (end < s.size() && isDigit(s[end])) ++end;
  }
  double value = 0;
  if (std::from_chars(s.data() + at, s.data() + end, value).ec == std::errc::result_out_of_range) {
    return Problem{"number " + inQuotes(s.substr(at, end - at)) + " is out of range", at};
  }
  return std::nullopt;
}

// The checks muparser does not make, or makes with a poorer message: number literals, parentheses, commas
// outside a function's arguments, control characters, and `=`, which muparser would take as assigning to
// a variable.
std::optional<Problem> checkTokens(std::string_view s) {
  struct Open {
    std::size_t at;
    bool call;  // follows a name directly, as muparser requires of a function call
  };
  std::vector<Open> open;
  bool afterName = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (isNameStart(c)) {
      while (i < s.size() && isNameChar(s[i])) ++i;
      afterName = true;
      continue;
    }
    if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
      std::size_t end = i;
      if (auto problem = scanNumber(s, i, end)) return problem;
      i = end;
      afterName = false;
      continue;
    }
    switch (c) {
      case '(': open.push_back({i, afterName}); break;
      case ')':
        if (open.empty()) return Problem{"unmatched \")\"", i};
        open.pop_back();
        break;
      case ',':
        if (open.empty() || !open.back().call) return Problem{"\",\" outside a function's arguments", i};
        break;
      case '=': {
        const bool partOfComparison =
            (i + 1 < s.size() && s[i + 1] == '=') ||
            (i > 0 && std::string_view("<>!=").find(s[i - 1]) != std::string_view::npos);
        if (!partOfComparison) return Problem{"\"=\" is not an operator (compare with \"==\")", i};
        break;
      }
      default:
        // muparser ends the text at a NUL and reads other control characters as spaces.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          return Problem{"control character " + std::to_string(static_cast<int>(c)), i};
        }
        break;
    }
    afterName = false;
    ++i;
  }
  if (!open.empty()) return Problem{"unclosed \"(\"", open.back().at};
  return std::nullopt;
}

// Puts a muparser error in our words, at a place in the original text.
Problem describe(const mu::Parser::exception_type& e, std::string_view text) {
  const std::size_t at = e.GetPos() < 0 ? kWholeText : std::min<std::size_t>(e.GetPos(), text.size());
  const std::string& token = e.GetToken();
  switch (e.GetCode()) {
    case mu::ecEMPTY_EXPRESSION: return {"nothing to evaluate", kWholeText};
    case mu::ecUNEXPECTED_EOF: return {"unexpected end", text.size()};
    case mu::ecUNEXPECTED_OPERATOR:
      return {"unexpected operator " + inQuotes(excerpt(text, at, token.size())), at};
    case mu::ecUNASSIGNABLE_TOKEN: return {"unknown symbol " + inQuotes(excerpt(text, at, 1)), at};
    case mu::ecUNEXPECTED_VAL: return {"unexpected number " + inQuotes(token), at};
    case mu::ecUNEXPECTED_VAR: return {"unexpected name " + inQuotes(token), at};
    case mu::ecUNEXPECTED_FUN: return {"unexpected function " + inQuotes(token), at};
    case mu::ecUNEXPECTED_ARG_SEP: return {"unexpected \",\"", at};
    case mu::ecUNEXPECTED_PARENS: {
      std::size_t name = std::min(at, text.size());
      while (name > 0 && isNameChar(text[name - 1])) --name;
      if (token == "(" && name < at && isNameStart(text[name])) {
        return {"unknown function " + inQuotes(text.substr(name, at - name)), name};
      }
      return {"unexpected " + inQuotes(token), at};
    }
    case mu::ecTOO_MANY_PARAMS:
    case mu::ecTOO_FEW_PARAMS: {
      // muparser points past the argument list; point at the function instead.
      const std::size_t name = text.rfind(token, at);
      const char* amount = e.GetCode() == mu::ecTOO_MANY_PARAMS ? "too many" : "too few";
      return {std::string(amount) + " arguments for " + inQuotes(token),
              name == std::string_view::npos ? at : name};
    }
    case mu::ecMISSING_ELSE_CLAUSE: return {"\"?\" without \":\"", kWholeText};
    case mu::ecMISPLACED_COLON:  // muparser points past the colon
      return {"\":\" without \"?\"", text.rfind(':', at)};
    default: return {e.GetMsg(), kWholeText};
  }
}

FormulaError toError(const Problem& problem, std::string_view text) {
  FormulaError error;
  error.message = "formula " + inQuotes(text) + ": " + problem.what;
  if (problem.at != kWholeText) {
    error.column = columnOf(text, problem.at);
    error.message += " at column " + std::to_string(error.column);
  }
  return error;
}

double logicalNot(double x) { return x == 0 ? 1 : 0; }
double floorOf(double x) { return std::floor(x); }
double ceilOf(double x) { return std::ceil(x); }
double roundOf(double x) { return std::round(x); }
double remainderOf(double x, double y) { return std::fmod(x, y); }
// Not std::clamp: that is undefined when lo > hi, and data may say so.
double clampOf(double x, double lo, double hi) { return std::min(std::max(x, lo), hi); }

}  // namespace

std::optional<Formula> Formula::parse(std::string_view text, FormulaError* error) {
  const std::string respelt = respell(text);
  auto fail = [&](const Problem& problem) -> std::optional<Formula> {
    if (error) *error = toError(problem, text);
    return std::nullopt;
  };
  if (auto problem = checkTokens(respelt)) return fail(*problem);

  auto state = std::make_unique<State>();
  state->text = text;
  mu::Parser& parser = state->parser;
  try {
    parser.SetVarFactory(
        [](const char* name, void* owner) { return &static_cast<State*>(owner)->variables[name]; },
        state.get());
    parser.DefineInfixOprt("!", logicalNot);
    parser.DefineOprt("%", remainderOf, mu::prMUL_DIV);
    parser.DefineFun("floor", floorOf);
    parser.DefineFun("ceil", ceilOf);
    parser.DefineFun("round", roundOf);
    parser.DefineFun("clamp", clampOf);
    // muparser's constant folding truncates the operands of && and || to integers (0 || 0.5 gives 0), unlike
    // its evaluation of the same operators; formulas are small, so the folding is not worth that.
    parser.EnableOptimizer(false);
    parser.SetExpr(respelt);
    parser.Eval();  // muparser parses on the first evaluation, so errors (and the variables) show up here
  } catch (const mu::Parser::exception_type& e) {
    return fail(describe(e, text));
  }
  return Formula(std::move(state));
}

Formula::Formula(std::unique_ptr<State> state) : state_(std::move(state)) {}
Formula::Formula(Formula&& other) noexcept = default;
Formula& Formula::operator=(Formula&& other) noexcept = default;
Formula::~Formula() = default;

bool Formula::set(std::string_view name, double value) {
  assert(state_ && "use of a moved-from Formula");
  auto it = state_->variables.find(name);
  if (it == state_->variables.end()) return false;
  it->second = value;
  return true;
}

double Formula::evaluate() const {
  assert(state_ && "use of a moved-from Formula");
  return state_->parser.Eval();
}

std::vector<std::string> Formula::variables() const {
  assert(state_ && "use of a moved-from Formula");
  std::vector<std::string> names;
  names.reserve(state_->variables.size());
  for (const auto& entry : state_->variables) names.push_back(entry.first);
  return names;
}

const std::string& Formula::text() const {
  assert(state_ && "use of a moved-from Formula");
  return state_->text;
}

}  // namespace dw
