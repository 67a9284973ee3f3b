#pragma once
// A timed input script: JSON lines, each {"at": <game seconds>, <one action>}.
//   {"at": 0.5, "joystick": [0, 1]}                 held until the next joystick line; null lets go
//   {"at": 1, "click": "Canvas/Play"}
//   {"at": 1, "press": [640, 360]}   {"at": 1.2, "drag": [700, 360]}   {"at": 1.5, "release": [700, 360]}
//   {"at": 1, "scroll": [640, 360, -1]}   the pointer in screen pixels from the bottom-left, y up
//   {"at": 1, "keys": ["W", "Space"]}                the keys held from then on; [] lets go of all
//   {"at": 0, "screen": [1280, 720]}                 the screen size in pixels that the pointer lines use
//   {"at": 2, "call": "Spawner", "component": "Spawner", "operation": "SetInterval", "args": [0.5]}
//   {"at": 3, "focus": false}   {"at": 3, "pause": true}   {"at": 4, "clock": "+25h"}   {"at": 9, "quit": true}
// Lines that start with '#' are comments.

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/JsonText.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/InputState.h"

namespace dw {

/// One line of an input script.
struct InputAction {
  enum class Kind { Joystick, Click, Call, Focus, Pause, Quit, Clock, Press, Drag, Release, Scroll, Keys, Screen };
  Kind kind = Kind::Quit;
  double at = 0;
  int line = 0;
  float x = 0, y = 0;      // joystick, the pointer lines, screen
  bool letGo = false;      // joystick: null lets go of the stick
  float notches = 0;       // scroll
  std::vector<Key> keys;   // keys
  std::string target;      // click and call: the object path
  std::string component;   // call
  std::string operation;   // call
  OpArg arg;               // call; an object argument stays a path until the call
  std::string objectArg;   // call: the object path of an Object argument
  bool flag = false;       // focus, pause
  std::chrono::seconds shift{0};  // clock
};

/// The script line that `InputScript::parse` reads back as `action` (its "line" aside).
Json scriptLine(const InputAction& action);

/// A parsed input script; every action and name is checked as it is read.
struct InputScript {
  std::string file;
  std::vector<InputAction> actions;

  /// Reads a script file; a LoadError names the file and line.
  static InputScript load(const std::string& path);
  static InputScript parse(const std::string& text, const std::string& file);
  /// For the commands: reads `path` into `out` unless it is empty; false, with the error logged,
  /// when the script cannot be read.
  static bool loadLogged(const std::string& path, InputScript& out);
  /// "file:line".
  std::string where(const InputAction& action) const { return file + ":" + std::to_string(action.line); }
};

}  // namespace dw
