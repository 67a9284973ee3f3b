/*
 * Keeps the record of each component type, found by name or by C++ type, and serves the reads and
 * calls that data makes by name. A type's reflect fills a TypeInfo through TypeBuilder, and insert
 * then accepts or refuses the finished record. callOperation finds the operation, has accepts
 * convert and check the argument, and only then runs the stored callable, which relies on that
 * check. takes answers for an argument type alone, before there is a value.
 */
#include "platform/core/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/log/Log.h"

namespace dw {

namespace {
/// The C++ name of a type as written in the source.
std::string cppName(std::type_index type) {
  // The demangler returns a malloc'ed buffer, hence std::free, which also accepts the null left by
  // a failure. The mangled name serves as the fallback.
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return out;
}
}  // namespace

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
    case ArgKind::Component: return "component";
    case ArgKind::Record: return "record";
  }
  return "none";
}

// Only numbers convert; other kinds must be held already. A refused argument is left as it was.
bool coerceArg(OpArg& arg, ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return std::holds_alternative<std::monostate>(arg);
    case ArgKind::Int:
      // Range first: converting a float beyond int is undefined.
      if (auto* f = std::get_if<float>(&arg); f && *f >= -2147483648.0f && *f < 2147483648.0f && *f == std::trunc(*f))
        arg = int(*f);
      // By now 3.0 has become 3, while 3.5, NaN and out-of-range values are still floats and are
      // refused.
      return std::holds_alternative<int>(arg);
    case ArgKind::Float:
      // Floats hold whole numbers exactly up to 16777216; larger ints may be rounded here.
      if (auto* i = std::get_if<int>(&arg)) arg = float(*i);
      return std::holds_alternative<float>(arg);
    case ArgKind::Bool: return std::holds_alternative<bool>(arg);
    case ArgKind::String: return std::holds_alternative<std::string>(arg);
    case ArgKind::Object: return std::holds_alternative<Ref<GameObject>>(arg);
    case ArgKind::Component: return std::holds_alternative<Ref<Component>>(arg);
    case ArgKind::Record: return std::holds_alternative<RecordArg>(arg);
  }
  return false;
}

std::string typeDisplayName(std::type_index type) {
  if (const TypeInfo* info = TypeRegistry::instance().find(type)) return info->name;
  std::string name = cppName(type);
  // Drop the namespaces of the outermost name ("dw::InventoryEventResult" -> "InventoryEventResult").
  size_t depth = 0, cut = 0;
  // Only a "::" outside brackets moves the cut, so "dw::Box<dw::Item>" becomes "Box<dw::Item>" and
  // "(anonymous namespace)::" is dropped whole.
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<' || name[i] == '(') ++depth;
    else if (name[i] == '>' || name[i] == ')') --depth;
    else if (depth == 0 && name.compare(i, 2, "::") == 0) cut = i + 2;
  }
  return name.substr(cut);
}

std::string argTypeName(const ArgType& arg) {
  if (arg.kind != ArgKind::Component && arg.kind != ArgKind::Record) return argKindName(arg.kind);
  return std::string(argKindName(arg.kind)) + " " + typeDisplayName(arg.type);
}

bool OperationInfo::accepts(OpArg& value) const {
  if (!coerceArg(value, arg)) return false;
  // An empty handle arrives as null, which takesComponent refuses when the operation's parameter
  // is a C++ reference.
  if (arg == ArgKind::Component)
    return !takesComponent || takesComponent(std::get<Ref<Component>>(value).get());
  // argValue casts the untyped pointer straight to the parameter's type, so the type must match
  // exactly and the pointer must not be null.
  if (arg == ArgKind::Record)
    return std::get<RecordArg>(value).type == argClass && std::get<RecordArg>(value).record;
  return true;
}

bool OperationInfo::takes(const ArgType& passed) const {
  switch (arg) {
    case ArgKind::None: return true;  // the passed value is dropped
    // Each int has a float form, but an event passing floats cannot be wired to an int operation:
    // 2.0 would convert and 2.5 would not.
    case ArgKind::Float: return passed.kind == ArgKind::Float || passed.kind == ArgKind::Int;
    case ArgKind::Component: {
      if (passed.kind != ArgKind::Component) return false;
      // These two cases need no registry entry for the passed type; any other base is known only
      // from its record.
      if (passed.type == argClass || argClass == std::type_index(typeid(Component))) return true;
      const TypeInfo* from = TypeRegistry::instance().find(passed.type);
      return from && from->isA(argClass);
    }
    case ArgKind::Record: return passed.kind == ArgKind::Record && passed.type == argClass;
    default: return passed.kind == arg;
  }
}

