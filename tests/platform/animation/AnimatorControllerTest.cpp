#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include "AnimationTesting.h"
#include "support/HeadlessWorld.h"
#include "support/ScratchResources.h"

using namespace dw;
using namespace dw::testing;
using ::testing::HasSubstr;

namespace {

// One controller with a single mistake in it and the text its failure must contain.
struct BadController {
  const char* name;
  const char* json;
  // Matched as a substring, so a row may begin at the clip, state or condition and leave out the
  // file name; the first row pins the message from the file name on.
  const char* message;
};

TEST(AnimatorControllerLoad, BadDataFailsNamingWhereAndWhat) {
  const BadController cases[] = {
      {"unknown event operation",
       R"({"clips": {"Chop": {"length": 1, "events": [{"time": 0.3, "operation": "Hitt"}]}},
           "states": [{"name": "S", "clip": "Chop"}]})",
       "inline.controller.json: clip Chop: event 0 (Hitt): unknown operation 'Hitt' (no component type registers it)"},
      {"event constant the operation cannot take",
       R"({"clips": {"Chop": {"length": 1, "events": [{"time": 0.3, "operation": "Hit", "arg": 2}]}},
           "states": [{"name": "S", "clip": "Chop"}]})",
       "clip Chop: event 0 (Hit): operation 'Hit' takes an argument of kind none"},
      {"event outside its clip",
       R"({"clips": {"Chop": {"length": 1, "events": [{"time": 1.5, "operation": "Hit"}]}},
           "states": [{"name": "S", "clip": "Chop"}]})",
       "clip Chop: event 0 (Hit): field time: time 1.500000 is outside the clip"},
      {"clip without length", R"({"clips": {"Chop": {"length": 0}}, "states": [{"name": "S", "clip": "Chop"}]})",
       "clip Chop: field length: the length must be above 0"},
      {"pose key that is not [time, x, y, z]",
       R"({"clips": {"Chop": {"length": 1, "pose": [{"part": "Arm", "keys": [[0, 0, 0, 0], [0.5, -90, 0]]}]}},
           "states": [{"name": "S", "clip": "Chop"}]})",
       "clip Chop: field pose: track 0: field keys: key 1: a key is four numbers, [time, x, y, z] in seconds and "
       "degrees; this one is [0.5,-90,0]"},
      {"pose key outside its clip",
       R"({"clips": {"Chop": {"length": 1, "pose": [{"part": "Arm", "keys": [[0, 0, 0, 0], [1.5, -90, 0, 0]]}]}},
           "states": [{"name": "S", "clip": "Chop"}]})",
       "clip Chop: field pose: track 0: field keys: key 1: time 1.500000 is outside the clip"},
      {"pose keys out of order",
       R"({"clips": {"Chop": {"length": 1, "pose": [{"part": "Arm", "keys": [[0.5, 0, 0, 0], [0.2, -90, 0, 0]]}]}},
           "states": [{"name": "S", "clip": "Chop"}]})",
       "track 0: field keys: key 1: the keys must come in time order"},
      {"two tracks for one part",
       R"({"clips": {"Chop": {"length": 1, "pose": [{"part": "Arm", "keys": [[0, 0, 0, 0]]},
                                                    {"part": "Arm", "keys": [[0, 9, 0, 0]]}]}},
           "states": [{"name": "S", "clip": "Chop"}]})",
       "clip Chop: field pose: track 1: part 'Arm' has two tracks"},
      {"pose track without a part",
       R"({"clips": {"Chop": {"length": 1, "pose": [{"keys": [[0, 0, 0, 0]]}]}}, "states": [{"name": "S", "clip": "Chop"}]})",
       "clip Chop: field pose: track 0: missing field 'part'"},
      {"unknown state in a transition",
       R"({"states": [{"name": "Idle", "transitions": [{"to": "Wlk", "exitTime": 1}]}, {"name": "Walk"}]})",
       "inline.controller.json: state Idle: transition 0 (to Wlk): field to: unknown state 'Wlk'"},
      {"unknown parameter in a condition",
       R"({"parameters": [{"name": "Speed", "type": "float"}],
           "states": [{"name": "Idle", "transitions": [{"to": "Walk",
             "conditions": [{"parameter": "Sped", "mode": "greater", "threshold": 0.1}]}]}, {"name": "Walk"}]})",
       "state Idle: transition 0 (to Walk): field conditions: condition 0: field parameter: unknown parameter 'Sped'"},
      {"unknown parameter in an any-state condition",
       R"({"states": [{"name": "Die"}], "anyState": [{"to": "Die", "conditions": [{"parameter": "Dead"}]}]})",
       "anyState: transition 0 (to Die): field conditions: condition 0: field parameter: unknown parameter 'Dead'"},
      {"mode that does not fit the parameter",
       R"({"parameters": [{"name": "Wet", "type": "bool"}],
           "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [
             {"parameter": "Wet", "mode": "greater", "threshold": 1}]}]}]})",
       "condition 0: field mode: mode 'greater' does not apply to the bool parameter 'Wet'"},
      {"float comparison without a mode",
       R"({"parameters": [{"name": "Speed", "type": "float"}],
           "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Speed"}]}]}]})",
       "condition 0: missing field 'mode' for the float parameter 'Speed'"},
      {"int compared with a fraction",
       R"({"parameters": [{"name": "Hits", "type": "int"}],
           "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [
             {"parameter": "Hits", "mode": "equals", "threshold": 1.5}]}]}]})",
       "condition 0: field threshold: wrong type: expected an integer, got a number"},
      {"transition that can never be decided",
       R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
       "state A: transition 0 (to A): a transition needs conditions or an exit time"},
      {"unknown clip", R"({"states": [{"name": "S", "clip": "Nope"}]})",
       "state S: field clip: unknown clip 'Nope'"},
      {"speed parameter that is not a float",
       R"({"parameters": [{"name": "Fast", "type": "bool"}], "states": [{"name": "S", "speedParameter": "Fast"}]})",
       "state S: field speedParameter: the speed parameter 'Fast' must be a float"},
      {"unknown parameter type", R"({"parameters": [{"name": "P", "type": "vector"}], "states": [{"name": "S"}]})",
       "parameter 0: field type: unknown parameter type 'vector'"},
      {"duplicate state", R"({"states": [{"name": "S"}, {"name": "S"}]})", "states[1]: duplicate or empty state name 'S'"},
      {"unknown member", R"({"states": [{"name": "S", "colour": "red"}]})", "states[0]: field colour: unknown field"},
      {"no states", R"({"parameters": []})", "a controller needs at least one state"},
      {"unknown default state", R"({"states": [{"name": "S"}], "defaultState": "T"})",
       "field defaultState: unknown state 'T'"},
      {"transition into another layer's state",
       R"({"states": [{"name": "Walk"}],
           "layers": [{"name": "Arms", "states": [{"name": "Rest", "transitions": [{"to": "Walk", "exitTime": 1}]}]}]})",
       "layers[0]: layer Arms: state Rest: transition 0 (to Walk): field to: unknown state 'Walk'"},
      {"duplicate layer",
       R"({"states": [{"name": "S"}], "layers": [{"name": "Arms", "states": [{"name": "A"}]},
                                                {"name": "Arms", "states": [{"name": "B"}]}]})",
       "layers[1]: duplicate or empty layer name 'Arms'"},
      {"layer without states", R"({"states": [{"name": "S"}], "layers": [{"name": "Arms"}]})",
       "layers[0]: layer Arms: missing field 'states'"},
  };
  for (const BadController& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(controllerError(c.json), HasSubstr(c.message));
  }
}

