/*
 * Settles object references in a second pass, since a path may name an object built later in the
 * load. deferObject only queues a fixup; resolveDeferred looks up and assigns in queue order and
 * stops at the first failure.
 */
#include "platform/core/LoadContext.h"

#include "platform/core/Engine.h"

namespace dw {

std::string LoadContext::where() const {
  std::string w = file_;
  for (auto& step : where_) w += ": " + step;
  return w;
}

void LoadContext::fail(const std::string& what) const { throw LoadError(where() + ": " + what); }

void LoadContext::deferObject(const std::string& path, std::function<std::string(GameObject*)> assign) {
  // The location is captured now, because the scopes describing it may have ended when the fixup
  // runs.
  fixups_.push_back({path, where(), instanceRoot_, std::move(assign)});
}

GameObject* LoadContext::lookup(const Fixup& f) const {
  const std::string& p = f.path;
  if (p == "." || p.rfind("./", 0) == 0) {
    if (!f.base) return nullptr;
    return p == "." ? f.base : f.base->findChild(p.substr(2));
  }
  if (!engine_) return nullptr;
  // Newest scene first: a scene's own objects win over same-named ones elsewhere.
  auto& scenes = engine_->scenes();
  for (auto it = scenes.rbegin(); it != scenes.rend(); ++it)
    if (GameObject* o = (*it)->findPath(p)) return o;
  return engine_->persistentScene().findPath(p);
}

void LoadContext::resolveDeferred() {
  // With the list taken out first, an assign that defers another object cannot disturb this loop;
  // the new fixup waits for the next call.
  auto fixups = std::move(fixups_);
  fixups_.clear();
  for (auto& f : fixups) {
    GameObject* target = lookup(f);
    if (!target) throw LoadError(f.where + ": dangling reference to object '" + f.path + "'");
    if (std::string error = f.assign(target); !error.empty()) throw LoadError(f.where + ": " + error);
  }
}

}  // namespace dw
