// Templates: which names a file can use, failed instances, and reading a template's root data.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "support/HeadlessWorld.h"
#include "support/ScratchResources.h"

namespace dw {
namespace {

// Checks how a template name in data is resolved, what an instance looks like when it is built or
// fails, and what a template's root data says without building it. Launcher is the probe: shot
// names another template, target an object, and spawnCount is a plain number to read back. A test
// either loads a scene and follows the pointer in shot, or registers a block through templates()
// and instantiates from the set it returns. Loading a scene throws or returns false on bad data,
// while instantiate returns null and logs the reason.
struct Launcher : Component {
  // Resolved when the component is built, so an unknown name fails the load of the scene that
  // holds it.
  TemplateRef shot;
  // The default 0 differs from the -1 the tests pass as fallback, so templateField cannot answer
  // with the default unnoticed.
  int spawnCount = 0;
  Ref<GameObject> target;
  static void reflect(TypeBuilder& t) {
    t.field("shot", &Launcher::shot).field("spawnCount", &Launcher::spawnCount).field("target", &Launcher::target);
  }
};
DW_REGISTER_COMPONENT(Launcher);

// A private resources folder per test; resource names differ between tests because loads are cached.
class TemplateTest : public ::testing::Test {
protected:
  // The path includes the file ending, but data names the resource without it:
  // "Launchers/Pellet.json" is used as "Launchers/Pellet".
  void write(const std::string& relative, const std::string& text) { resources_.write(relative, text); }
  /// A templates block as a scene file `templates.json` would have it.
  static const TemplateSet& templates(const std::string& block) {
    LoadContext ctx("templates.json");
    // Adds the block without loading a scene, so no object exists until a test instantiates one of
    // its templates.
    return TemplateLibrary::addSet("templates.json", Json::parse(block), ctx);
  }
  int objectCount() {
    int count = 0;
    // Counting finds leftovers whatever their name, which a find by name would miss.
    world_.engine().forEachObject([&](GameObject&) { ++count; });
    return count;
  }
  // Declared before world_, so it is built first and destroyed last, and the world never outlives
  // its resource folder.
  ScratchResources resources_{"dw-templates", "Launchers"};
  HeadlessWorld world_;
};

TEST_F(TemplateTest, NamesResolveInTheirOwnFileOrAsResources) {
  write("Launchers/Pellet.json", R"({"name": "Pellet"})");
  ASSERT_TRUE(world_.loadScene(R"({
    "templates": {"OnlyInA": {"name": "X"}, "Shot": {"name": "ShotA"},
                  "Gun": {"name": "Gun", "components": [{"component": "Launcher", "shot": "Shot"}]}},
    "objects": [{"name": "H", "components": [{"component": "Launcher", "shot": "Gun"}]},
                {"name": "R", "components": [{"component": "Launcher", "shot": "Launchers/Pellet"}]}]})",
                               "a.json"));
  // Held across the later loads: at the end this same pointer is instantiated, after b.json has
  // been loaded.
  const Template* gun = world_.engine().find("H")->getComponent<Launcher>()->shot.tpl;
  ASSERT_NE(gun, nullptr);
  const Template* pellet = world_.engine().find("R")->getComponent<Launcher>()->shot.tpl;
  ASSERT_NE(pellet, nullptr);
  // A resource's template goes by the path it was asked for, not by the "Pellet" its JSON gives
  // the object.
  EXPECT_EQ(pellet->name, "Launchers/Pellet");