const FieldInfo* TypeInfo::findField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::findOperation(const std::string& n) const {
  for (auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

// One flat search covers indirect bases too: TypeBuilder::base runs the base's reflect on the same
// record, which adds the bases that one names.
bool TypeInfo::isA(std::type_index other) const {
  return type == other || std::find(bases.begin(), bases.end(), other) != bases.end();
}

bool TypeInfo::isA(const TypeInfo& other) const { return isA(other.type); }

bool TypeInfo::isA(std::string_view n) const {
  if (name == n) return true;
  // Base names are looked up at call time, so the order in which types register does not matter. A
  // base that is not registered matches no name.
  const TypeRegistry& registry = TypeRegistry::instance();
  return std::any_of(bases.begin(), bases.end(), [&](std::type_index b) {
    const TypeInfo* info = registry.find(b);
    return info && info->name == n;
  });
}

void TypeBuilder::addField(FieldInfo field) {
  // A subclass's field of a base's name replaces the base's.
  auto it =
      std::find_if(info_.fields.begin(), info_.fields.end(), [&](auto& f) { return f.name == field.name; });
  // Replacing in place keeps the field at the position the base gave it.
  if (it != info_.fields.end()) *it = std::move(field);
  else info_.fields.push_back(std::move(field));
}

// A name stands for one operation whatever its argument type, so a second op of that name replaces
// the first instead of overloading it.
void TypeBuilder::addOperation(OperationInfo op) {
  auto it = std::find_if(info_.operations.begin(), info_.operations.end(),
                         [&](auto& o) { return o.name == op.name; });
  if (it != info_.operations.end()) *it = std::move(op);
  else info_.operations.push_back(std::move(op));
}

TypeRegistry& TypeRegistry::instance() {
  // Built on first use, because DW_REGISTER_COMPONENT calls in from static initializers, whose
  // order across .cpp files is not fixed.
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [name, info] : byName_) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

// Both keys are checked before either map changes, so a refusal leaves the registry as it was and
// frees the new record.
bool TypeRegistry::insert(std::unique_ptr<TypeInfo> info, std::string* error) {
  std::string refusal;
  if (auto it = byName_.find(info->name); it != byName_.end())
    refusal = "component type name '" + info->name + "' is registered already for " +
              cppName(it->second->type) + "; refused for " + cppName(info->type);
  else if (auto t = byType_.find(info->type); t != byType_.end())
    refusal = cppName(info->type) + " is registered already as '" + t->second->name + "'; refused as '" +
              info->name + "'";
  if (!refusal.empty()) {
    logError("Type registry: " + refusal);
    if (error) *error = refusal;
    return false;
  }
  // byName_ owns the record and byType_ only points at it. The reference is taken first because
  // info is null after the move; the record itself stays at the same address.
  TypeInfo& ref = *info;
  byType_[ref.type] = &ref;
  byName_[ref.name] = std::move(info);
  return true;
}

// An empty result means no such field, which differs from a field written as JSON null.
std::optional<Json> readField(const Component& target, const std::string& field) {
  const TypeInfo* type = target.typeInfo();
  const FieldInfo* f = type ? type->findField(field) : nullptr;
  if (!f) return std::nullopt;
  // FieldInfo::write takes an untyped pointer and casts it back to Component before going down to
  // the class, so exactly a Component pointer must go in.
  return f->write(static_cast<const Component*>(&target));
}

// The argument is a copy, so conversion does not touch the caller's value. error is written only
// on failure.
bool callOperation(Component& target, const std::string& operation, OpArg arg, std::string* error) {
  const TypeInfo* type = target.typeInfo();
  const OperationInfo* op = type ? type->findOperation(operation) : nullptr;
  if (!op) {
    if (error) *error = "component '" + target.typeName() + "' has no operation '" + operation + "'";
    return false;
  }
  // This also converts: an int 2 for a float operation becomes 2.0 here, and without that
  // std::get<float> in argValue would throw.
  if (!op->accepts(arg)) {
    if (error)
      *error = "operation '" + target.typeName() + "." + operation + "' takes an argument of kind " +
               argTypeName(op->argType());
    return false;
  }
  op->call(target, arg);
  return true;
}

}  // namespace dw
