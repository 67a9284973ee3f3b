#include "platform/core/JsonText.h"

#include <algorithm>

#include "platform/core/LoadContext.h"

namespace dw {

namespace {

/// The library's document builder, noting where parsing stopped; it throws the library's error itself.
class PositionedDomParser : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  using Base::Base;

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& lastToken, const Exception& ex) {
    // `position` counts the characters read, up to the end of the offending token.
    errorAt = position >= lastToken.size() ? position - lastToken.size() : 0;
    return Base::parse_error(position, lastToken, ex);
  }

  /// Offset of the first character of the offending token.
  std::size_t errorAt = 0;
};

}  // namespace

Json parseJsonText(const std::string& text, const std::string& source) {
  Json result;
  PositionedDomParser parser(result);
  try {
    Json::sax_parse(text, &parser);
  } catch (const nlohmann::json::exception& e) {
    const std::size_t at = std::min(parser.errorAt, text.size());
    const auto lineStart = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    const std::size_t line = 1 + size_t(std::count(text.begin(), text.begin() + long(at), '\n'));
    const std::size_t column = lineStart == std::string::npos ? at + 1 : at - lineStart;
    // A one-line document (an input script line) already has its line in `source`.
    const std::string place = text.find('\n') == std::string::npos
                                  ? "column " + std::to_string(column)
                                  : "line " + std::to_string(line) + ", column " + std::to_string(column);
    throw LoadError(source + ": malformed JSON at " + place + ": " + e.what());
  }
  return result;
}

}  // namespace dw
