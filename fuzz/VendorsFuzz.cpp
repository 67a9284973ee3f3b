// Vendor sandbox configurations from any bytes: malformed JSON is a LoadError with its place; every
// bad or unknown member is logged and the rest applies.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/JsonText.h"
#include "platform/core/LoadContext.h"
#include "platform/log/Log.h"
#include "platform/vendors/SandboxConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dw::Log::setStderr(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    dw::SandboxConfig::parse(dw::parseJsonText(text, "fuzz.json"), "fuzz.json");
  } catch (const dw::LoadError&) {
  }
  return 0;
}
