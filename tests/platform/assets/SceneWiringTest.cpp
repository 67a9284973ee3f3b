// Scene-wired listeners: an event hands components and records to operations declared on a base
// type and run on its subclasses; a listener whose operation cannot take what the event passes is a
// load error that names file, object and field.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/SceneLoader.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

/// A plain record an event passes.
struct Shipment {
  // Scene data cannot give a shipment as a constant "arg", so an operation that takes one has to
  // be wired to an event that passes it.
  std::string item;
  int units = 0;
};

// Yard::onDepot takes a Depot, which is defined after Yard. Its body therefore stands below Depot,
// where gameObject() can be called.
class Depot;

/// A base declaring the operations the data wires; only its kinds are added to objects.
class Yard : public Component {
public:
  // The scenes write values other than 1, so a field that was never set would fail the checks.
  int capacity = 1;
  std::vector<std::string> calls;
  void onShipment(const Shipment& s) {
    // kind() is virtual, so a call wired through the base's name still writes "Dock." when it runs
    // on a Dock.
    calls.push_back(kind() + ".onShipment " + std::to_string(s.units) + " " + s.item);
  }
  void onDepot(Depot& d);
  void onCount(int n) { calls.push_back(kind() + ".onCount " + std::to_string(n)); }
  void onPing() { calls.push_back(kind() + ".onPing"); }
  virtual std::string kind() const { return "Yard"; }
  static void reflect(TypeBuilder& t) {
    // Registered once on the base. Dock repeats none of these entries and gets them through its
    // own reflect.
    t.field("capacity", &Yard::capacity)
        .op("onShipment", &Yard::onShipment)
        .op("onDepot", &Yard::onDepot)
        .op("onCount", &Yard::onCount)
        .op("onPing", &Yard::onPing);
  }

protected:
  // Keeps a bare Yard from being made. The loader refuses it as a component to add, but a listener
  // or an override may still use its name to find a subclass.
  Yard() = default;
};

class Dock : public Yard {
public:
  std::string kind() const override { return "Dock"; }
  // Ties Dock to Yard's entries: through this "capacity" and the four operations work on a Dock,
  // and a lookup for "WiringTestYard" finds it.
  static void reflect(TypeBuilder& t) { t.base<Yard>(); }
};

/// Raises an event of each argument kind.
class Depot : public Component {
public:
  // The argument type of each event is checked against the operation while the scene loads, unless
  // the listener brings its own arg or the operation takes none.
  Event<const Shipment&> shipped;
  Event<Depot&> upgraded;
  Event<int> counted;
  // Passes nothing, so a listener that needs an int must carry a constant arg in the data.
  Event<> pinged;
  static void reflect(TypeBuilder& t) {
    t.field("shipped", &Depot::shipped)
        .field("upgraded", &Depot::upgraded)
        .field("counted", &Depot::counted)
        .field("pinged", &Depot::pinged);
  }
};

// Writes the name of the object the depot sits on, which tells the depot an event passed ("Depot")
// from one the data named as arg ("Other").
void Yard::onDepot(Depot& d) { calls.push_back(kind() + ".onDepot " + d.gameObject().name()); }

// Yard is registered although no object can carry a bare one, because listeners and overrides use
// its name. Data and error messages go by these strings and not by the C++ names.
DW_REGISTER_COMPONENT_AS(Yard, "WiringTestYard");
DW_REGISTER_COMPONENT_AS(Dock, "WiringTestDock");
DW_REGISTER_COMPONENT_AS(Depot, "WiringTestDepot");

