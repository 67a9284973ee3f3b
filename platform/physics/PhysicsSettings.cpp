/*
 * Turns a scene's physics block into gravity and ignored layer pairs, starting from the given base
 * values. Errors are caught at two depths, around each setting and around each layer pair, so one
 * bad entry is logged and dropped while its neighbours still apply.
 */
#include "platform/physics/PhysicsSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/log/Log.h"

namespace dw {

namespace {

// Accepts a name or a whole number and hands back an index the layer table can take; 12 passes, 32
// and -1 fail.
int readLayer(const Json& j, const Layers& layers, LoadContext& ctx) {
  if (j.is_string()) {
    const int layer = layers.nameToLayer(j.get<std::string>());
    if (layer < 0) ctx.fail("unknown layer '" + j.get<std::string>() + "'");
    return layer;
  }
  if (!j.is_number_integer()) failExpected(ctx, "a layer name or number", j);
  const int layer = j.get<int>();
  if (layer < 0 || layer >= Layers::kCount) ctx.fail("layer " + std::to_string(layer) + " is not 0-31");
  return layer;
}

}  // namespace

PhysicsSettings PhysicsSettings::read(const Json& block, const std::string& file, Engine& engine,
                                      const PhysicsSettings& base) {
  PhysicsSettings out = base;
  LoadContext ctx(file, &engine);
  LoadContext::Scope at(ctx, "physics");
  if (!block.is_object()) {
    logError(ctx.where() + ": wrong type: expected an object, got " + jsonTypeName(block));
    return out;
  }
  for (auto& [key, value] : block.items()) {
    LoadContext::Scope atKey(ctx, key);
    try {
      if (key == "gravity") {
        // Read into a copy, so a value that fails halfway leaves the earlier gravity whole, and
        // fields left out keep theirs.
        glm::vec3 g = out.gravity;
        Codec<glm::vec3>::read(value, g, ctx);
        out.gravity = g;
      } else if (key == "ignore") {
        if (!value.is_array()) failExpected(ctx, "a list of layer pairs", value);
        for (size_t i = 0; i < value.size(); ++i) {
          LoadContext::Scope atPair(ctx, "[" + std::to_string(i) + "]");
          try {
            const Json& pair = value[i];
            if (!pair.is_array() || pair.size() != 2) ctx.fail("expected a pair of layers, [\"A\", \"B\"]");
            int layers[2];
            for (size_t k = 0; k < 2; ++k) {
              LoadContext::Scope atLayer(ctx, "[" + std::to_string(k) + "]");
              layers[k] = readLayer(pair[k], engine.layers(), ctx);
            }
            // Reached only when both layers were read, so half a pair is never stored.
            out.ignore.emplace_back(layers[0], layers[1]);
          } catch (const LoadError& e) {
            logError(e.what());  // this pair is left out; the others still apply
          }
        }
      } else {
        ctx.fail("unknown physics setting (expected gravity, ignore)");
      }
    } catch (const LoadError& e) {
      logError(e.what());
    }
  }
  return out;
}

}  // namespace dw
