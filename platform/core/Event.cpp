#include "platform/core/Event.h"

#include "platform/log/Log.h"

namespace dw {

namespace {
/// Reads a constant argument of the operation's kind; objects resolve once the tree is built.
void readConstant(const Json& j, WiredListener& l, LoadContext& ctx) {
  LoadContext::Scope at(ctx, "arg");
  switch (l.op->arg) {
    case ArgKind::None: ctx.fail("operation '" + l.operation + "' takes no argument");
    case ArgKind::Int:
      if (!j.is_number_integer()) failExpected(ctx, "an integer", j);
      l.arg = j.get<int>();
      break;
    case ArgKind::Float:
      if (!j.is_number()) failExpected(ctx, "a number", j);
      l.arg = j.get<float>();
      break;
    case ArgKind::Bool:
      if (!j.is_boolean()) failExpected(ctx, "a bool", j);
      l.arg = j.get<bool>();
      break;
    case ArgKind::String:
      if (!j.is_string()) failExpected(ctx, "a string", j);
      l.arg = j.get<std::string>();
      break;
    case ArgKind::Object: break;  // resolved by the caller
  }
}
}  // namespace

void readWiredListeners(const Json& j, std::vector<WiredListener>& out, LoadContext& ctx) {
  if (!j.is_array()) failExpected(ctx, "a list of listeners", j);
  out.clear();
  out.reserve(j.size());  // deferred references point into the elements
  for (size_t i = 0; i < j.size(); ++i) {
    LoadContext::Scope at(ctx, "listener " + std::to_string(i));
    const Json& e = j[i];
    if (!e.is_object()) failExpected(ctx, "a listener object", e);
    for (auto& [key, value] : e.items())
      if (key != "target" && key != "component" && key != "operation" && key != "arg")
        ctx.fail("unknown member '" + key + "'");
    for (const char* key : {"target", "component", "operation"})
      if (!e.contains(key) || !e[key].is_string()) ctx.fail(std::string("missing string member '") + key + "'");
    WiredListener& l = out.emplace_back();
    l.target = e["target"];
    l.component = e["component"];
    l.operation = e["operation"];
    const TypeInfo* type = TypeRegistry::instance().find(l.component);
    if (!type) ctx.fail("unknown component type '" + l.component + "'");
    l.op = type->findOperation(l.operation);
    if (!l.op) ctx.fail("component type '" + l.component + "' has no operation '" + l.operation + "'");
    if (e.contains("arg")) {
      l.constant = e["arg"];
      readConstant(e["arg"], l, ctx);
    }
    const bool objectArg = l.constant && l.op->arg == ArgKind::Object;
    if (objectArg) {
      if (!e["arg"].is_string()) failExpected(ctx, "an object path", e["arg"]);
      ctx.deferObject(e["arg"].get<std::string>(), [&l](GameObject* o) -> std::string {
        l.arg = Ref<GameObject>(o);
        return "";
      });
    }
    ctx.deferObject(l.target, [&l, type](GameObject* o) -> std::string {
      for (auto& c : o->components())
        if (c->typeInfo() == type) {
          l.resolved = Ref<Component>(c.get());
          return "";
        }
      return "object '" + o->path() + "' has no component '" + l.component + "'";
    });
  }
}

Json writeWiredListeners(const std::vector<WiredListener>& listeners) {
  Json out = Json::array();
  for (auto& l : listeners) {
    Json e{{"target", l.target}, {"component", l.component}, {"operation", l.operation}};
    if (l.constant) e["arg"] = *l.constant;
    out.push_back(std::move(e));
  }
  return out;
}

void callWired(const WiredListener& l, const OpArg& passed) {
  Component* target = l.resolved.get();
  if (!target || !l.op) return;
  OpArg arg = l.constant ? l.arg : (l.op->arg == ArgKind::None ? OpArg{} : passed);
  if (!coerceArg(arg, l.op->arg)) {
    logError("Event listener " + l.component + "." + l.operation + " on '" + l.target +
             "' needs an argument of kind " + argKindName(l.op->arg));
    return;
  }
  l.op->call(*target, arg);
}

}  // namespace dw
