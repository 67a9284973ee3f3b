// Formulas from any text: they parse or say why, and a parsed one evaluates with its variables set.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/expr/Formula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  dw::FormulaError error;
  std::optional<dw::Formula> formula = dw::Formula::parse(text, &error);
  if (!formula) return 0;
  double value = -2.5;
  for (const std::string& name : formula->variables()) formula->set(name, value *= -3);
  formula->evaluate();
  return 0;
}
