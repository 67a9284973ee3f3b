// Scene and template data from any bytes: the loader either builds the scene or reports a LoadError;
// nothing else may escape, crash or leave objects of a failed scene behind.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/LoadContext.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dw::Log::setStderr(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::unique_ptr<dw::Store> store = dw::makeMemoryStore();
  dw::Engine engine(1);
  engine.setStore(store.get());
  try {
    dw::SceneLoader::loadTextOrThrow(engine, text, "fuzz.json");
  } catch (const dw::LoadError&) {
    // A clear error is the expected answer to most inputs.
  }
  return 0;
}
