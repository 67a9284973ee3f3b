/*
 * Branches on which alternative the value's variant holds to give its type name and text.
 */
#include "app/StoreText.h"

#include <charconv>

namespace dw {

const char* storeTypeName(const StoreValue& value) {
  switch (value.index()) {
    case 0: return "int";
    case 1: return "float";
    default: return "string";
  }
}

std::string storeValueText(const StoreValue& value) {
  if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&value)) {
    char text[32];
    // Nothing is null-terminated; the end pointer sets the length. A shortest float needs at most
    // 15 characters, so 32 suffice.
    return std::string(text, std::to_chars(text, text + sizeof text, *f).ptr);
  }
  return std::get<std::string>(value);
}

}  // namespace dw