  struct Case {
    const char* json;
    const char* message;
  };
  // A template can be named in a component's field, as an instance in the objects list, or in a
  // field inside another template. The third case adds the step "template T (b.json)" to the
  // message.
  const std::vector<Case> cases = {
      {R"({"objects": [{"name": "B", "components": [{"component": "Launcher", "shot": "OnlyInA"}]}]})",
       "b.json: objects[0]: object B: component Launcher: field shot: unknown template 'OnlyInA'"},
      {R"({"objects": [{"template": "OnlyInA"}]})", "b.json: objects[0]: instance of OnlyInA: unknown template 'OnlyInA'"},
      {R"({"templates": {"T": {"name": "B", "components": [{"component": "Launcher", "shot": "OnlyInA"}]}},
           "objects": [{"template": "T"}]})",
       "b.json: objects[0]: template T (b.json): object B: component Launcher: field shot: unknown template 'OnlyInA'"},
  };
  // Another file can name a.json's templates neither in the engine that loaded it nor in another one.
  HeadlessWorld other;
  // world_ has loaded a.json and other has not. Both must give the same errors, so the result
  // cannot depend on what an engine loaded before.
  for (HeadlessWorld* w : {&world_, &other})
    for (auto& c : cases) {
      try {
        SceneLoader::loadTextOrThrow(w->engine(), c.json, "b.json");
        ADD_FAILURE() << "no error for " << c.json;
      } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      }
      EXPECT_EQ(w->engine().find("B"), nullptr);
    }

  // An instance made after another file loaded still reads its own file's templates.
  ASSERT_TRUE(world_.loadScene(R"({"templates": {"Shot": {"name": "ShotB"}}, "objects": []})", "b.json"));
  // Gun's "Shot" is looked up only now, when b.json has a Shot of its own as well. The source
  // checked below tells which one was taken.
  GameObject* made = instantiate(*gun);
  ASSERT_NE(made, nullptr);
  const Template* shot = made->getComponent<Launcher>()->shot.tpl;
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->source, "a.json");
}

TEST_F(TemplateTest, FailedInstanceLeavesNothingBehind) {
  // The faults come at different moments: BadKid has a good child before the bad one, Dangling
  // breaks on a reference, BadInside fails within a nested template, and Loop would go on without
  // end if it were not caught.
  const TemplateSet& set = templates(R"({
    "BadKid": {"name": "BadKid", "children": [{"name": "Kid"}, {"name": "Kid2", "colour": 1}]},
    "Dangling": {"name": "Dangling", "children": [{"name": "Kid", "components": [{"component": "Launcher", "target": "./Missing"}]}]},
    "BadInside": {"name": "Outer", "children": [{"name": "Kid"}, {"template": "BadKid"}]},
    "Loop": {"name": "Loop", "children": [{"template": "Loop"}]}})");
  // The only object that exists before the cases run, so the count has to be back at 1 after each
  // of them.
  GameObject& holder = world_.scene().createObject("Holder");
  struct Case {
    const char* name;
    GameObject* parent;
    const char* message;
  };
  // With nullptr the instance would become a root; with &holder it would hang below Holder, where
  // a leftover shows up in children().
  const std::vector<Case> cases = {
      {"BadKid", nullptr, "unknown object member 'colour'"},
      {"BadKid", &holder, "unknown object member 'colour'"},
      {"Dangling", nullptr, "dangling reference to object './Missing'"},
      {"BadInside", nullptr, "unknown object member 'colour'"},
      {"Loop", &holder, "template 'Loop' contains itself"},
  };
  for (auto& c : cases) {
    // Several cases expect the same text, so without clearing, the message of one case would
    // satisfy the next.
    world_.log().clear();
    EXPECT_EQ(instantiate(*TemplateLibrary::find(c.name, &set), c.parent), nullptr) << c.name;
    EXPECT_TRUE(world_.log().contains(c.message)) << c.name;
    EXPECT_EQ(objectCount(), 1) << c.name;  // only the holder
    EXPECT_TRUE(holder.children().empty()) << c.name;
  }
}

/// Remembers the name its object had when it woke.
struct NameAtAwake : Component {
  std::string seen;
  // Stored because awake runs before instantiate returns, so the test could not look at the name
  // at that moment itself.
  void awake() override { seen = gameObject().name(); }
  static void reflect(TypeBuilder&) {}
};
DW_REGISTER_COMPONENT_AS(NameAtAwake, "TemplateTest.NameAtAwake");

