// Reading JSON text: every document reads to exactly the values the JSON library's own parser builds
// (types, key order, the bits of every number), and every malformed one is a LoadError with its place.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/core/JsonText.h"
#include "platform/core/LoadContext.h"

namespace dw {
namespace {

/// "" when `a` and `b` are the same values of the same types, keys in the same order; else where they differ.
std::string jsonTextDifference(const Json& a, const Json& b, const std::string& at = "$") {
  if (a.type() != b.type()) return at + ": " + a.type_name() + " against " + b.type_name();
  if (a.is_object()) {
    if (a.size() != b.size()) return at + ": " + std::to_string(a.size()) + " members against " + std::to_string(b.size());
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
      if (i.key() != j.key()) return at + ": member '" + i.key() + "' against '" + j.key() + "'";
      if (std::string d = jsonTextDifference(*i, *j, at + "." + i.key()); !d.empty()) return d;
    }
    return "";
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return at + ": " + std::to_string(a.size()) + " items against " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
      if (std::string d = jsonTextDifference(a[i], b[i], at + "[" + std::to_string(i) + "]"); !d.empty()) return d;
    return "";
  }
  if (a.is_number_float()) {
    const double x = a.get<double>(), y = b.get<double>();
    return std::memcmp(&x, &y, sizeof x) == 0 ? "" : at + ": " + a.dump() + " against " + b.dump();
  }
  return a == b ? "" : at + ": " + a.dump() + " against " + b.dump();
}

/// The library's own reading of `text`.
Json libraryReading(const std::string& text) { return Json::parse(text); }

TEST(JsonTextTest, WellFormedDocumentsReadAsTheLibraryReadsThem) {
  const std::string deep = std::string(300, '[') + "1" + std::string(300, ']');
  const std::string cases[] = {
      R"({"name": "Tree", "position": {"x": 1.5, "y": -2, "z": 0}, "children": [], "on": true, "off": false, "none": null})",
      R"([0, -0, 7, -7, 9223372036854775807, -9223372036854775808, 18446744073709551615])",
      // Past 64 bits, integers become doubles.
      R"([18446744073709551616, -9223372036854775809, 123456789012345678901234567890])",
      R"([0.1, 1e5, 1E-5, 2.5e+3, -0.0, 0.906, -3.5, 1.7976931348623157e308, 4.9e-324, 1e-320, 1e-400])",
      R"(["plain", "", "quote \" backslash \\ slash \/ \b\f\n\r\t", "\u00e9\u20ac\ud83d\ude00", "nul \u0000 inside"])",
      "[\"raw UTF-8: \xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80 \xef\xbf\xbd\"]",
      R"({"a": 1, "b": 2, "a": {"c": 3}})",  // a repeated key keeps its place and takes the last value
      " \t\r\n{ \"spaced\" : [ 1 , 2 ] } \n",
      "{}",
      "[]",
      "42",
      "\"top\"",
      "\xef\xbb\xbf{\"after a byte-order mark\": 1}",
      deep,
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 80));
    EXPECT_EQ(jsonTextDifference(parseJsonText(text, "case.json"), libraryReading(text)), "");
  }
}

TEST(JsonTextTest, EveryShippedDocumentReadsAsTheLibraryReadsIt) {
  int documents = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Resources::assetsRoot())) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(jsonTextDifference(parseJsonText(text.str(), entry.path().string()), libraryReading(text.str())), "");
    ++documents;
  }
  EXPECT_GT(documents, 100);
}

TEST(JsonTextTest, MalformedDocumentsAreLoadErrorsWithTheLibrarysWords) {
  const std::string cases[] = {
      R"({"a": 1,})", "[1,]", "[1 2]", R"({"a" 1})", R"({"a": 1 "b": 2})", R"({1: 2})", "{", "[", "",
      "01", "1.", ".5", "+1", "-", "1e", "1e+", "--1", "0x10", "1e400", "-1e400", "tru", "nul", "falsey", "NaN",
      "\"open", "\"bad \\q escape\"", "\"\\u12\"", "\"\\ud800\"", "\"\\ud800\\u0041\"", "\"\\udc00\"",
      "\"control \x01 char\"", "\"overlong \xc0\x80\"", "\"surrogate \xed\xa0\x80\"", "\"past U+10FFFF \xf4\x90\x80\x80\"",
      "\"cut \xe2\x82\"", "\"lone continuation \x80\"", "\"\xf5\x80\x80\x80\"", R"({"a": 1} trailing)", "[1] [2]",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    std::string expected;
    try {
      libraryReading(text);
      ADD_FAILURE() << "the library reads it";
    } catch (const nlohmann::json::exception& e) {
      expected = e.what();
    }
    try {
      parseJsonText(text, "bad.json");
      ADD_FAILURE() << "read without an error";
    } catch (const LoadError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("bad.json: malformed JSON at ", 0), 0u) << message;
      EXPECT_NE(message.find(": " + expected), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace dw