// Harbour carries only a Dock, yet listeners also name WiringTestYard, so the lookup has to accept
// a subclass. The listener that names WiringTestDock reaches an operation declared on the base.
TEST(SceneWiring, EventsPassRecordsAndComponentsToABasesOperationsOnASubclass) {
  HeadlessWorld w;
  ASSERT_TRUE(w.loadScene(R"({"objects": [
      {"name": "Harbour", "components": [{"component": "WiringTestDock", "capacity": 4}]},
      {"name": "Depot", "components": [{"component": "WiringTestDepot",
        "shipped": [{"target": "Harbour", "component": "WiringTestYard", "operation": "onShipment"}],
        "upgraded": [{"target": "Harbour", "component": "WiringTestYard", "operation": "onDepot"}],
        "counted": [{"target": "Harbour", "component": "WiringTestDock", "operation": "onCount"},
                    {"target": "Harbour", "component": "WiringTestYard", "operation": "onDepot", "arg": "Other"},
                    {"target": "Harbour", "component": "WiringTestYard", "operation": "onPing"}]}]},
      {"name": "Other", "components": [{"component": "WiringTestDepot"}]}
    ]})"));
  auto* depot = w.engine().find("Depot")->getComponent<Depot>();
  auto* dock = w.engine().find("Harbour")->getComponent<Dock>();
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->capacity, 4) << "the base's field is set through the subclass";
  depot->shipped.invoke(Shipment{"Wood", 3});
  depot->upgraded.invoke(*depot);
  // One call reaches three listeners in the order written: onCount gets the 7, onDepot gets the
  // depot on Other in place of the int, and onPing gets nothing. These are the last three entries
  // below.
  depot->counted.invoke(7);
  EXPECT_EQ(dock->calls, (std::vector<std::string>{"Dock.onShipment 3 Wood", "Dock.onDepot Depot",
                                                   "Dock.onCount 7", "Dock.onDepot Other", "Dock.onPing"}));
  // The wiring writes back as it was read.
  EXPECT_EQ(
      readField(*depot, "shipped"),
      Json::parse(R"([{"target": "Harbour", "component": "WiringTestYard", "operation": "onShipment"}])"));
}

TEST(SceneWiring, OverridesAndTemplateDataReachASubclassByItsBasesName) {
  HeadlessWorld w;
  ASSERT_TRUE(w.loadScene(R"({
    "templates": {"Pier": {"name": "Pier", "components": [{"component": "WiringTestDock", "capacity": 2}]},
                  "BigPier": {"template": "Pier", "overrides": {"": {"WiringTestYard": {"capacity": 6}}}}},
    "objects": [{"template": "Pier", "name": "P1", "overrides": {"": {"WiringTestYard": {"capacity": 5}}}}]})"));
  // Pier gives the Dock a capacity of 2; the override, written under the base's name, replaces it
  // with 5 on that same component.
  EXPECT_EQ(w.engine().find("P1")->getComponent<Dock>()->capacity, 5);
  // Asking by the base's name and by the subclass's type gives one pointer, so the override did
  // not create a second component.
  EXPECT_EQ(w.engine().find("P1")->getComponent("WiringTestYard"),
            w.engine().find("P1")->getComponent<Dock>());
  // Sizing by template data without instantiating: a subclass's data answers for its base.
  TemplateSet set;
  // Built by hand, with no engine involved. Each template keeps the address of the set, through
  // which BigPier finds the Pier it is based on, so the set must stay alive while they are used.
  set.byName["Pier"] = std::make_unique<Template>(
      Template{"Pier", "inline",
               Json::parse(R"({"components": [{"component": "WiringTestDock", "capacity": 2}]})"), &set});
  set.byName["BigPier"] = std::make_unique<Template>(Template{
      "BigPier", "inline",
      Json::parse(R"({"template": "Pier", "overrides": {"": {"WiringTestDock": {"capacity": 6}}}})"), &set});
  // The data says WiringTestDock and the question says WiringTestYard. The last argument is the
  // fallback; 0 appears nowhere in the data, so it cannot pass for an answer.
  EXPECT_EQ(templateField(*set.byName["Pier"], "WiringTestYard", "capacity", 0), 2);
  // The override's 6 wins over the 2 of the template below it.
  EXPECT_EQ(templateField(*set.byName["BigPier"], "WiringTestYard", "capacity", 0), 6);
  // Pier has no depot, so the caller's -1 comes back.
  EXPECT_EQ(templateField(*set.byName["Pier"], "WiringTestDepot", "capacity", -1), -1);
}

