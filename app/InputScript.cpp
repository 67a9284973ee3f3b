/*
 * Turns the text of a timed script into a list of checked actions, so that a misspelt name or
 * wrong type stops the command before its first frame. loadLogged calls load, load reads the whole
 * file and hands it to parse, and parse takes one JSON object per line through readLine, which
 * passes call lines on to readCall. A LineReader puts the file and line in front of their
 * messages, which travel up as LoadErrors until loadLogged logs them. Actions keep file order and
 * their times never go down; the player depends on this, since it stops at the first action not
 * yet due.
 */
#include "app/InputScript.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/JsonText.h"
#include "platform/core/LoadContext.h"
#include "platform/log/Log.h"
#include "platform/system/SystemClock.h"

namespace dw {

namespace {

// readLine accepts a key as an action only if it is listed here, and its last branch treats
// whatever the others did not name as a clock shift. A new action therefore needs both an entry
// here and a branch of its own.
const char* const kActions[] = {"joystick", "click", "call", "focus", "pause", "quit", "clock"};
// Members that belong to a "call" line besides the action itself.
const char* const kCallMembers[] = {"component", "operation", "args"};

bool isOneOf(const std::string& key, const auto& names) {
  for (const char* n : names)
    if (key == n) return true;
  return false;
}

/// Fails with "file:line: what".
class LineReader {
public:
  LineReader(const std::string& file, int line) : where_(file + ":" + std::to_string(line)) {}
  // Never returns, so the readers can use the iterator or value right after a failed check without
  // an else.
  [[noreturn]] void fail(const std::string& what) const { throw LoadError(where_ + ": " + what); }

