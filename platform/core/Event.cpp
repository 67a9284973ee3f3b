/*
 * Reads listener lists from scene data, writes them back, calls them, and ends code listeners
 * through their subscriptions. Reading has two stages: names, constants and argument kinds are
 * checked straight from the JSON, while object paths are queued on the load context and bound once
 * the tree is built. The queued callbacks keep references into the output vector, so it must not
 * grow or be cleared before they have run. Calling then relies only on the component and operation
 * bound in the second stage.
 */
#include "platform/core/Event.h"

#include "platform/log/Log.h"

namespace dw {

// The listener held so far is removed before the other slot is taken over, so reassigning a member
// replaces its listener rather than leaving two on the event. The self check keeps a self-move
// from removing its own listener.
Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    slot_ = std::move(other.slot_);
    other.slot_.reset();
  }
  return *this;
}

void Subscription::reset() {
  // Empties only the shared slot; the event drops the slot itself on its next add. A running
  // invoke holds its own copy of the function, so a listener may reset its own subscription. If
  // the event is already gone, the lock yields null.
  if (auto slot = slot_.lock()) slot->listener.reset();
  slot_.reset();
}

bool Subscription::active() const {
  auto slot = slot_.lock();
  return slot && slot->live();
}

namespace {
/// Reads a constant argument of the operation's kind; objects and components resolve once the tree
/// is built.
void readConstant(const Json& j, WiredListener& l, LoadContext& ctx) {
  LoadContext::Scope at(ctx, "arg");
  switch (l.op->arg) {
    case ArgKind::None: ctx.fail("operation '" + l.operation + "' takes no argument");
    case ArgKind::Int:
      // A value written as 3.0 is refused here, while the Float case below accepts both 3 and 3.0.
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
    case ArgKind::Object:
    case ArgKind::Component:
      // Only the JSON kind is checked; l.arg stays empty until the callback queued by
      // deferConstant fills it.
      if (!j.is_string()) failExpected(ctx, "an object path", j);
      break;
    case ArgKind::Record:
      ctx.fail("operation '" + l.operation + "' takes a " + argTypeName(l.op->argType()) +
               ", which only the event can pass");
  }
}

/// Defers a constant object or component argument to the built tree.
void deferConstant(const std::string& path, WiredListener& l, LoadContext& ctx) {
  LoadContext::Scope at(ctx, "arg");
  if (l.op->arg == ArgKind::Object) {
    ctx.deferObject(path, [&l](GameObject* o) -> std::string {
      l.arg = Ref<GameObject>(o);
      return "";
    });
    return;
  }
  // Captured by value because the target's own callback may later point l.op at a subclass's
  // operation.
  const OperationInfo* op = l.op;
  ctx.deferObject(path, [&l, op](GameObject* o) -> std::string {
    for (auto& c : o->components())
      if (op->takesComponent && op->takesComponent(c.get())) {
        // The first component the operation accepts wins, in the object's component order.
        l.arg = Ref<Component>(c.get());
        return "";
      }
    return "object '" + o->path() + "' has no " + argTypeName(op->argType());
  });
}
}  // namespace

void readWiredListeners(const Json& j, std::vector<WiredListener>& out, const ArgType& passed,
                        LoadContext& ctx) {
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
    // A constant replaces whatever the event passes, so the event's type matters only without one:
    // an Int operation with "arg": 3 can be wired to an event that passes a string.
    if (e.contains("arg")) {
      l.constant = e["arg"];
      readConstant(e["arg"], l, ctx);
      if (l.op->arg == ArgKind::Object || l.op->arg == ArgKind::Component)
        deferConstant(e["arg"].get<std::string>(), l, ctx);
    } else if (!l.op->takes(passed)) {
      ctx.fail("operation '" + l.component + "." + l.operation + "' takes an argument of kind " +
               argTypeName(l.op->argType()) + ", but the event passes " +
               (passed.kind == ArgKind::None ? std::string("none (give a constant \"arg\")")
                                             : argTypeName(passed)));
    }
    const ArgType takes = l.op->argType();
    ctx.deferObject(l.target, [&l, type, takes](GameObject* o) -> std::string {
      for (auto& c : o->components())
        if (c->typeInfo() && c->typeInfo()->isA(*type)) {
          // A subclass may have replaced the operation; it must still take the same argument.
          const OperationInfo* own = c->typeInfo()->findOperation(l.operation);
          if (!own || own->argType() != takes)
            return "component '" + c->typeName() + "' replaces operation '" + l.operation +
                   "' with one of another argument";
          l.resolved = Ref<Component>(c.get());
          l.op = own;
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
    // Writes the constant as it was read, not the converted value, so an object argument goes out
    // as its path again.
    if (l.constant) e["arg"] = *l.constant;
    out.push_back(std::move(e));
  }
  return out;
}

void callWired(const WiredListener& l, const OpArg& passed) {
  Component* target = l.resolved.get();
  if (!target || !l.op) return;
  // With a constant of 3 and an event passing 7, the operation gets 3; without the constant it
  // gets 7, or an empty argument if it takes none.
  OpArg arg = l.constant ? l.arg : (l.op->arg == ArgKind::None ? OpArg{} : passed);
  // The wired list is public, so a listener put there by code has not been through the checks made
  // while loading.
  if (!l.op->accepts(arg)) {
    logError("Event listener " + l.component + "." + l.operation + " on '" + l.target +
             "' needs an argument of kind " + argTypeName(l.op->argType()));
    return;
  }
  l.op->call(*target, arg);
}

}  // namespace dw
