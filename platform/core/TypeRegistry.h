#pragma once
// The type registry: every component type registers its name, its fields (for scene data and
// state dumps) and the operations that data may call by name (scene-wired events, animation
// events, delayed calls, scenario scripts).
//
//   class Door : public dw::Component {
//   public:
//     float speed = 1;
//     void Open();
//     void SetSpeed(float s);
//     static void reflect(dw::TypeBuilder& t) {
//       t.field("speed", &Door::speed).op("Open", &Door::Open).op("SetSpeed", &Door::SetSpeed);
//     }
//   };
//   DW_REGISTER_COMPONENT(Door);   // in Door.cpp

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace dw {

class Component;
class GameObject;
class LoadContext;
using Json = nlohmann::ordered_json;

/// The constant or passed argument of an operation called by name.
using OpArg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>>;
enum class ArgKind { None, Int, Float, Bool, String, Object };
const char* argKindName(ArgKind kind);
/// Converts between the numeric kinds; returns false when the value cannot serve as `kind`.
bool coerceArg(OpArg& arg, ArgKind kind);

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct FieldInfo {
  std::string name;
  /// `object` is the Component* for components and the record itself for plain records.
  std::function<void(void* object, const Json&, LoadContext&)> read;
  std::function<Json(const void* object)> write;
};

struct TypeInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::function<std::unique_ptr<Component>()> create;  // null for plain records
  unsigned callbacks = 0;
  int executionOrder = 0;

  const FieldInfo* findField(const std::string& n) const;
  const OperationInfo* findOperation(const std::string& n) const;
};

template <class T>
struct Codec;

/// Collects fields and operations inside a type's `reflect`.
class TypeBuilder {
public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class B, class M>
  TypeBuilder& field(const char* name, M B::*member);
  template <class B>
  TypeBuilder& op(const char* name, void (B::*fn)());
  template <class B, class A>
  TypeBuilder& op(const char* name, void (B::*fn)(A));
  /// Components with a lower order run their callbacks before others in each phase.
  TypeBuilder& executionOrder(int order) {
    info_.executionOrder = order;
    return *this;
  }

private:
  template <class B>
  static B* cast(void* p) {
    if constexpr (std::is_base_of_v<Component, B>)
      return static_cast<B*>(static_cast<Component*>(p));
    else
      return static_cast<B*>(p);
  }
  template <class B>
  static const B* cast(const void* p) {
    return cast<B>(const_cast<void*>(p));
  }
  TypeInfo& info_;
};

class TypeRegistry {
public:
  static TypeRegistry& instance();
  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* find(std::type_index type) const;
  /// Registered component type names, sorted.
  std::vector<std::string> names() const;

  template <class T>
  static bool add(const char* name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = std::type_index(typeid(T));
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info->callbacks = Component::detectCallbacks<T>();
    TypeBuilder b(*info);
    T::reflect(b);
    instance().insert(std::move(info));
    return true;
  }

private:
  TypeInfo& insert(std::unique_ptr<TypeInfo> info);
  std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

/// The fields of a plain record type (a struct with `static void reflect(TypeBuilder&)`).
template <class T>
const TypeInfo& recordInfo() {
  static const TypeInfo info = [] {
    TypeInfo i;
    i.type = std::type_index(typeid(T));
    TypeBuilder b(i);
    T::reflect(b);
    return i;
  }();
  return info;
}

#define DW_CONCAT_INNER(a, b) a##b
#define DW_CONCAT(a, b) DW_CONCAT_INNER(a, b)
/// Registers a component type under its class name; use once, in the type's .cpp file.
#define DW_REGISTER_COMPONENT(Type) \
  [[maybe_unused]] static const bool DW_CONCAT(dwRegistered_, __LINE__) = ::dw::TypeRegistry::add<Type>(#Type)
#define DW_REGISTER_COMPONENT_AS(Type, Name) \
  [[maybe_unused]] static const bool DW_CONCAT(dwRegistered_, __LINE__) = ::dw::TypeRegistry::add<Type>(Name)

/// The value of a registered field by name, as scene data writes it; empty when the type has no such field.
std::optional<Json> readField(const Component& target, const std::string& field);

/// Calls a registered operation by name; returns false (and says why in `error`) when it cannot.
bool callOperation(Component& target, const std::string& operation, OpArg arg, std::string* error = nullptr);

// --- template definitions ---

namespace registry_detail {
template <class A>
constexpr ArgKind argKindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
  else if constexpr (std::is_same_v<D, GameObject*> || std::is_same_v<D, Ref<GameObject>>) return ArgKind::Object;
  else static_assert(sizeof(D) == 0, "operations take no argument or one int, float, bool, string or object");
}
template <class A>
std::decay_t<A> argValue(const OpArg& arg) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) return std::get<bool>(arg);
  else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return D(std::get<int>(arg));
  else if constexpr (std::is_floating_point_v<D>) return D(std::get<float>(arg));
  else if constexpr (std::is_same_v<D, std::string>) return std::get<std::string>(arg);
  else if constexpr (std::is_same_v<D, GameObject*>) return std::get<Ref<GameObject>>(arg).get();
  else return std::get<Ref<GameObject>>(arg);
}
}  // namespace registry_detail

template <class B, class M>
TypeBuilder& TypeBuilder::field(const char* name, M B::*member) {
  info_.fields.push_back(FieldInfo{
      name,
      [member](void* o, const Json& j, LoadContext& ctx) { Codec<M>::read(j, cast<B>(o)->*member, ctx); },
      [member](const void* o) { return Codec<M>::write(cast<B>(o)->*member); }});
  return *this;
}

template <class B>
TypeBuilder& TypeBuilder::op(const char* name, void (B::*fn)()) {
  info_.operations.push_back(
      OperationInfo{name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<B&>(c).*fn)(); }});
  return *this;
}

template <class B, class A>
TypeBuilder& TypeBuilder::op(const char* name, void (B::*fn)(A)) {
  info_.operations.push_back(OperationInfo{name, registry_detail::argKindOf<A>(), [fn](Component& c, const OpArg& a) {
                                             (static_cast<B&>(c).*fn)(registry_detail::argValue<A>(a));
                                           }});
  return *this;
}

}  // namespace dw

// Field codecs complete the templates above; included last so either header can come first.
#include "platform/core/Codec.h"
