// Input scripts from any bytes: each line is read and checked, or the script fails with a LoadError
// naming the line.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/InputScript.h"
#include "platform/core/LoadContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    dw::InputScript::parse(text, "fuzz.jsonl");
  } catch (const dw::LoadError&) {
  }
  return 0;
}
