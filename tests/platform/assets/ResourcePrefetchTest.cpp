// Reading a scene's resource files ahead: a scene loads the same whether its files were read ahead
// or not, a bad file is reported as without reading ahead, and a document read ahead is handed over
// once, so a later read sees the file as it is then.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/assets/ResourcePrefetch.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "support/HeadlessWorld.h"
#include "support/ScratchResources.h"

namespace dw {
namespace {

/// A scene of many plain objects, then the template `<folder>/Outer` twice, which names
/// `<folder>/Inner`: the plain objects give the reading ahead time to reach the templates. Templates
/// are cached per process, so each test has a folder of its own.
void writePrefetchScene(const ScratchResources& res, const std::string& folder) {
  res.write(folder + "/Outer.json", R"({"name": "Outer", "children": [{"template": ")" + folder + R"(/Inner"}]})");
  res.write(folder + "/Inner.json", R"({"name": "Inner", "tag": "Deep"})");
  Json objects = Json::array();
  for (int i = 0; i < 400; ++i) objects.push_back({{"name", "Plain" + std::to_string(i)}, {"position", {{"x", i}}}});
  for (const char* name : {"A", "B"}) objects.push_back({{"template", folder + "/Outer"}, {"name", name}});
  std::ofstream(res.root() / "prefetch-scene.json") << Json{{"objects", objects}}.dump();
}

TEST(ResourcePrefetch, ASceneReadAheadBuildsEveryObjectItsFilesName) {
  for (int round = 0; round < 20; ++round) {  // reading ahead races the load: many rounds meet both orders
    SCOPED_TRACE(round);
    ScratchResources res("dw-prefetch");
    writePrefetchScene(res, "PrefetchBuild" + std::to_string(round));
    HeadlessWorld w;
    ASSERT_NE(SceneLoader::loadFile(w.engine(), (res.root() / "prefetch-scene.json").string()), nullptr);
    for (const char* root : {"A", "B"}) {
      GameObject* o = w.engine().find(root);
      ASSERT_NE(o, nullptr) << root;
      GameObject* inner = o->findChild("Inner");
      ASSERT_NE(inner, nullptr) << root;
      EXPECT_EQ(inner->tag(), "Deep");
    }
  }
}

TEST(ResourcePrefetch, AFileThatCannotBeParsedIsReportedWhereItIsWrong) {
  ScratchResources res("dw-prefetch");
  writePrefetchScene(res, "PrefetchBad");
  const auto inner = res.write("PrefetchBad/Inner.json", "{\"name\": \"Inner\",\n \"tag\": }");
  std::string expected;
  try {
    readJsonFile(inner);
  } catch (const LoadError& e) {
    expected = e.what();
  }
  ASSERT_NE(expected.find("line 2"), std::string::npos) << expected;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    HeadlessWorld w;
    EXPECT_EQ(SceneLoader::loadFile(w.engine(), (res.root() / "prefetch-scene.json").string()), nullptr);
    EXPECT_TRUE(w.log().contains(expected)) << (w.log().lines().empty() ? "no log" : w.log().lines().back().message);
  }
}

TEST(ResourcePrefetch, ADocumentReadAheadIsHandedOverOnce) {
  ScratchResources res("dw-prefetch");
  writePrefetchScene(res, "PrefetchOnce");
  const auto inner = res.file("PrefetchOnce/Inner.json");
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    res.write("PrefetchOnce/Inner.json", R"({"name": "Inner", "tag": "Deep"})");
    ResourcePrefetch prefetch(res.root() / "prefetch-scene.json");
    EXPECT_EQ(prefetch.sceneDocument()["objects"].size(), 402u);
    EXPECT_EQ(readJsonFile(res.file("PrefetchOnce/Outer.json"))["name"], "Outer");
    EXPECT_EQ(readJsonFile(inner)["tag"], "Deep");  // read ahead, or read now: the same document
    res.write("PrefetchOnce/Inner.json", R"({"name": "Inner", "tag": "Changed"})");
    EXPECT_EQ(readJsonFile(inner)["tag"], "Changed");
  }
  // Once the prefetch is gone, nothing it read is left to hand over.
  res.write("PrefetchOnce/Inner.json", R"({"name": "Inner", "tag": "After"})");
  EXPECT_EQ(readJsonFile(inner)["tag"], "After");
}

}  // namespace
}  // namespace dw
