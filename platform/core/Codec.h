#pragma once
// How each kind of field reads from and writes to scene data JSON. A 3-vector is an object with
// number members x, y and z (an array of three numbers is accepted too); colours are {r, g, b, a} or
// "#rrggbb[aa]"; rotations are Euler degrees; references are object paths.

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/GameObject.h"
#include "platform/core/LoadContext.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Declares the names of an enum's values for scene data: DW_ENUM_NAMES(Kind, "Land", "Lake", "Sea").
#define DW_ENUM_NAMES(Enum, ...)                                                     \
  [[maybe_unused]] inline constexpr auto dwEnumNames(Enum) {                          \
    return std::array<const char*, std::initializer_list<const char*>{__VA_ARGS__}.size()>{__VA_ARGS__}; \
  }

const char* jsonTypeName(const Json& j);
[[noreturn]] void failExpected(const LoadContext& ctx, const char* expected, const Json& j);
void readFloats(const Json& j, float* out, const char* const* names, int count, LoadContext& ctx);
Json writeFloats(const float* in, const char* const* names, int count);
void readColor(const Json& j, Color& out, LoadContext& ctx);

template <class T>
concept Reflected = requires(TypeBuilder& b) { T::reflect(b); };
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T t) { dwEnumNames(t); };

/// The declared name of `value`, or `fallback` for a value past the declared names.
template <NamedEnum E>
constexpr const char* enumName(E value, const char* fallback) {
  const auto names = dwEnumNames(value);
  return size_t(value) < names.size() ? names[size_t(value)] : fallback;
}

/// Sets `out` to the value declared as `name`; false, with `out` untouched, when no value is.
template <NamedEnum E>
constexpr bool enumFromName(std::string_view name, E& out) {
  const auto names = dwEnumNames(E{});
  for (size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) {
      out = E(i);
      return true;
    }
  return false;
}

template <class T>
struct Codec {
  static_assert(sizeof(T) == 0, "no scene-data codec for this field type");
};

template <>
struct Codec<bool> {
  static void read(const Json& j, bool& v, LoadContext& ctx) {
    if (!j.is_boolean()) failExpected(ctx, "a bool", j);
    v = j.get<bool>();
  }
  static Json write(bool v) { return v; }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Codec<T> {
  static void read(const Json& j, T& v, LoadContext& ctx) {
    if (!j.is_number_integer()) failExpected(ctx, "an integer", j);
    v = j.get<T>();
  }
  static Json write(T v) { return v; }
};

template <class T>
  requires std::is_floating_point_v<T>
struct Codec<T> {
  static void read(const Json& j, T& v, LoadContext& ctx) {
    if (!j.is_number()) failExpected(ctx, "a number", j);
    v = j.get<T>();
  }
  static Json write(T v) { return v; }
};

template <>
struct Codec<std::string> {
  static void read(const Json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) failExpected(ctx, "a string", j);
    v = j.get<std::string>();
  }
  static Json write(const std::string& v) { return v; }
};

template <class E>
  requires std::is_enum_v<E>
struct Codec<E> {
  static void read(const Json& j, E& v, LoadContext& ctx) {
    if (j.is_number_integer()) {
      v = E(j.get<int>());
      return;
    }
    if constexpr (NamedEnum<E>) {
      if (j.is_string()) {
        if (enumFromName(j.get_ref<const std::string&>(), v)) return;
        ctx.fail("unknown value '" + j.get<std::string>() + "'");
      }
    }
    failExpected(ctx, "an enum name or integer", j);
  }
  static Json write(E v) {
    if constexpr (NamedEnum<E>) {
      if (const char* name = enumName(v, nullptr)) return name;
    }
    return int(v);
  }
};

template <int N>
struct VecNames;
template <>
struct VecNames<2> {
  static constexpr const char* names[] = {"x", "y"};
};
template <>
struct VecNames<3> {
  static constexpr const char* names[] = {"x", "y", "z"};
};
template <>
struct VecNames<4> {
  static constexpr const char* names[] = {"x", "y", "z", "w"};
};

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void read(const Json& j, V& v, LoadContext& ctx) { readFloats(j, &v[0], VecNames<N>::names, N, ctx); }
  static Json write(const V& v) { return writeFloats(&v[0], VecNames<N>::names, N); }
};

/// Rotations in scene data are Euler angles in degrees.
template <>
struct Codec<glm::quat> {
  static void read(const Json& j, glm::quat& q, LoadContext& ctx);
  static Json write(const glm::quat& q);
};

template <>
struct Codec<Color> {
  static void read(const Json& j, Color& c, LoadContext& ctx) { readColor(j, c, ctx); }
  static Json write(const Color& c) { return Json{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }
};

template <class T>
struct Codec<std::vector<T>> {
  static void read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) failExpected(ctx, "a list", j);
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::Scope at(ctx, "[" + std::to_string(i) + "]");
      Codec<T>::read(j[i], v[i], ctx);
    }
  }
  static Json write(const std::vector<T>& v) {
    Json out = Json::array();
    for (auto& e : v) out.push_back(Codec<T>::write(e));
    return out;
  }
};

/// Reads the members of a registered record or component; unknown members are errors.
/// `skipKey` names a member that is not a field (a component's "component" type name).
void readFields(const TypeInfo& info, void* object, const Json& j, LoadContext& ctx, const char* skipKey = nullptr);
Json writeFields(const TypeInfo& info, const void* object);

template <Reflected T>
  requires(!std::is_base_of_v<Component, T>)
struct Codec<T> {
  static void read(const Json& j, T& v, LoadContext& ctx) { readFields(recordInfo<T>(), &v, j, ctx); }
  static Json write(const T& v) { return writeFields(recordInfo<T>(), &v); }
};

/// Object references: an object path, "./relative/path" inside templates, or null.
template <>
struct Codec<Ref<GameObject>> {
  static void read(const Json& j, Ref<GameObject>& v, LoadContext& ctx);
  static Json write(const Ref<GameObject>& v);
};

/// Component references: the path of an object that has a component of the type.
template <class T>
  requires std::is_base_of_v<Component, T>
struct Codec<Ref<T>> {
  static void read(const Json& j, Ref<T>& v, LoadContext& ctx) {
    v.reset();
    if (j.is_null()) return;
    if (!j.is_string()) failExpected(ctx, "an object path", j);
    ctx.deferObject(j.get<std::string>(), [&v](GameObject* o) -> std::string {
      T* c = o->getComponent<T>();
      if (!c) return "object '" + o->path() + "' has no component of the referenced type";
      v = Ref<T>(c);
      return "";
    });
  }
  static Json write(const Ref<T>& v) { return v ? Json(v->gameObject().path()) : Json(nullptr); }
};

}  // namespace dw

namespace dw {

/// A value in its JSON text form (a plain record, a vector...), as the game stores some values.
template <class T>
std::string toJsonText(const T& value) {
  return Codec<T>::write(value).dump();
}

/// Reads a value from JSON text; on failure `out` is untouched and `error` says what was wrong.
template <class T>
bool fromJsonText(const std::string& text, T& out, std::string* error = nullptr) {
  try {
    LoadContext ctx("JSON value");
    T value = out;
    Codec<T>::read(Json::parse(text), value, ctx);
    out = std::move(value);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace dw
