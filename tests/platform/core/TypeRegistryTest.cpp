// The type registry: one record per name and per C++ type, bases whose fields and operations their
// subclasses inherit, and operations that take components and records.

#include "platform/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

struct FirstHolder : Component {
  int count = 4;
  static void reflect(TypeBuilder& t) { t.field("count", &FirstHolder::count); }
};
// Has no registration of its own, so the first test can try to add it under a name already taken.
struct SecondHolder : Component {
  std::string label = "second";
  static void reflect(TypeBuilder& t) { t.field("label", &SecondHolder::label); }
};
DW_REGISTER_COMPONENT_AS(FirstHolder, "RegistryTestHolder");

TEST(TypeRegistry, ASecondTypeUnderATakenNameIsRefusedAndTheFirstStaysWhole) {
  ScopedLogCapture log;
  // No error string is passed here, and the refusal is read from the captured log. The test for a
  // type added twice passes a string and reads the message from there.
  EXPECT_FALSE(TypeRegistry::add<SecondHolder>("RegistryTestHolder"));
  EXPECT_TRUE(log->contains(
      "component type name 'RegistryTestHolder' is registered already for "
      "dw::(anonymous namespace)::FirstHolder; refused for dw::(anonymous namespace)::SecondHolder"))
      << (log->lines().empty() ? "" : log->lines().back().message);

  const TypeRegistry& registry = TypeRegistry::instance();
  const TypeInfo* byName = registry.find("RegistryTestHolder");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->type, std::type_index(typeid(FirstHolder)));
  // Both lookups must give the very same record, and the refused type must have none at all, not
  // even under its C++ type.
  EXPECT_EQ(registry.find(std::type_index(typeid(FirstHolder))), byName);
  EXPECT_EQ(registry.find(std::type_index(typeid(SecondHolder))), nullptr);

  // The record the typed lookup reaches is the one scene data and by-name reads use.
  HeadlessWorld w;
  auto* holder = w.scene().createObject("H").addComponent<FirstHolder>();
  EXPECT_EQ(holder->typeName(), "RegistryTestHolder");
  EXPECT_EQ(readField(*holder, "count"), Json(4));
  // The refused type's field must not have leaked into the record that holds the name.
  EXPECT_FALSE(readField(*holder, "label"));
  ASSERT_TRUE(w.loadScene(
      R"({"objects": [{"name": "S", "components": [{"component": "RegistryTestHolder", "count": 9}]}]})"));
  EXPECT_EQ(w.engine().find("S")->getComponent<FirstHolder>()->count, 9);
}

TEST(TypeRegistry, ATypeRegisteredTwiceKeepsItsFirstName) {
  std::string error;
  // The reverse clash: the name is free but the type is taken. The new name must not become an
  // alias, so looking it up still finds nothing.
  EXPECT_FALSE(TypeRegistry::add<FirstHolder>("RegistryTestHolderAgain", &error));
  EXPECT_EQ(
      error,
      "dw::(anonymous namespace)::FirstHolder is registered already as 'RegistryTestHolder'; refused as "
      "'RegistryTestHolderAgain'");
  EXPECT_EQ(TypeRegistry::instance().find("RegistryTestHolderAgain"), nullptr);
  EXPECT_EQ(TypeRegistry::instance().find(std::type_index(typeid(FirstHolder)))->name, "RegistryTestHolder");
}

// --- bases ---

struct Delivery {
  std::string item;
  int units = 0;
};

// The base of the small family below. Each operation appends a line to "calls", so a test can tell
// which method ran and with what argument.
class Site : public Component {
public:
  int size = 1;
  std::vector<std::string> calls;
  void Mark() { calls.push_back("Mark"); }
  virtual void Grow(int n) { calls.push_back("Site.Grow " + std::to_string(n)); }
  void Receive(const Delivery& d) { calls.push_back("Receive " + std::to_string(d.units) + " " + d.item); }
  // A null pointer is a valid argument and is recorded as "none".
  void Neighbour(Site* other) {
    calls.push_back("Neighbour " + (other ? other->gameObject().name() : "none"));
  }
  static void reflect(TypeBuilder& t) {
    t.field("size", &Site::size)
        .op("Mark", &Site::Mark)
        .op("Grow", &Site::Grow)
        .op("Receive", &Site::Receive)
        .op("Neighbour", &Site::Neighbour);
  }

protected:
  // Protected, so the registry can describe this type as a base but has no way to create one;
  // "create" stays empty in its record.
  Site() = default;
};

class Hut : public Site {
public:
  float roof = 0;
  void Grow(int n) override { calls.push_back("Hut.Grow " + std::to_string(n)); }
  // Naming the base brings in its fields and operations ahead of the ones added here, so the
  // fields read "size", then "roof".
  static void reflect(TypeBuilder& t) { t.base<Site>().field("roof", &Hut::roof); }
};

/// Two levels down, with its own operation under a base's name.
class Tower : public Hut {
public:
  // This hides the base's method and does not override it, as that one is not virtual. Without the
  // registration below, a call by name would run Site's version.
  void Mark() { calls.push_back("Tower.Mark"); }
  static void reflect(TypeBuilder& t) { t.base<Hut>().op("Mark", &Tower::Mark); }
};

// A component outside the family, used where a wrong type is needed.
class Shed : public Component {
public:
  static void reflect(TypeBuilder&) {}
};