// The events are never raised here: each listener has to be refused while the scene loads.
TEST(SceneWiring, AListenerThatCannotTakeTheEventsArgumentIsALoadError) {
  struct Case {
    const char* field;
    const char* listener;
    const char* message;
  };
  // Four cases pass a kind the operation cannot take, two fail on the constant arg, and the last
  // targets an object without a yard. The first spells out the whole path: D is the second object,
  // hence objects[1].
  const std::vector<Case> cases = {
      {"shipped", R"({"target": "Y", "component": "WiringTestYard", "operation": "onCount"})",
       "wiring.json: objects[1]: object D: component WiringTestDepot: field shipped: listener 0: operation "
       "'WiringTestYard.onCount' takes an argument of kind int, but the event passes record Shipment"},
      {"upgraded", R"({"target": "Y", "component": "WiringTestYard", "operation": "onShipment"})",
       "field upgraded: listener 0: operation 'WiringTestYard.onShipment' takes an argument of kind record "
       "Shipment, "
       "but the event passes component WiringTestDepot"},
      {"counted", R"({"target": "Y", "component": "WiringTestYard", "operation": "onDepot"})",
       "field counted: listener 0: operation 'WiringTestYard.onDepot' takes an argument of kind component "
       "WiringTestDepot, but the event passes int"},
      {"pinged", R"({"target": "Y", "component": "WiringTestYard", "operation": "onCount"})",
       "field pinged: listener 0: operation 'WiringTestYard.onCount' takes an argument of kind int, but the "
       "event "
       "passes none (give a constant \"arg\")"},
      {"pinged",
       R"({"target": "Y", "component": "WiringTestYard", "operation": "onShipment", "arg": {"units": 1}})",
       "field pinged: listener 0: arg: operation 'onShipment' takes a record Shipment, which only the event "
       "can pass"},
      {"pinged", R"({"target": "Y", "component": "WiringTestYard", "operation": "onDepot", "arg": "Y"})",
       "field pinged: listener 0: arg: object 'Y' has no component WiringTestDepot"},
      {"pinged", R"({"target": "D", "component": "WiringTestYard", "operation": "onPing"})",
       "field pinged: listener 0: object 'D' has no component 'WiringTestYard'"},
  };
  for (const Case& c : cases) {
    HeadlessWorld w;
    // The case's field and listener are set into a fixed scene in which Y holds a Dock and D the
    // depot. The rest of the scene stays the same, so the listener alone decides the outcome.
    const std::string scene =
        std::string(R"({"objects": [{"name": "Y", "components": [{"component": "WiringTestDock"}]},
        {"name": "D", "components": [{"component": "WiringTestDepot", ")") +
        c.field + R"(": [)" + c.listener + "]}]}]}";
    try {
      SceneLoader::loadTextOrThrow(w.engine(), scene, "wiring.json");
      // Reached only when the load went through; a throw jumps past it to the catch.
      ADD_FAILURE() << "no error for " << c.listener;
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(w.engine().find("D"), nullptr) << "nothing of the failed scene is left";
  }
}

// A listener or an override only looks for a component that is already there. Here the loader
// would have to create a Yard, so the same name is refused.
TEST(SceneWiring, AnAbstractBaseIsNotAddedToObjects) {
  HeadlessWorld w;
  try {
    SceneLoader::loadTextOrThrow(
        w.engine(), R"({"objects": [{"name": "Y", "components": [{"component": "WiringTestYard"}]}]})",
        "base.json");
    ADD_FAILURE() << "a base was added";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(
                  "base.json: objects[0]: object Y: component WiringTestYard: component type "
                  "'WiringTestYard' is an abstract base; add one of its kinds"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace dw
