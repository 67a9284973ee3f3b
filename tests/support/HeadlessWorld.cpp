/*
 * Connects a headless engine to an in-memory store and loads scenes from JSON text.
 */
#include "support/HeadlessWorld.h"

#include "platform/assets/SceneLoader.h"

namespace dw {

HeadlessWorld::HeadlessWorld(uint64_t seed) : store_(makeMemoryStore()), engine_(std::make_unique<Engine>(seed)) {
  Log::setStderr(false);
  engine_->setStore(store_.get());
}

// The engine goes first because it was handed a plain pointer to the store.
HeadlessWorld::~HeadlessWorld() { engine_.reset(); }

bool HeadlessWorld::loadScene(const std::string& json, const std::string& name) {
  return SceneLoader::loadText(*engine_, json, name) != nullptr;
}

}  // namespace dw
