// Reading whole resource files: every byte of a file comes back as it is on disk, and what is not a
// readable file stops the load with the file's name.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "support/ScratchResources.h"

namespace dw {
namespace {

TEST(ResourceFiles, EveryByteOfAFileReadsBackWhateverItsSize) {
  ScratchResources res("dw-resource-files");
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string large;
  for (int i = 0; i < 300'000; ++i) large.push_back(char((i * 7 + i / 256) & 0xFF));
  const std::vector<Case> cases = {
      {"empty", ""},
      {"one byte", "x"},
      {"zeros and high bytes", std::string("\0\xff\x80\0\x01", 5)},
      {"larger than a page many times", large},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = res.write(std::string("Files/") + c.name + ".bin", c.bytes);
    const std::vector<std::uint8_t> read = readBinaryFile(path);
    EXPECT_EQ(std::string(read.begin(), read.end()), c.bytes);
  }
  const auto json = res.write("Files/doc.json", R"({"a": [1, 2.5, "three"], "b": {"c": null}})");
  EXPECT_EQ(readJsonFile(json).dump(), R"({"a":[1,2.5,"three"],"b":{"c":null}})");
}

TEST(ResourceFiles, WhatIsNotAReadableFileIsALoadErrorNamingIt) {
  ScratchResources res("dw-resource-files");
  res.write("Folder/inside.json", "{}");
  for (const auto& path : {res.file("Missing.json"), res.file("Folder")}) {
    SCOPED_TRACE(path.string());
    for (int reader = 0; reader < 2; ++reader) {
      try {
        if (reader == 0) readJsonFile(path);
        else readBinaryFile(path);
        ADD_FAILURE() << "read without an error";
      } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()), path.string() + ": cannot read the file");
      }
    }
  }
}

}  // namespace
}  // namespace dw