  std::string string(const Json& j, const char* key) const {
    auto it = j.find(key);
    if (it == j.end()) fail(std::string("missing \"") + key + "\"");
    if (!it->is_string()) fail(std::string("\"") + key + "\" must be a string, not " + jsonTypeName(*it));
    return it->get<std::string>();
  }
  // The key must be present, because operator[] on a const object cannot add a missing one and its
  // behaviour is then undefined. readLine passes only the key it has just found on the line.
  bool boolean(const Json& j, const char* key) const {
    const Json& v = j[key];
    if (!v.is_boolean()) fail(std::string("\"") + key + "\" must be true or false, not " + jsonTypeName(v));
    return v.get<bool>();
  }

private:
  std::string where_;
};

// Checks the component type and operation against the registry while reading, but not whether the
// target object exists or has that component. The player looks those up when the action is due, so
// a script may name an object spawned later.
void readCall(const Json& j, InputAction& a, const LineReader& r) {
  a.target = r.string(j, "call");
  a.component = r.string(j, "component");
  a.operation = r.string(j, "operation");
  const TypeInfo* type = TypeRegistry::instance().find(a.component);
  if (!type) r.fail("unknown component type '" + a.component + "'");
  const OperationInfo* op = type->findOperation(a.operation);
  if (!op) r.fail("component type '" + a.component + "' has no operation '" + a.operation + "'");
  Json args = Json::array();
  if (auto it = j.find("args"); it != j.end()) {
    if (!it->is_array()) r.fail("\"args\" must be a list, not " + std::string(jsonTypeName(*it)));
    args = *it;
  }
  if (args.size() > 1) r.fail("\"args\" holds " + std::to_string(args.size()) + " values; operations take at most one");
  const bool wantsArg = op->arg != ArgKind::None;
  // Absent args count as an empty list, so an operation without a parameter may leave them out,
  // while one with a parameter needs exactly one value.
  if (args.size() != (wantsArg ? 1u : 0u))
    r.fail("operation '" + a.component + "." + a.operation + "' takes " +
           (wantsArg ? std::string("one argument of kind ") + argKindName(op->arg) : std::string("no argument")));
  if (!wantsArg) return;
  if (op->arg == ArgKind::Component || op->arg == ArgKind::Record)
    r.fail("operation '" + a.component + "." + a.operation + "' takes a " + argTypeName(op->argType()) +
           "; scripts pass ints, floats, bools, strings and object paths");
  const Json& v = args[0];
  if (op->arg == ArgKind::Object) {
    if (!v.is_string()) r.fail("the argument of '" + a.operation + "' must be an object path");
    // Kept as a path, with arg left at its default; the player finds the object and builds the
    // reference when the call is due.
    a.objectArg = v.get<std::string>();
    return;
  }
  // Numbers must fit the operation's kind as they are: a conversion would wrap or overflow.
  const auto doesNotFit = [&] {
    r.fail("the argument " + v.dump() + " of '" + a.component + "." + a.operation + "' does not fit its kind " +
           argKindName(op->arg));
  };
  if (v.is_boolean()) a.arg = v.get<bool>();
  else if (v.is_number_integer()) {
    // A whole number is held as an int first, so int's range applies. Unsigned values are compared
    // unsigned: 18446744073709551615 read as int64_t would become -1 and pass.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                               : v.get<int64_t>() < std::numeric_limits<int>::min() ||
                                     v.get<int64_t>() > std::numeric_limits<int>::max())
      doesNotFit();
    a.arg = v.get<int>();
  } else if (v.is_number()) {
    const double number = v.get<double>();
    // Compared as a double, before narrowing: 3e9 is refused for an Int, and 1e39 for a float,
    // whose largest value is about 3.4e38.
    if (op->arg == ArgKind::Int ? !(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
                                : std::abs(number) > std::numeric_limits<float>::max())
      doesNotFit();
    a.arg = float(number);
  }
  else if (v.is_string()) a.arg = v.get<std::string>();
  else r.fail("cannot pass " + std::string(jsonTypeName(v)) + " to an operation");
  if (!coerceArg(a.arg, op->arg))
    r.fail("operation '" + a.component + "." + a.operation + "' takes an argument of kind " + argKindName(op->arg) +
           ", not " + jsonTypeName(v));
}

InputAction readLine(const Json& j, const LineReader& r) {
  if (!j.is_object()) r.fail("a line must be a JSON object, not " + std::string(jsonTypeName(j)));
  InputAction a;
  auto at = j.find("at");
  if (at == j.end()) r.fail("missing \"at\"");
  if (!at->is_number() || at->get<double>() < 0) r.fail("\"at\" must be a number of game seconds >= 0");
  a.at = at->get<double>();

  std::string action;
  // Keys may come in any order, so this pass only finds the single action and rejects unknown
  // names. {"at": 1, "click": "A", "args": []} gets through it and fails at the member check that
  // follows, once the action is known.
  for (auto& [key, value] : j.items()) {
    if (key == "at") continue;
    if (isOneOf(key, kActions)) {
      if (!action.empty()) r.fail("two actions on one line ('" + action + "' and '" + key + "')");
      action = key;
    } else if (!isOneOf(key, kCallMembers)) {
      r.fail("unknown action '" + key + "'");
    }
  }
  if (action.empty()) r.fail("no action (one of joystick, click, call, focus, pause, quit, clock)");
  if (action != "call")
    for (const char* member : kCallMembers)
      if (j.contains(member)) r.fail(std::string("\"") + member + "\" belongs to a \"call\" line");

  const Json& v = j[action];
  if (action == "joystick") {
    a.kind = InputAction::Kind::Joystick;
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      r.fail("\"joystick\" must be [x, y] numbers");
    a.x = v[0].get<float>();
    a.y = v[1].get<float>();
  } else if (action == "click") {
    a.kind = InputAction::Kind::Click;
    a.target = r.string(j, "click");
  } else if (action == "call") {
    a.kind = InputAction::Kind::Call;
    readCall(j, a, r);
  } else if (action == "focus" || action == "pause") {
    a.kind = action == "focus" ? InputAction::Kind::Focus : InputAction::Kind::Pause;
    a.flag = r.boolean(j, action.c_str());
  } else if (action == "quit") {
    a.kind = InputAction::Kind::Quit;
    if (v != Json(true)) r.fail("\"quit\" must be true");
  } else {
    a.kind = InputAction::Kind::Clock;
    const std::string text = r.string(j, "clock");
    if (!parseClockShift(text, a.shift)) r.fail("bad clock shift '" + text + "' (expected e.g. +25h, -30m, +2d, +90s)");
  }
  return a;
}

}  // namespace

InputScript InputScript::parse(const std::string& text, const std::string& file) {
  InputScript script;
  script.file = file;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Blank lines are skipped but still counted, so the numbers in errors match the file. The \r
    // covers CRLF files, since getline removes only the \n.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const LineReader r(file, number);
    InputAction a = readLine(parseJsonText(line, file + ":" + std::to_string(number)), r);
    a.line = number;
    // Equal times are allowed and keep file order; 2 after 2.5 is refused.
    if (!script.actions.empty() && a.at < script.actions.back().at)
      r.fail("\"at\" goes back in time (" + Json(a.at).dump() + " after " + Json(script.actions.back().at).dump() + ")");
    script.actions.push_back(std::move(a));
  }
  return script;
}

InputScript InputScript::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path + ": cannot read the input script");
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), path);
}

// An empty path succeeds and leaves `out` as it was, which for a fresh script means no actions. A
// failed load leaves it unchanged too, because the assignment comes after load has returned.
bool InputScript::loadLogged(const std::string& path, InputScript& out) {
  if (path.empty()) return true;
  try {
    out = load(path);
    return true;
  } catch (const LoadError& e) {
    logError(e.what());
    return false;
  }
}

}  // namespace dw