DW_REGISTER_COMPONENT_AS(Site, "RegistryTestSite");
DW_REGISTER_COMPONENT_AS(Hut, "RegistryTestHut");
DW_REGISTER_COMPONENT_AS(Tower, "RegistryTestTower");
DW_REGISTER_COMPONENT_AS(Shed, "RegistryTestShed");

// Lists fields, then a "|", then operations, so that one comparison covers the order within both
// lists and which list an entry is in.
std::vector<std::string> names(const TypeInfo& info) {
  std::vector<std::string> out;
  for (auto& f : info.fields) out.push_back(f.name);
  out.push_back("|");
  for (auto& o : info.operations) out.push_back(o.name);
  return out;
}

TEST(TypeRegistry, ASubclassInheritsItsBasesFieldsAndOperations) {
  const TypeRegistry& registry = TypeRegistry::instance();
  const TypeInfo& site = *registry.find("RegistryTestSite");
  const TypeInfo& hut = *registry.find("RegistryTestHut");
  const TypeInfo& tower = *registry.find("RegistryTestTower");
  EXPECT_EQ(names(hut),
            (std::vector<std::string>{"size", "roof", "|", "Mark", "Grow", "Receive", "Neighbour"}));
  EXPECT_EQ(names(tower), names(hut)) << "a replaced operation keeps its place";
  EXPECT_FALSE(site.create) << "a base with a protected constructor is not added to objects";
  EXPECT_TRUE(hut.create);

  struct Case {
    const TypeInfo* type;
    const char* name;
    bool isA;
  };
  // The relation holds for a type itself and for bases at any depth, but not from a base down to
  // its subclass nor between unrelated types.
  for (const Case& c : {Case{&hut, "RegistryTestSite", true}, Case{&tower, "RegistryTestSite", true},
                        Case{&tower, "RegistryTestHut", true}, Case{&site, "RegistryTestHut", false},
                        Case{&hut, "RegistryTestTower", false}, Case{&hut, "RegistryTestHut", true},
                        Case{registry.find("RegistryTestShed"), "RegistryTestSite", false}})
    EXPECT_EQ(c.type->isA(std::string_view(c.name)), c.isA) << c.type->name << " is a " << c.name;

  HeadlessWorld w;
  GameObject& o = w.scene().createObject("Tower");
  auto* t = o.addComponent<Tower>();
  // Asking by a base's name finds the derived component, two levels up as well as one.
  EXPECT_EQ(o.getComponent("RegistryTestSite"), t);
  EXPECT_EQ(o.getComponent("RegistryTestHut"), t);
  EXPECT_EQ(o.getComponent("RegistryTestShed"), nullptr);
  std::string error;
  EXPECT_TRUE(callOperation(*t, "Grow", 2, &error)) << error;
  EXPECT_TRUE(callOperation(*t, "Mark", {}, &error)) << error;
  // "Grow" was registered with Site's method and reaches Hut's override by virtual dispatch.
  // "Mark" reaches Tower's only because Tower registered its own.
  EXPECT_EQ(t->calls, (std::vector<std::string>{"Hut.Grow 2", "Tower.Mark"}));
  EXPECT_EQ(readField(*t, "size"), Json(1));
}

TEST(TypeRegistry, OperationsTakeComponentsAndRecordsOfTheirType) {
  HeadlessWorld w;
  auto* hut = w.scene().createObject("Hut").addComponent<Hut>();
  auto* tower = w.scene().createObject("Tower").addComponent<Tower>();
  auto* shed = w.scene().createObject("Shed").addComponent<Shed>();
  const Delivery wood{"Wood", 3};
  std::string error;
  // A record travels as its type and an address, so the object must stay alive for the length of
  // the call.
  EXPECT_TRUE(callOperation(*hut, "Receive", RecordArg{typeid(Delivery), &wood}, &error)) << error;
  // A Tower is accepted where a Site is asked for, since it derives from Site through Hut.
  EXPECT_TRUE(callOperation(*hut, "Neighbour", Ref<Component>(tower), &error)) << error;
  EXPECT_TRUE(callOperation(*hut, "Neighbour", Ref<Component>(), &error)) << "a pointer takes none";

  // Being a component is not enough: the argument must be of the parameter's class. The error
  // gives the operation under the name of the component it was called on, though Site declared it.
  EXPECT_FALSE(callOperation(*hut, "Neighbour", Ref<Component>(shed), &error));
  EXPECT_EQ(error,
            "operation 'RegistryTestHut.Neighbour' takes an argument of kind component RegistryTestSite");
  // The address is still that of a Delivery and only the stated type differs, so the refusal rests
  // on the type alone.
  EXPECT_FALSE(callOperation(*hut, "Receive", RecordArg{typeid(int), &wood}, &error));
  EXPECT_EQ(error, "operation 'RegistryTestHut.Receive' takes an argument of kind record Delivery");
  EXPECT_FALSE(callOperation(*hut, "Receive", 3, &error));
  // Just the three accepted calls left a line, which shows that a refused argument stops the call
  // before the method runs.
  EXPECT_EQ(hut->calls, (std::vector<std::string>{"Receive 3 Wood", "Neighbour Tower", "Neighbour none"}));
}

}  // namespace
}  // namespace dw
