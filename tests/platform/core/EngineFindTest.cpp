// Finding objects by name or tag: the first active object in the engine's walk order (the persistent
// scene's objects, then each scene's, depth first), never one that is inactive or being destroyed.

#include <gtest/gtest.h>

#include "support/HeadlessWorld.h"

namespace dw {
namespace {

TEST(EngineFind, TheFirstActiveObjectInTheWalkOrderIsFoundByNameOrTag) {
  HeadlessWorld w;
  ASSERT_TRUE(w.loadScene(R"({"objects": [
      {"name": "Early", "children": [
        {"name": "Twin", "tag": "T", "active": false},
        {"name": "Inner", "children": [{"name": "Twin", "tag": "T"}]}]},
      {"name": "Twin", "tag": "T"},
      {"name": "Kept", "persistent": true, "children": [{"name": "Twin", "tag": "T"}]}]})"));
  Engine& e = w.engine();
  const auto& roots = w.scene().roots();
  ASSERT_EQ(roots.size(), 2u);
  GameObject* deep = roots[0]->findChild("Inner/Twin");
  GameObject* rootTwin = roots[1].get();
  GameObject* kept = e.persistentScene().roots().back()->findChild("Twin");
  ASSERT_TRUE(deep && kept);

  struct Step {
    const char* what;
    std::function<void()> change;
    GameObject* expected;
  };
  const Step steps[] = {
      {"the persistent scene is walked first", [] {}, kept},
      {"an inactive object is passed over, the walk goes depth first", [&] { kept->setActive(false); }, deep},
      {"an object being destroyed is passed over", [&] { e.destroy(deep); }, rootTwin},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(e.find("Twin"), step.expected);
    EXPECT_EQ(e.findWithTag("T"), step.expected);
  }
  EXPECT_EQ(e.find("Nobody"), nullptr);
  EXPECT_EQ(e.findWithTag("None"), nullptr);
}

}  // namespace
}  // namespace dw
