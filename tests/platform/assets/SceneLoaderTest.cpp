// Scene data: templates, overrides, references, wired events, execution order and load errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "support/HeadlessWorld.h"

using namespace dw;

namespace {

// Loads small scenes from JSON text into a headless world and checks the objects, references and
// listeners that come out, or the error that stops the load. Sink and Widget are the components
// the data names: Widget carries fields of many kinds and an event, and Sink writes down each
// operation called on it, so a wired event is checked by the list it leaves. Early and Late write
// into one shared list instead. The last two tests load no scene: one calls operations by name,
// the other converts values to and from JSON text.
enum class Mood { Calm, Angry };
// Scene data spells a mood as one of these strings: "Angry" becomes Mood::Angry, and a string not
// listed here, such as "Sleepy", fails the load.
DW_ENUM_NAMES(Mood, "Calm", "Angry")

struct Range {
  // Data may leave out either member: {"min": 2} and {"max": 9} both load as a range.
  float min = 0, max = 1;
  static void reflect(TypeBuilder& t) { t.field("min", &Range::min).field("max", &Range::max); }
};

struct Sink : Component {
  // Kept in call order. The tests compare the whole list, so an extra, missing or reordered call
  // fails them.
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
  void Say(std::string s) { calls.push_back("Say " + s); }
  // A null object is written as "Point null" and not dereferenced.
  void Point(GameObject* o) { calls.push_back(std::string("Point ") + (o ? o->name() : "null")); }
  static void reflect(TypeBuilder& t) {
    // Data and callOperation reach a method by the string given here; a name without an entry,
    // such as "Pong", is an error.
    t.op("Ping", &Sink::Ping).op("Add", &Sink::Add).op("Say", &Sink::Say).op("Point", &Sink::Point);
  }
};
DW_REGISTER_COMPONENT(Sink);

struct Widget : Component {
  // The values the first scene writes differ from these defaults, so a field the loader skipped
  // would fail its check.
  int count = 1;
  float speed = 2;
  bool on = false;
  std::string label = "x";
  Mood mood = Mood::Calm;
  glm::vec3 offset{0};
  Color tint;
  std::vector<Range> ranges;
  // Data gives both references as object paths. For sink the object found must also carry a Sink,
  // otherwise the load fails.
  Ref<GameObject> target;
  Ref<Sink> sink;
  Event<int> changed;
  static void reflect(TypeBuilder& t) {
    // The string is the JSON key. A key without an entry here, such as "cuont", is a load error
    // and is not skipped.
    t.field("count", &Widget::count)
        .field("speed", &Widget::speed)
        .field("on", &Widget::on)
        .field("label", &Widget::label)
        .field("mood", &Widget::mood)
        .field("offset", &Widget::offset)
        .field("tint", &Widget::tint)
        .field("ranges", &Widget::ranges)
        .field("target", &Widget::target)
        .field("sink", &Widget::sink)
        .field("changed", &Widget::changed);
  }
};
DW_REGISTER_COMPONENT(Widget);

// Outlives a single test, so the test that reads it clears it before any frame runs.
std::vector<std::string> order;
struct Early : Component {
  void update() override { order.push_back("early"); }
  // A lower order updates first: -10 puts Early ahead of Late, which keeps the default.
  static void reflect(TypeBuilder& t) { t.executionOrder(-10); }
};
struct Late : Component {
  void update() override { order.push_back("late"); }
  static void reflect(TypeBuilder&) {}
};
DW_REGISTER_COMPONENT(Early);
DW_REGISTER_COMPONENT(Late);

// World refers to Sinks, which stands later in the objects list, so the references can only be
// resolved once later objects exist.
TEST(SceneLoader, FieldsReferencesAndWiredEvents) {
  HeadlessWorld w;
  ASSERT_TRUE(w.loadScene(R"({
    "layers": {"11": "Land"},
    "objects": [
      {"name": "World", "layer": "Land", "position": {"x": 1, "y": 2, "z": 3}, "rotation": {"x": 0, "y": 90, "z": 0},
       "components": [{"component": "Widget", "count": 4, "speed": 1.5, "on": true, "label": "hi", "mood": "Angry",
                       "offset": [1, 2, 3], "tint": "#ff000080", "ranges": [{"min": 2}, {"max": 9}],
                       "target": "World/Child", "sink": "Sinks",
                       "changed": [{"target": "Sinks", "component": "Sink", "operation": "Add"},
                                   {"target": "Sinks", "component": "Sink", "operation": "Add", "arg": 7},
                                   {"target": "Sinks", "component": "Sink", "operation": "Ping"},
                                   {"target": "Sinks", "component": "Sink", "operation": "Point", "arg": "World/Child"}]}],
       "children": [{"name": "Child", "position": {"x": 0, "y": 0, "z": 1}}]},
      {"name": "Sinks", "components": [{"component": "Sink"}]}
    ]})"));
  GameObject* world = w.engine().find("World");
  ASSERT_NE(world, nullptr);
  auto* widget = world->getComponent<Widget>();
  // World names its layer "Land", and the layers block of the same scene maps that name to 11.
  EXPECT_EQ(world->layer(), 11);
  EXPECT_EQ(widget->count, 4);
  EXPECT_FLOAT_EQ(widget->speed, 1.5f);
  EXPECT_TRUE(widget->on);
  EXPECT_EQ(widget->label, "hi");
  EXPECT_EQ(widget->mood, Mood::Angry);
  EXPECT_EQ(widget->offset, glm::vec3(1, 2, 3));
  // The last two digits of #ff000080 are the alpha: 0x80 is 128, about 0.502 of full.
  EXPECT_NEAR(widget->tint.a, 128 / 255.0f, 1e-6);
  ASSERT_EQ(widget->ranges.size(), 2u);
  EXPECT_FLOAT_EQ(widget->ranges[0].min, 2);
  EXPECT_FLOAT_EQ(widget->ranges[1].max, 9);
  ASSERT_TRUE(widget->target);
  // The child sits one unit along the parent's forward, which the 90 degree turn points at +x.
  EXPECT_NEAR(widget->target->transform().position().x, 2, 1e-5);
  // World stands at (1, 2, 3). The turn moves the child's one unit from z to x, so x is 1 + 1 = 2
  // and z stays at the parent's 3.
  EXPECT_NEAR(widget->target->transform().position().z, 3, 1e-5);
  // The four listeners run in the order written. The first has no arg and gets the 5; the second
  // gets its constant 7 instead; Ping takes nothing, so the 5 is dropped; Point gets the child its
  // arg names.
  widget->changed.invoke(5);
  EXPECT_EQ(widget->sink->calls, (std::vector<std::string>{"Add 5", "Add 7", "Ping", "Point Child"}));
}

// B1 and B2 come from one template. B1 overrides parts of it, and B2 shows that the template
// itself kept its values.
TEST(SceneLoader, TemplatesNestWithOverridesAndRelativeReferences) {
  HeadlessWorld w;
  ASSERT_TRUE(w.loadScene(R"({
    "templates": {
      "Leaf": {"name": "Leaf", "components": [{"component": "Widget", "count": 1, "target": "."}]},
      "Branch": {"name": "Branch", "components": [{"component": "Widget", "count": 2, "target": "./Leaf"}],
                 "children": [{"template": "Leaf"}]}
    },
    "objects": [
      {"template": "Branch", "name": "B1", "position": {"x": 5, "y": 0, "z": 0},
       "overrides": {"": {"Widget": {"count": 20}}, "Leaf": {"active": false, "Widget": {"label": "changed"}}}},
      {"template": "Branch", "name": "B2", "children": [{"name": "Extra"}]}
    ]})"));
  GameObject* b1 = w.engine().find("B1");
  ASSERT_NE(b1, nullptr);
  // Overrides are keyed by the object's path inside the template: the root's entry raises count
  // from 2 to 20, and the "Leaf" entry changes only that child.
  EXPECT_EQ(b1->getComponent<Widget>()->count, 20);
  EXPECT_FLOAT_EQ(b1->transform().position().x, 5);
  GameObject* leaf1 = b1->findChild("Leaf");
  ASSERT_NE(leaf1, nullptr);
  EXPECT_FALSE(leaf1->activeSelf());
  EXPECT_EQ(leaf1->getComponent<Widget>()->label, "changed");
  EXPECT_EQ(leaf1->getComponent<Widget>()->target.get(), leaf1);
  // "./Leaf" is looked up below the object that holds the component. B1 and B2 both contain a
  // Leaf, so a search of the whole scene could return the wrong one.
  EXPECT_EQ(b1->getComponent<Widget>()->target.get(), leaf1);
  GameObject* b2 = w.engine().find("B2");
  EXPECT_EQ(b2->getComponent<Widget>()->count, 2);
  EXPECT_EQ(b2->getComponent<Widget>()->target.get(), b2->findChild("Leaf"));
  // Children written on an instance are added to those of the template: B2 has both Extra and
  // Leaf.
  EXPECT_NE(b2->findChild("Extra"), nullptr);
  EXPECT_TRUE(b2->findChild("Leaf")->activeSelf());
}

// L stands before E in the data, so scene order alone would give late, early.
TEST(SceneLoader, ExecutionOrderWinsOverSceneOrder) {
  HeadlessWorld w;
  order.clear();
  ASSERT_TRUE(w.loadScene(R"({"objects": [{"name": "L", "components": [{"component": "Late"}]},
                                          {"name": "E", "components": [{"component": "Early"}]}]})"));
  w.stepFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));
}

