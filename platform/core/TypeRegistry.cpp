#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Component.h"

namespace dw {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
  }
  return "none";
}

bool coerceArg(OpArg& arg, ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return std::holds_alternative<std::monostate>(arg);
    case ArgKind::Int:
      // Range first: converting a float beyond int is undefined.
      if (auto* f = std::get_if<float>(&arg); f && *f >= -2147483648.0f && *f < 2147483648.0f && *f == std::trunc(*f))
        arg = int(*f);
      return std::holds_alternative<int>(arg);
    case ArgKind::Float:
      if (auto* i = std::get_if<int>(&arg)) arg = float(*i);
      return std::holds_alternative<float>(arg);
    case ArgKind::Bool: return std::holds_alternative<bool>(arg);
    case ArgKind::String: return std::holds_alternative<std::string>(arg);
    case ArgKind::Object: return std::holds_alternative<Ref<GameObject>>(arg);
  }
  return false;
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

TypeRegistry& TypeRegistry::instance() {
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

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
  TypeInfo& ref = *info;
  byType_[ref.type] = &ref;
  byName_[ref.name] = std::move(info);
  return ref;
}

std::optional<Json> readField(const Component& target, const std::string& field) {
  const TypeInfo* type = target.typeInfo();
  const FieldInfo* f = type ? type->findField(field) : nullptr;
  if (!f) return std::nullopt;
  return f->write(static_cast<const Component*>(&target));
}

bool callOperation(Component& target, const std::string& operation, OpArg arg, std::string* error) {
  const TypeInfo* type = target.typeInfo();
  const OperationInfo* op = type ? type->findOperation(operation) : nullptr;
  if (!op) {
    if (error) *error = "component '" + target.typeName() + "' has no operation '" + operation + "'";
    return false;
  }
  if (!coerceArg(arg, op->arg)) {
    if (error)
      *error = "operation '" + target.typeName() + "." + operation + "' takes an argument of kind " +
               argKindName(op->arg);
    return false;
  }
  op->call(target, arg);
  return true;
}

}  // namespace dw
