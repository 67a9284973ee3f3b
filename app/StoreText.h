#pragma once
// How the command line spells store values: the type name and the value as text.

#include <string>

#include "platform/store/Store.h"

namespace dw {

/// "int", "float" or "string".
const char* storeTypeName(const StoreValue& value);
/// Ints in decimal, floats in their shortest round-trip form ("0.1", "nan", "inf"), strings as they are.
std::string storeValueText(const StoreValue& value);

}  // namespace dw