TEST(SceneLoader, AComponentCanStartSwitchedOff) {
  HeadlessWorld w;
  order.clear();
  ASSERT_TRUE(w.loadScene(R"({"objects": [{"name": "L", "components": [{"component": "Late", "enabled": false},
                                                                        {"component": "Widget", "enabled": true, "count": 4}]}]})"));
  w.stepFrames(1);
  EXPECT_TRUE(order.empty()) << "a switched-off component gets no updates";
  GameObject& l = *w.engine().find("L");
  EXPECT_FALSE(l.getComponent<Late>()->enabled());
  EXPECT_TRUE(l.getComponent<Widget>()->enabled());
  EXPECT_EQ(l.getComponent<Widget>()->count, 4) << "its own fields still load";
}

TEST(SceneLoader, ErrorsNameFileObjectAndField) {
  struct Case {
    const char* json;
    const char* message;
  };
  const std::vector<Case> cases = {
      {R"({"objects": [{"name": "A", "components": [{"component": "Nope"}]}]})",
       "bad.json: objects[0]: object A: component Nope: unknown component type 'Nope'"},
      {R"({"objects": [{"name": "A", "components": [{"component": "Widget", "cuont": 1}]}]})",
       "bad.json: objects[0]: object A: component Widget: field cuont: unknown field"},
      {R"({"objects": [{"name": "A", "components": [{"component": "Widget", "count": "many"}]}]})",
       "bad.json: objects[0]: object A: component Widget: field count: wrong type: expected an integer, got a string"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"component": "Widget", "target": "A/Missing"}]}]}]})",
       "bad.json: objects[0]: object A: object A/B: component Widget: field target: dangling reference to object 'A/Missing'"},
      {R"({"objects": [{"name": "A", "components": [{"component": "Widget", "sink": "A"}]}]})",
       "field sink: object 'A' has no component of the referenced type"},
      {R"({"objects": [{"name": "A", "components": [{"component": "Widget", "changed": [{"target": "A", "component": "Sink", "operation": "Pong"}]}]}]})",
       "field changed: listener 0: component type 'Sink' has no operation 'Pong'"},
      {R"({"objects": [{"name": "A", "components": [{"component": "Widget", "mood": "Sleepy"}]}]})",
       "field mood: unknown value 'Sleepy'"},
      {R"({"objects": [{"name": "A", "components": [{"component": "Widget", "enabled": "no"}]}]})",
       "object A: component Widget: enabled: wrong type: expected a bool, got a string"},
      {R"({"objects": [{"name": "A", "layer": "Lava"}]})", "object A: layer: unknown layer 'Lava'"},
      // Colours take exactly two hex digits a channel.
      {R"({"objects": [{"name": "A", "components": [{"component": "Widget", "tint": "#12345g"}]}]})",
       "field tint: malformed colour '#12345g' (expected #rrggbb or #rrggbbaa)"},
      {R"({"objects": [{"name": "A", "components": [{"component": "Widget", "tint": "#0x1234"}]}]})",
       "field tint: malformed colour '#0x1234'"},
      {R"({"objects": [{"name": "A", "components": [{"component": "Widget", "tint": "# 1 2 3"}]}]})",
       "field tint: malformed colour '# 1 2 3'"},
      {R"({"objects": [{"name": "A", "components": [{"component": "Widget", "tint": "#ff00ff8"}]}]})",
       "field tint: malformed colour '#ff00ff8'"},
      {R"({"objects": [{"name": "A", "components": [{"component": "Widget", "tint": "ff00ff80"}]}]})",
       "field tint: malformed colour 'ff00ff80'"},
      {R"({"objects": [{"template": "Ghost"}]})", "unknown template 'Ghost'"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "object A: unknown object member 'colour'"},
      {R"({"templates": {"T": {"name": "T"}}, "objects": [{"template": "T", "overrides": {"Nope": {}}}]})",
       "overrides: 'Nope': no object at this path inside the template"},
      {R"({"objects": [)", "bad.json: malformed JSON"},
      // A number beyond the double range is a load error with its place, not an internal error.
      {"{\"objects\": [\n  {\"name\": \"A\", \"position\": {\"x\": 1e400}}]}",
       "bad.json: malformed JSON at line 2, column 35: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
  };
  for (auto& c : cases) {
    HeadlessWorld w;
    try {
      SceneLoader::loadTextOrThrow(w.engine(), c.json, "bad.json");
      ADD_FAILURE() << "no error for " << c.json;
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Nothing of a failed scene is left behind.
    EXPECT_EQ(w.engine().find("A"), nullptr);
  }
}

