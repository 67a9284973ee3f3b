/*
 * Registers the recording component and turns inline JSON into a controller or into the text of
 * its load failure; an exception other than LoadError still reaches the test.
 */
#include "AnimationTesting.h"

#include <algorithm>
#include <sstream>

namespace dw::testing {

DW_REGISTER_COMPONENT_AS(EventRecorder, "EventRecorder");

void EventRecorder::Scale(float f) {
  // Streamed because std::to_string would write "Scale 0.500000" for 0.5.
  std::ostringstream s;
  s << "Scale " << f;
  calls.push_back(s.str());
}

long EventRecorder::count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }

std::shared_ptr<const AnimatorController> parseController(const std::string& json) {
  LoadContext ctx("inline.controller.json");
  return AnimatorController::parse(Json::parse(json), ctx);
}

std::string controllerError(const std::string& json) {
  try {
    parseController(json);
  } catch (const LoadError& e) {
    return e.what();
  }
  return "";
}

}  // namespace dw::testing