// An instance made at run time is found by its clone name, which it has when it wakes; instances
// written in scene data, and the templates nested inside an instance, keep their names.
TEST_F(TemplateTest, RunTimeInstancesCarryTheCloneSuffix) {
  // Used twice, first inside a scene and then as a set for run time, so a difference in names
  // comes only from how the instance is made.
  const char* const block = R"({
    "Row": {"name": "Row"},
    "QuestsCanvas": {"name": "QuestsCanvas", "components": [{"component": "TemplateTest.NameAtAwake"}],
                     "children": [{"template": "Row"}, {"name": "Frame"}]}})";
  ASSERT_TRUE(world_.loadScene(std::string(R"({"templates": )") + block + R"(, "objects": [
    {"template": "QuestsCanvas"}, {"template": "Row", "name": "Named"}, {"name": "Holder"}]})"));
  EXPECT_NE(world_.engine().find("QuestsCanvas/Row"), nullptr);
  // An instance in scene data that gives its own name is found by that name.
  EXPECT_NE(world_.engine().find("Named"), nullptr);
  EXPECT_EQ(world_.engine().find("QuestsCanvas")->getComponent<NameAtAwake>()->seen, "QuestsCanvas");

  const TemplateSet& set = templates(block);
  GameObject* made = instantiate(*TemplateLibrary::find("QuestsCanvas", &set));
  ASSERT_NE(made, nullptr);
  // The scene's QuestsCanvas is still there, so the suffix is also what tells the two apart.
  EXPECT_EQ(world_.engine().find("QuestsCanvas(Clone)"), made);
  EXPECT_EQ(made->getComponent<NameAtAwake>()->seen, "QuestsCanvas(Clone)");
  EXPECT_NE(world_.engine().find("QuestsCanvas(Clone)/Row"), nullptr);
  EXPECT_NE(world_.engine().find("QuestsCanvas(Clone)/Frame"), nullptr);

  GameObject* holder = world_.engine().find("Holder");
  // glm::quat takes w first, so (1, 0, 0, 0) means no rotation. The suffix is added below a parent
  // too, which gives Holder/Row(Clone).
  GameObject* row = instantiate(*TemplateLibrary::find("Row", &set), glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), holder);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->path(), "Holder/Row(Clone)");
}

// What a template's root component gets for a field, read without instantiating it.
TEST_F(TemplateTest, FieldOfTheRootAsTheLoaderBuildsIt) {
  write("Launchers/Five.json", R"({"name": "Five", "components": [{"component": "Launcher", "spawnCount": 5}]})");
  // FromBase adds only a name and keeps Plain's 3. Overridden makes it 7 and OverridesTheBase 8,
  // so the outermost override wins. KidOverridden changes only the child, and its root stays at 3.
  const TemplateSet& set = templates(R"({
    "Plain": {"name": "P", "components": [{"component": "Launcher", "spawnCount": 3}],
              "children": [{"name": "Kid", "components": [{"component": "Launcher", "spawnCount": 9}]}]},
    "FromBase": {"template": "Plain", "name": "B"},
    "Overridden": {"template": "FromBase", "overrides": {"": {"Launcher": {"spawnCount": 7}}}},
    "OverridesTheBase": {"template": "Overridden", "overrides": {"": {"Launcher": {"spawnCount": 8}}}},
    "KidOverridden": {"template": "Plain", "overrides": {"Kid": {"Launcher": {"spawnCount": 4}}}},
    "FromResource": {"template": "Launchers/Five"},
    "Unset": {"name": "U", "components": [{"component": "Launcher"}]},
    "NoComponent": {"name": "N", "children": [{"name": "Kid", "components": [{"component": "Launcher", "spawnCount": 9}]}]},
    "WrongType": {"name": "W", "components": [{"component": "Launcher", "spawnCount": "many"}]},
    "Itself": {"template": "Itself"}})");
  struct Case {
    const char* name;
    int expected;  // -1: the caller's fallback
  };
  // The fallback comes back for four reasons: Unset has the component but not the field,
  // NoComponent has it only on a child, WrongType holds a string, and Itself never reaches a root
  // with data.
  const std::vector<Case> cases = {
      {"Plain", 3},         {"FromBase", 3}, {"Overridden", 7},   {"OverridesTheBase", 8}, {"KidOverridden", 3},
      {"FromResource", 5}, {"Unset", -1},   {"NoComponent", -1}, {"WrongType", -1},       {"Itself", -1},
  };
  for (auto& c : cases) {
    const Template* tpl = TemplateLibrary::find(c.name, &set);
    ASSERT_NE(tpl, nullptr) << c.name;
    EXPECT_EQ(templateField(*tpl, "Launcher", "spawnCount", -1), c.expected) << c.name;
    // The fallback cases have no number to compare: Unset builds with the default 0, NoComponent
    // has no launcher on its root, and WrongType and Itself cannot be built.
    if (c.expected < 0) continue;
    // The same number the root's component gets when the template is built.
    GameObject* built = instantiate(*tpl);
    ASSERT_NE(built, nullptr) << c.name;
    EXPECT_EQ(built->getComponent<Launcher>()->spawnCount, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace dw