TEST(SceneLoader, OperationsByNameCheckTheirArgument) {
  HeadlessWorld w;
  auto* sink = w.scene().createObject("S").addComponent<Sink>();
  std::string error;
  EXPECT_TRUE(callOperation(*sink, "Add", 3, &error));
  EXPECT_TRUE(callOperation(*sink, "Say", std::string("hi"), &error));
  // The string is not converted to an int: the call returns false, names the wanted kind in error
  // and does not run Add.
  EXPECT_FALSE(callOperation(*sink, "Add", std::string("x"), &error));
  EXPECT_NE(error.find("takes an argument of kind int"), std::string::npos);
  // An argument Ping cannot take is refused here, while a wired event that passes an int still
  // runs Ping and drops the value.
  EXPECT_FALSE(callOperation(*sink, "Ping", 1, &error));
  EXPECT_FALSE(callOperation(*sink, "Nope", {}, &error));
  EXPECT_EQ(sink->calls, (std::vector<std::string>{"Add 3", "Say hi"}));
}

}  // namespace

namespace {

TEST(JsonText, RecordsAndVectorsRoundTrip) {
  // Whole numbers are written with a decimal part, 27 as 27.0, which matters to code that compares
  // the text.
  EXPECT_EQ(toJsonText(glm::vec3(27, -0.5f, 118)), R"({"x":27.0,"y":-0.5,"z":118.0})");
  glm::vec3 v(0);
  EXPECT_TRUE(fromJsonText(R"({"x":1,"y":2,"z":3})", v));
  EXPECT_EQ(v, glm::vec3(1, 2, 3));
  std::vector<Range> ranges;
  EXPECT_TRUE(fromJsonText(toJsonText(std::vector<Range>{{1, 2}, {3, 4}}), ranges));
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_FLOAT_EQ(ranges[1].max, 4);
  std::string error;
  // v goes in holding the (1, 2, 3) read above, so a partly written result would show.
  EXPECT_FALSE(fromJsonText(R"({"x":"far"})", v, &error));
  EXPECT_EQ(v, glm::vec3(1, 2, 3));  // untouched
  EXPECT_NE(error.find("expected a number"), std::string::npos);
  // Text that is not JSON at all is reported like a wrong type, by returning false.
  EXPECT_FALSE(fromJsonText("{not json", v, &error));
}

}  // namespace
