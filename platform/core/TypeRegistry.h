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
//
// A subclass names its base first and inherits the base's fields and operations; lookups by the
// base's name (getComponent("Door"), wired listeners, overrides, templates) find the subclass too:
//
//   class GateDoor : public Door {
//     static void reflect(dw::TypeBuilder& t) { t.base<Door>().field("leaves", &GateDoor::leaves); }
//   };
//
// Operations take nothing or one int, float, bool, string, object (GameObject* or Ref<GameObject>),
// component (T*, T& or Ref<T>) or plain record (by value or const&).

#include <cassert>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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

/// A plain record passed to an operation, borrowed for the length of the call.
struct RecordArg {
  std::type_index type = std::type_index(typeid(void));
  const void* record = nullptr;
};

/// The constant or passed argument of an operation called by name.
using OpArg =
    std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>, Ref<Component>, RecordArg>;
enum class ArgKind { None, Int, Float, Bool, String, Object, Component, Record };
const char* argKindName(ArgKind kind);
/// Converts between the numeric kinds; returns false when the value cannot serve as `kind`.
bool coerceArg(OpArg& arg, ArgKind kind);

/// What an operation takes or an event passes: the kind, and for components and records their type.
struct ArgType {
  ArgKind kind = ArgKind::None;
  std::type_index type = std::type_index(typeid(void));
  bool operator==(const ArgType&) const = default;
};
/// "int", "component UpgradeSystem", "record InventoryEventResult".
std::string argTypeName(const ArgType& arg);
/// The registered name of a component type, else its C++ name without namespaces.
std::string typeDisplayName(std::type_index type);

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  /// The component or record type taken, for those kinds.
  std::type_index argClass = std::type_index(typeid(void));
  std::function<void(Component&, const OpArg&)> call;
  /// For component arguments: whether a passed component (or null) can be taken.
  std::function<bool(const Component*)> takesComponent;

  ArgType argType() const { return {arg, argClass}; }
  /// Converts `value` for this operation (numbers between kinds) and checks it; false when it cannot
  /// be the argument.
  bool accepts(OpArg& value) const;
  /// Whether every value an event passing `passed` raises can be this operation's argument.
  bool takes(const ArgType& passed) const;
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
  /// The bases named with `TypeBuilder::base`, nearest first; their fields and operations are in
  /// `fields` and `operations`.
  std::vector<std::type_index> bases;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::function<std::unique_ptr<Component>()> create;  // null for plain records and abstract bases
  unsigned callbacks = 0;
  int executionOrder = 0;

  const FieldInfo* findField(const std::string& n) const;
  const OperationInfo* findOperation(const std::string& n) const;
  /// This type, or a subclass of the registered type `other`.
  bool isA(const TypeInfo& other) const;
  bool isA(std::type_index other) const;
  /// This type's name or the registered name of one of its bases.
  bool isA(std::string_view name) const;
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
  /// Names the component type's base (first, before its own fields): the base's fields and
  /// operations become this type's, and lookups by the base's name find this type.
  template <class B>
  TypeBuilder& base();
  /// Components with a lower order run their callbacks before others in each phase.
  TypeBuilder& executionOrder(int order) {
    info_.executionOrder = order;
    return *this;
  }

private:
  void addField(FieldInfo field);
  void addOperation(OperationInfo op);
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

  /// Registers `T` under `name`. A name or C++ type registered already is refused, keeping the
  /// first record, and the refusal (naming both types) is logged and kept in `error`.
  template <class T>
  static bool add(const char* name, std::string* error = nullptr) {
    static_assert(std::is_base_of_v<Component, T>);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = std::type_index(typeid(T));
    // Abstract bases and bases with a protected constructor are never added to objects.
    if constexpr (std::is_default_constructible_v<T>)
      info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info->callbacks = Component::detectCallbacks<T>();
    TypeBuilder b(*info);
    T::reflect(b);
    return instance().insert(std::move(info), error);
  }

