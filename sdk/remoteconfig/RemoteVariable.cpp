/*
 * Builds a typed variable from its text and throws std::invalid_argument when the text does not
 * fit the declared type, so a constructed variable holds a usable value.
 */
#include "sdk/remoteconfig/RemoteVariable.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace kiln {

namespace {
template <class T>
T parseNumber(const std::string& text) {
  T v{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // The whole text must be consumed: "12px" stops early and is refused, as are an empty text and
  // 3000000000 for an int32_t.
  if (text.empty() || ec != std::errc() || ptr != end) throw std::invalid_argument("'" + text + "' does not parse");
  return v;
}
}  // namespace

RemoteVariable::RemoteVariable(std::string key, std::string value, bool updateOnRefresh, RemoteVariableType type)
    : Key(std::move(key)), StringValue(std::move(value)), UpdateOnRefresh(updateOnRefresh), Type(type) {
  // Parsing reads StringValue because `value` has been moved from.
  switch (type) {
    case RemoteVariableType::Int: IntegerValue = parseNumber<int32_t>(StringValue); break;
    case RemoteVariableType::Float: FloatValue = parseNumber<float>(StringValue); break;
    case RemoteVariableType::Bool: {
      std::string lower = StringValue;
      for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (lower != "true" && lower != "false") throw std::invalid_argument("'" + StringValue + "' is not a bool");
      BooleanValue = lower == "true";
      break;
    }
    case RemoteVariableType::String: break;
  }
}

}  // namespace kiln
