// Values the game and the SDK read back from a save, from any bytes: the first login, the last config
// fetch, the session count and play time, and a stored position. One value per line, in that order.
// Reading them must never overflow or carry a NaN on; each bad one falls back with a warning.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/SceneLoader.h"
#include "platform/core/Codec.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "sdk/core/KilnDate.h"

namespace {

constexpr const char* kScene = R"({"objects": [{"name": "KilnCore", "components": [{"component": "KilnCore",
    "_initializerFolder": "FuzzHasNoModules"}]}]})";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  out.resize(5);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dw::Log::setStderr(false);
  const auto values = lines(std::string(reinterpret_cast<const char*>(data), size));
  const std::unique_ptr<dw::Store> store = dw::makeMemoryStore();
  store->setString("kiln-first-login", values[0]);
  store->setString("kiln-last-config-fetch", values[1]);
  store->setInt("kiln-sdk-session-count", int(std::strtol(values[2].c_str(), nullptr, 10)));
  store->setFloat("kiln-sdk-session-time", std::strtof(values[3].c_str(), nullptr));
  store->setString("PlayerPosition", values[4]);

  for (const std::string& text : {values[0], values[1]})
    if (const auto encoded = kiln::parseInt64(text)) kiln::decodeDate(*encoded);
  glm::vec3 position(0);
  dw::fromJsonText(values[4], position);

  dw::Engine engine(1);
  engine.setStore(store.get());
  dw::SceneLoader::loadText(engine, kScene, "fuzz-core.json");
  for (int frame = 0; frame < 3; ++frame) engine.frame(1.0 / 55.0);
  engine.notifyPause(true);
  engine.notifyPause(false);
  engine.notifyQuit();
  // A read-back play time must stay a number for every later report.
  if (!std::isfinite(store->getFloat("kiln-sdk-session-time"))) __builtin_trap();
  if (store->getInt("kiln-sdk-session-count") < 1) __builtin_trap();
  return 0;
}