// Both the default state and Idle's transition name Walk before the states array reaches it, so
// names can be resolved only once the whole list of states is known.
TEST(AnimatorControllerLoad, NamesResolveToIndicesAndForwardReferencesWork) {
  auto c = parseController(R"({
    "parameters": [{"name": "Speed", "type": "float", "default": 0.5}, {"name": "Die", "type": "trigger"}],
    "defaultState": "Walk",
    "states": [{"name": "Idle", "transitions": [{"to": "Walk", "conditions": [
                  {"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}]},
               {"name": "Walk"}],
    "anyState": [{"to": "Idle", "conditions": [{"parameter": "Die"}]}]})");
  // Walk is the second state, hence index 1; a default of 0 would mean the "defaultState" field
  // was ignored.
  EXPECT_EQ(c->base().defaultState, 1);
  EXPECT_EQ(c->base().states[0].transitions[0].to, 1);
  // Die is the second parameter. Speed, at index 0, is what a lookup that stopped at the first
  // entry would give.
  EXPECT_EQ(c->base().anyStateTransitions[0].conditions[0].parameter, 1);
  EXPECT_DOUBLE_EQ(c->parameters[0].defaultValue, 0.5);
}

// The same kind of mistake as in the table, but reached through a scene: loadScene returns false
// and the reason goes to the log, where it must carry the name of the controller file and not just
// that of the scene.
TEST(AnimatorControllerLoad, ASceneWithABadControllerFailsNamingTheControllerFile) {
  const ScratchResources resources("dw-animator-controller");
  // Has to be written before loadScene runs. The scene refers to it by the same path without
  // ".json".
  resources.write("Animation/BrokenForSceneTest.json",
                  R"({"clips": {"Chop": {"length": 1, "events": [{"time": 0.5, "operation": "NoSuchOperation"}]}},
                      "states": [{"name": "S", "clip": "Chop"}]})");
  HeadlessWorld w;
  const bool loaded = w.loadScene(R"({"objects": [{"name": "Hero",
      "components": [{"component": "Animator", "controller": "Animation/BrokenForSceneTest"}]}]})");
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(w.log().contains("BrokenForSceneTest.json: clip Chop: event 0 (NoSuchOperation): unknown operation"));
}

// Hit is a registered operation, so the controller loads; the object simply has no EventRecorder
// to take the call.
TEST(AnimatorControllerLoad, EventsWithoutAReceiverOnTheObjectAreReportedOnce) {
  HeadlessWorld w;
  auto& o = w.scene().createObject("Rabbit");
  auto* a = o.addComponent<Animator>();
  a->setController(parseController(R"({"clips": {"Hop": {"length": 0.5, "loop": true,
      "events": [{"time": 0.1, "operation": "Hit"}]}}, "states": [{"name": "S", "clip": "Hop"}]})"));
  // The clip loops, so the event can come round again within these frames.
  w.stepFrames(60);
  // Counting the object's prefix instead of the full message also catches a second warning with
  // different wording.
  EXPECT_EQ(w.log().count("Animator on 'Rabbit'"), 1u);
  EXPECT_TRUE(w.log().contains("clip Hop: event Hit at 0.100000 s: no component on the object takes operation 'Hit'"));
}

}  // namespace
