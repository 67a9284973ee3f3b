/*
 * Renders whichever value a parameter holds as text.
 */
#include "sdk/analytics/KilnParam.h"

#include <charconv>

namespace kiln {

std::string KilnParam::text() const {
  if (longVal) return std::to_string(*longVal);
  if (doubleVal) {
    char buffer[32];
    // Independent of the locale: 0.5 gives "0.5" everywhere, and 32 characters fit any double.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *doubleVal);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
  }
  return stringVal.value_or("");
}

}  // namespace kiln
