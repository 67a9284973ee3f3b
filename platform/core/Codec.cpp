#include "platform/core/Codec.h"

#include <cstdio>

namespace dw {

const char* jsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

void failExpected(const LoadContext& ctx, const char* expected, const Json& j) {
  ctx.fail(std::string("wrong type: expected ") + expected + ", got " + jsonTypeName(j));
}

// An array must have exactly `count` numbers, but an object may leave members out, and those keep
// what `out` already held: {"y": 5} read over (1, 2, 3) gives (1, 5, 3). A failure part way leaves
// the earlier members written.
void readFloats(const Json& j, float* out, const char* const* names, int count, LoadContext& ctx) {
  if (j.is_array()) {
    if (int(j.size()) != count) ctx.fail("expected " + std::to_string(count) + " numbers");
    for (int i = 0; i < count; ++i) {
      if (!j[size_t(i)].is_number()) failExpected(ctx, "a number", j[size_t(i)]);
      out[i] = j[size_t(i)].get<float>();
    }
    return;
  }
  if (!j.is_object()) failExpected(ctx, "a vector object", j);
  for (auto& [key, value] : j.items()) {
    int index = -1;
    for (int i = 0; i < count; ++i)
      if (key == names[i]) index = i;
    // This must come before the write below, which would otherwise index `out` with -1.
    if (index < 0) ctx.fail("unknown vector member '" + key + "'");
    if (!value.is_number()) failExpected(ctx, "a number", value);
    out[index] = value.get<float>();
  }
}

Json writeFloats(const float* in, const char* const* names, int count) {
  Json out = Json::object();
  for (int i = 0; i < count; ++i) out[names[i]] = in[i];
  return out;
}

namespace {
/// The value of a hex digit, or -1.
int hexDigit(char d) {
  if (d >= '0' && d <= '9') return d - '0';
  if (d >= 'a' && d <= 'f') return d - 'a' + 10;
  if (d >= 'A' && d <= 'F') return d - 'A' + 10;
  return -1;
}
}  // namespace

void readColor(const Json& j, Color& c, LoadContext& ctx) {
  if (const auto* text = j.get_ptr<const std::string*>()) {
    // Exactly two hex digits a channel; scenes hold thousands of these, so no scanf.
    const std::string& s = *text;
    unsigned channels[4] = {0, 0, 0, 255};
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (size_t i = 0; ok && 1 + 2 * i < s.size(); ++i) {
      const int high = hexDigit(s[1 + 2 * i]), low = hexDigit(s[2 + 2 * i]);
      ok = high >= 0 && low >= 0;
      channels[i] = unsigned(high * 16 + low);
    }
    if (!ok) ctx.fail("malformed colour '" + s + "' (expected #rrggbb or #rrggbbaa)");
    c = {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
    return;
  }
  static const char* names[] = {"r", "g", "b", "a"};
  float v[4] = {c.r, c.g, c.b, c.a};
  if (j.is_array() && j.size() == 3) {
    readFloats(j, v, names, 3, ctx);
  } else {
    readFloats(j, v, names, 4, ctx);
  }
  c = {v[0], v[1], v[2], v[3]};
}

void Codec<glm::quat>::read(const Json& j, glm::quat& q, LoadContext& ctx) {
  // Omitted axes become zero instead of keeping the present rotation: {"y": 90} reads as (0, 90,
  // 0).
  glm::vec3 euler(0.0f);
  Codec<glm::vec3>::read(j, euler, ctx);
  q = eulerToQuat(euler);
}

Json Codec<glm::quat>::write(const glm::quat& q) { return Codec<glm::vec3>::write(quatToEuler(q)); }

void readFields(const TypeInfo& info, void* object, const Json& j, LoadContext& ctx, const char* skipKey) {
  if (!j.is_object()) failExpected(ctx, "an object", j);
  for (auto& [key, value] : j.items()) {
    if (skipKey && key == skipKey) continue;
    const FieldInfo* field = info.findField(key);
    // Opened before the unknown-field check so that this failure is also reported inside the
    // field's scope.
    LoadContext::Scope at(ctx, "field " + key);
    if (!field) ctx.fail("unknown field");
    field->read(object, value, ctx);
  }
}

Json writeFields(const TypeInfo& info, const void* object) {
  Json out = Json::object();
  for (auto& field : info.fields) out[field.name] = field.write(object);
  return out;
}

void Codec<Ref<GameObject>>::read(const Json& j, Ref<GameObject>& v, LoadContext& ctx) {
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) failExpected(ctx, "an object path", j);
  // The callback keeps a reference to `v`, so the field must stay at the same address until the
  // context has run it.
  ctx.deferObject(j.get<std::string>(), [&v](GameObject* o) -> std::string {
    v = Ref<GameObject>(o);
    return "";
  });
}

Json Codec<Ref<GameObject>>::write(const Ref<GameObject>& v) { return v ? Json(v->path()) : Json(nullptr); }

}  // namespace dw
