#include "app/InputScript.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <type_traits>
#include <variant>

#include "platform/core/JsonText.h"
#include "platform/core/LoadContext.h"
#include "platform/log/Log.h"
#include "platform/system/SystemClock.h"

namespace dw {

namespace {

const char* const kActions[] = {"joystick", "click", "call", "focus", "pause", "quit", "clock",
                                "press", "drag", "release", "scroll", "keys", "screen"};
// Members that belong to a "call" line besides the action itself.
const char* const kCallMembers[] = {"component", "operation", "args"};

/// "a, b, c".
std::string joined(const auto& names) {
  std::string out;
  for (const char* n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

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
  /// `count` finite numbers under `key`; `shape` names them in the error, e.g. "[x, y]".
  std::vector<float> numbers(const Json& j, const char* key, size_t count, const char* shape) const {
    const Json& v = j[key];
    bool ok = v.is_array() && v.size() == count;
    for (size_t i = 0; ok && i < count; ++i) ok = v[i].is_number() && std::isfinite(v[i].get<double>());
    if (!ok) fail(std::string("\"") + key + "\" must be " + shape + " numbers");
    std::vector<float> out;
    for (const Json& n : v) out.push_back(n.get<float>());
    return out;
  }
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
  for (auto& [key, value] : j.items()) {
    if (key == "at") continue;
    if (isOneOf(key, kActions)) {
      if (!action.empty()) r.fail("two actions on one line ('" + action + "' and '" + key + "')");
      action = key;
    } else if (!isOneOf(key, kCallMembers)) {
      r.fail("unknown action '" + key + "'");
    }
  }
  if (action.empty()) r.fail("no action (one of " + joined(kActions) + ")");
  if (action != "call")
    for (const char* member : kCallMembers)
      if (j.contains(member)) r.fail(std::string("\"") + member + "\" belongs to a \"call\" line");

  const Json& v = j[action];
  using Kind = InputAction::Kind;
  if (action == "joystick") {
    a.kind = Kind::Joystick;
    if (v.is_null()) {
      a.letGo = true;
      return a;
    }
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      r.fail("\"joystick\" must be [x, y] numbers, or null to let go");
    a.x = v[0].get<float>();
    a.y = v[1].get<float>();
  } else if (action == "press" || action == "drag" || action == "release" || action == "scroll") {
    a.kind = action == "press" ? Kind::Press : action == "drag" ? Kind::Drag : action == "release" ? Kind::Release : Kind::Scroll;
    const std::vector<float> n = a.kind == Kind::Scroll ? r.numbers(j, "scroll", 3, "[x, y, notches]")
                                                        : r.numbers(j, action.c_str(), 2, "[x, y]");
    a.x = n[0];
    a.y = n[1];
    if (a.kind == Kind::Scroll) a.notches = n[2];
  } else if (action == "screen") {
    a.kind = Kind::Screen;
    const std::vector<float> n = r.numbers(j, "screen", 2, "[width, height]");
    if (!(n[0] >= 1 && n[1] >= 1)) r.fail("\"screen\" must be at least 1 pixel wide and high");
    a.x = n[0];
    a.y = n[1];
  } else if (action == "keys") {
    a.kind = Kind::Keys;
    if (!v.is_array()) r.fail("\"keys\" must be a list of key names");
    for (const Json& name : v) {
      Key key{};
      if (!name.is_string() || !enumFromName(name.get<std::string>(), key))
        r.fail("unknown key " + name.dump() + " (keys are " + joined(dwEnumNames(Key{})) + ")");
      a.keys.push_back(key);
    }
  } else if (action == "click") {
    a.kind = Kind::Click;
    a.target = r.string(j, "click");
  } else if (action == "call") {
    a.kind = Kind::Call;
    readCall(j, a, r);
  } else if (action == "focus" || action == "pause") {
    a.kind = action == "focus" ? Kind::Focus : Kind::Pause;
    a.flag = r.boolean(j, action.c_str());
  } else if (action == "quit") {
    a.kind = Kind::Quit;
    if (v != Json(true)) r.fail("\"quit\" must be true");
  } else {
    a.kind = Kind::Clock;
    const std::string text = r.string(j, "clock");
    if (!parseClockShift(text, a.shift)) r.fail("bad clock shift '" + text + "' (expected e.g. +25h, -30m, +2d, +90s)");
  }
  return a;
}

/// "+25h": the largest unit that holds the shift whole.
std::string clockShiftText(std::chrono::seconds shift) {
  const long long s = shift.count();
  const long long magnitude = s < 0 ? -s : s;
  std::string text = s < 0 ? "-" : "+";
  if (magnitude != 0 && magnitude % 86400 == 0) return text + std::to_string(magnitude / 86400) + "d";
  if (magnitude != 0 && magnitude % 3600 == 0) return text + std::to_string(magnitude / 3600) + "h";
  if (magnitude != 0 && magnitude % 60 == 0) return text + std::to_string(magnitude / 60) + "m";
  return text + std::to_string(magnitude) + "s";
}

Json argJson(const InputAction& a) {
  if (!a.objectArg.empty()) return Json::array({a.objectArg});
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, std::string>)
          return Json::array({v});
        else return Json::array();
      },
      a.arg);
}

}  // namespace

Json scriptLine(const InputAction& a) {
  using Kind = InputAction::Kind;
  Json j = {{"at", a.at}};
  switch (a.kind) {
    case Kind::Joystick: j["joystick"] = a.letGo ? Json(nullptr) : Json::array({a.x, a.y}); break;
    case Kind::Click: j["click"] = a.target; break;
    case Kind::Call:
      j["call"] = a.target;
      j["component"] = a.component;
      j["operation"] = a.operation;
      j["args"] = argJson(a);
      break;
    case Kind::Focus: j["focus"] = a.flag; break;
    case Kind::Pause: j["pause"] = a.flag; break;
    case Kind::Quit: j["quit"] = true; break;
    case Kind::Clock: j["clock"] = clockShiftText(a.shift); break;
    case Kind::Press: j["press"] = Json::array({a.x, a.y}); break;
    case Kind::Drag: j["drag"] = Json::array({a.x, a.y}); break;
    case Kind::Release: j["release"] = Json::array({a.x, a.y}); break;
    case Kind::Scroll: j["scroll"] = Json::array({a.x, a.y, a.notches}); break;
    case Kind::Keys: {
      Json names = Json::array();
      for (Key k : a.keys) names.push_back(enumName(k, "?"));
      j["keys"] = std::move(names);
      break;
    }
    case Kind::Screen: j["screen"] = Json::array({a.x, a.y}); break;
  }
  return j;
}

InputScript InputScript::parse(const std::string& text, const std::string& file) {
  InputScript script;
  script.file = file;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    const LineReader r(file, number);
    InputAction a = readLine(parseJsonText(line, file + ":" + std::to_string(number)), r);
    a.line = number;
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