private:
  bool insert(std::unique_ptr<TypeInfo> info, std::string* error);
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
  [[maybe_unused]] static const bool DW_CONCAT(dwRegistered_, __COUNTER__) = ::dw::TypeRegistry::add<Type>(#Type)
#define DW_REGISTER_COMPONENT_AS(Type, Name) \
  [[maybe_unused]] static const bool DW_CONCAT(dwRegistered_, __COUNTER__) = ::dw::TypeRegistry::add<Type>(Name)

/// The value of a registered field by name, as scene data writes it; empty when the type has no such field.
std::optional<Json> readField(const Component& target, const std::string& field);

/// Calls a registered operation by name; returns false (and says why in `error`) when it cannot.
bool callOperation(Component& target, const std::string& operation, OpArg arg, std::string* error = nullptr);

// --- template definitions ---

namespace registry_detail {
template <class T>
struct RefTarget {
  using type = void;
};
template <class T>
struct RefTarget<Ref<T>> {
  using type = T;
};
/// The component type an argument of type A names (T*, T&, Ref<T>), or void.
template <class A>
using ComponentOf =
    std::conditional_t<std::is_pointer_v<std::decay_t<A>>,
                       std::remove_cv_t<std::remove_pointer_t<std::decay_t<A>>>,
                       std::conditional_t<std::is_same_v<typename RefTarget<std::decay_t<A>>::type, void>,
                                          std::decay_t<A>, typename RefTarget<std::decay_t<A>>::type>>;
template <class A>
constexpr bool isComponentArg = std::is_base_of_v<Component, ComponentOf<A>>;

template <class A>
constexpr ArgKind argKindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
  else if constexpr (std::is_same_v<D, GameObject*> || std::is_same_v<D, Ref<GameObject>>) return ArgKind::Object;
  else if constexpr (isComponentArg<A>) return ArgKind::Component;
  else if constexpr (std::is_class_v<D> && !std::is_lvalue_reference_v<A>) return ArgKind::Record;
  else if constexpr (std::is_class_v<D> && std::is_const_v<std::remove_reference_t<A>>)
    return ArgKind::Record;
  else
    static_assert(sizeof(D) == 0,
                  "operations take no argument or one int, float, bool, string, object, component or record"
                  " (records by value or const&)");
}
/// The C++ type behind a component or record argument.
template <class A>
std::type_index argClassOf() {
  if constexpr (argKindOf<A>() == ArgKind::Component) return std::type_index(typeid(ComponentOf<A>));
  else if constexpr (argKindOf<A>() == ArgKind::Record) return std::type_index(typeid(std::decay_t<A>));
  else return std::type_index(typeid(void));
}
/// The argument as the operation takes it; `accepts` has checked it.
template <class A>
decltype(auto) argValue(const OpArg& arg) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) return std::get<bool>(arg);
  else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return D(std::get<int>(arg));
  else if constexpr (std::is_floating_point_v<D>) return D(std::get<float>(arg));
  else if constexpr (std::is_same_v<D, std::string>) return std::get<std::string>(arg);
  else if constexpr (std::is_same_v<D, GameObject*>) return std::get<Ref<GameObject>>(arg).get();
  else if constexpr (std::is_same_v<D, Ref<GameObject>>) return std::get<Ref<GameObject>>(arg);
  else if constexpr (isComponentArg<A>) {
    using T = ComponentOf<A>;
    T* c = dynamic_cast<T*>(std::get<Ref<Component>>(arg).get());
    if constexpr (std::is_pointer_v<D>) return c;
    else if constexpr (std::is_same_v<D, Ref<T>>) return Ref<T>(c);
    else return static_cast<T&>(*c);
  } else {
    return static_cast<const D&>(*static_cast<const D*>(std::get<RecordArg>(arg).record));
  }
}
}  // namespace registry_detail

template <class B, class M>
TypeBuilder& TypeBuilder::field(const char* name, M B::*member) {
  addField(FieldInfo{
      name,
      [member](void* o, const Json& j, LoadContext& ctx) { Codec<M>::read(j, cast<B>(o)->*member, ctx); },
      [member](const void* o) { return Codec<M>::write(cast<B>(o)->*member); }});
  return *this;
}

template <class B>
TypeBuilder& TypeBuilder::op(const char* name, void (B::*fn)()) {
  addOperation(OperationInfo{name, ArgKind::None, std::type_index(typeid(void)),
                             [fn](Component& c, const OpArg&) { (static_cast<B&>(c).*fn)(); }, nullptr});
  return *this;
}

template <class B, class A>
TypeBuilder& TypeBuilder::op(const char* name, void (B::*fn)(A)) {
  OperationInfo info{
      name, registry_detail::argKindOf<A>(), registry_detail::argClassOf<A>(),
      [fn](Component& c, const OpArg& a) { (static_cast<B&>(c).*fn)(registry_detail::argValue<A>(a)); },
      nullptr};
  if constexpr (registry_detail::isComponentArg<A>) {
    using T = registry_detail::ComponentOf<A>;
    info.takesComponent = [](const Component* c) {
      if (!c) return !std::is_reference_v<A>;  // a reference needs a component
      return dynamic_cast<const T*>(c) != nullptr;
    };
  }
  addOperation(std::move(info));
  return *this;
}

template <class B>
TypeBuilder& TypeBuilder::base() {
  static_assert(std::is_base_of_v<Component, B>, "a base is a component type");
  assert(info_.fields.empty() && info_.operations.empty() && "name the base before the type's own members");
  info_.bases.push_back(std::type_index(typeid(B)));
  B::reflect(*this);
  return *this;
}

}  // namespace dw

// Field codecs complete the templates above; included last so either header can come first.
#include "platform/core/Codec.h"
