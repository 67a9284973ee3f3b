#include "platform/core/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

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

/// Reads well-formed JSON quickly into the values the library's parser builds from it (unsigned
/// numbers for non-negative integers, a repeated key keeping its first place and its last value).
/// At anything it is not sure of it gives up, and the library's parser reads the text again and says
/// what is wrong where: errors keep their exact words, and only good documents take the quick way.
class QuickJsonReader {
public:
  explicit QuickJsonReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool read(Json& out) {
    if (p_ != end_ && std::uint8_t(*p_) == 0xEF) return false;  // a byte-order mark, which the library skips
    skipSpace();
    if (!value(out, 0)) return false;
    skipSpace();
    return p_ == end_;
  }

private:
  /// Deeper documents go to the library's parser, which does not recurse.
  static constexpr int kMaxDepth = 200;

  static bool digit(char c) { return c >= '0' && c <= '9'; }
  static bool continuation(std::uint8_t c) { return (c & 0xC0) == 0x80; }

  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(std::string_view word) {
    if (size_t(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) return false;
    p_ += word.size();
    return true;
  }

  bool value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object(out, depth);
      case '[': return array(out, depth);
      case '"': {
        std::string text;
        if (!string(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        if (!literal("true")) return false;
        out = true;
        return true;
      case 'f':
        if (!literal("false")) return false;
        out = false;
        return true;
      case 'n':
        if (!literal("null")) return false;
        out = nullptr;
        return true;
      default: return number(out);
    }
  }

  bool object(Json& out, int depth) {
    if (depth >= kMaxDepth) return false;
    ++p_;
    out = Json::object();
    skipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    // Members gather in this level's scratch list, so the object is allocated once at its final size.
    std::vector<std::pair<std::string, Json>>& members = scratch(memberScratch_, depth);
    std::string key;
    for (;;) {
      skipSpace();
      if (p_ == end_ || *p_ != '"' || !string(key)) return false;
      skipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      skipSpace();
      // A repeated key keeps its place; its value is replaced.
      auto slot = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
      if (slot == members.end()) slot = members.emplace(members.end(), std::move(key), nullptr);
      if (!value(slot->second, depth + 1)) return false;
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == '}') {
        ++p_;
        auto& object = out.get_ref<Json::object_t&>();
        object.reserve(members.size());
        for (auto& [name, member] : members) object.emplace_back(std::move(name), std::move(member));
        return true;
      }
      if (*p_++ != ',') return false;
    }
  }

  bool array(Json& out, int depth) {
    if (depth >= kMaxDepth) return false;
    ++p_;
    out = Json::array();
    skipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    std::vector<Json>& items = scratch(itemScratch_, depth);
    for (;;) {
      skipSpace();
      if (!value(items.emplace_back(), depth + 1)) return false;
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == ']') {
        ++p_;
        auto& array = out.get_ref<Json::array_t&>();
        array.reserve(items.size());
        std::move(items.begin(), items.end(), std::back_inserter(array));
        return true;
      }
      if (*p_++ != ',') return false;
    }
  }

  /// The empty scratch list of nesting level `depth`; the levels never move, as outer ones are in use.
  template <class T>
  static std::vector<T>& scratch(std::vector<std::vector<T>>& levels, int depth) {
    levels[size_t(depth)].clear();
    return levels[size_t(depth)];
  }

  bool hex4(unsigned& out) {
    if (end_ - p_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i, ++p_) {
      const char c = *p_;
      const int v = digit(c) ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (v < 0) return false;
      out = out * 16 + unsigned(v);
    }
    return true;
  }

  static void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | cp >> 6);
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | cp >> 12);
      out += char(0x80 | (cp >> 6 & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | cp >> 18);
      out += char(0x80 | (cp >> 12 & 0x3F));
      out += char(0x80 | (cp >> 6 & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }

  /// One well-formed UTF-8 sequence (no overlong forms, surrogates or code points past U+10FFFF).
  bool utf8(std::string& out) {
    const auto lead = std::uint8_t(*p_);
    int more = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) more = 1;
    else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end_ - p_ <= more) return false;
    const auto second = std::uint8_t(p_[1]);
    if (second < low || second > high) return false;
    for (int i = 2; i <= more; ++i)
      if (!continuation(std::uint8_t(p_[i]))) return false;
    out.append(p_, size_t(more + 1));
    p_ += more + 1;
    return true;
  }

  bool string(std::string& out) {
    ++p_;
    out.clear();
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && std::uint8_t(*p_) >= 0x20 && std::uint8_t(*p_) < 0x80) ++p_;
      out.append(run, p_);
      if (p_ == end_) return false;
      const auto c = std::uint8_t(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (!utf8(out)) return false;
        continue;
      }
      if (++p_ == end_) return false;
      switch (*p_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned second = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!hex4(second) || second < 0xDC00 || second > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (second - 0xDC00);
          }
          appendUtf8(out, cp);
          break;
        }
        default: return false;
      }
    }
  }

  bool number(Json& out) {
    const char* start = p_;
    if (*p_ == '-') ++p_;
    if (p_ == end_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ != end_ && digit(*p_)) ++p_;
    } else {
      return false;
    }
    bool integral = true;
    if (p_ != end_ && *p_ == '.') {
      integral = false;
      if (++p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      if (++p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (integral) {
      // As the library does: negative integers signed, the others unsigned; past 64 bits, a double.
      if (*start == '-') {
        std::int64_t v = 0;
        if (const auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
          out = v;
          return true;
        }
      } else {
        std::uint64_t v = 0;
        if (const auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
          out = v;
          return true;
        }
      }
    }
    double v = 0;
    const auto r = std::from_chars(start, p_, v);
    if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(v)) return false;
    out = v;
    return true;
  }

  const char* p_;
  const char* end_;
  std::vector<std::vector<std::pair<std::string, Json>>> memberScratch_ =
      std::vector<std::vector<std::pair<std::string, Json>>>(kMaxDepth);
  std::vector<std::vector<Json>> itemScratch_ = std::vector<std::vector<Json>>(kMaxDepth);
};

}  // namespace

Json parseJsonText(const std::string& text, const std::string& source) {
  Json result;
  if (QuickJsonReader(text).read(result)) return result;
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
