/*
 * Turns live objects into JSON, one flat entry per object. dumpScene has the engine visit its
 * objects and passes each to dumpObject, which writes the object's own state and then its
 * components, with their fields merged beside the type name and enabled flag. Children are not
 * nested: the hierarchy shows only in each entry's path.
 */
#include "platform/assets/SceneDump.h"

#include "platform/core/Codec.h"
#include "platform/core/Engine.h"

namespace dw {

Json dumpObject(const GameObject& o) {
  Json components = Json::array();
  for (auto& c : o.components()) {
    Json entry{{"component", c->typeName()}, {"enabled", c->enabled()}};
    // A component without type information is still listed, with just its name and enabled flag.
    if (const TypeInfo* type = c->typeInfo()) {
      const Json fields = writeFields(*type, static_cast<const void*>(c.get()));  // items() does not extend its life
      for (auto& [key, value] : fields.items()) entry[key] = value;
    }
    components.push_back(std::move(entry));
  }
  const Transform& t = o.transform();
  return Json{{"path", o.path()},
              {"tag", o.tag()},
              {"layer", o.layer()},
              {"activeSelf", o.activeSelf()},
              {"activeInHierarchy", o.activeInHierarchy()},
              {"position", Codec<glm::vec3>::write(t.position())},
              {"rotation", Codec<glm::vec3>::write(t.eulerAngles())},
              {"scale", Codec<glm::vec3>::write(t.localScale())},
              {"components", std::move(components)}};
}

Json dumpScene(const Engine& engine) {
  Json objects = Json::array();
  engine.forEachObject([&](GameObject& o) { objects.push_back(dumpObject(o)); });
  return Json{{"objects", std::move(objects)}};
}

}  // namespace dw
