#include "app/desktop/SdlEventScript.h"

#include <fstream>

#include "platform/core/JsonText.h"
#include "platform/core/LoadContext.h"

namespace dw {

namespace {

SDL_Event readEvent(const Json& j, const std::string& where) {
  const auto fail = [&](const std::string& what) -> SDL_Event { throw LoadError(where + ": " + what); };
  const auto point = [&](int& x, int& y) {
    const Json& at = j.contains("at") ? j["at"] : Json();
    if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number())
      fail("\"at\" must be [x, y] window units");
    x = at[0].get<int>();
    y = at[1].get<int>();
  };
  SDL_Event e{};
  if (j.contains("key")) {
    const SDL_Scancode code = j["key"].is_string() ? SDL_GetScancodeFromName(j["key"].get<std::string>().c_str())
                                                   : SDL_SCANCODE_UNKNOWN;
    if (code == SDL_SCANCODE_UNKNOWN) return fail("unknown key " + j["key"].dump());
    if (!j.contains("down") || !j["down"].is_boolean()) return fail("\"down\" must be true or false");
    const bool down = j["down"].get<bool>();
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  } else if (j.contains("mouse")) {
    const std::string kind = j["mouse"].is_string() ? j["mouse"].get<std::string>() : "";
    if (kind == "move") {
      e.type = SDL_MOUSEMOTION;
      point(e.motion.x, e.motion.y);
      e.motion.state = SDL_BUTTON_LMASK;
    } else if (kind == "down" || kind == "up") {
      e.type = kind == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      point(e.button.x, e.button.y);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = kind == "down" ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
    } else {
      return fail("\"mouse\" must be \"down\", \"move\" or \"up\"");
    }
  } else if (j.contains("wheel")) {
    if (!j["wheel"].is_number()) return fail("\"wheel\" must be a number of notches");
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = j["wheel"].get<float>();
    e.wheel.y = int(e.wheel.preciseY);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    point(e.wheel.mouseX, e.wheel.mouseY);
  } else if (j.contains("window")) {
    const std::string what = j["window"].is_string() ? j["window"].get<std::string>() : "";
    if (what == "close") {
      e.type = SDL_QUIT;
      return e;
    }
    e.type = SDL_WINDOWEVENT;
    if (what == "focus-gained") e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    else if (what == "focus-lost") e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    else if (what == "minimized") e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    else if (what == "restored") e.window.event = SDL_WINDOWEVENT_RESTORED;
    else return fail("\"window\" must be focus-gained, focus-lost, minimized, restored or close");
  } else {
    return fail("no event (one of key, mouse, wheel, window)");
  }
  return e;
}

}  // namespace

SdlEventScript SdlEventScript::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path + ": cannot read the event script");
  SdlEventScript script;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const std::string where = path + ":" + std::to_string(number);
    const Json j = parseJsonText(line, where);
    if (!j.is_object() || !j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<long>() < 1)
      throw LoadError(where + ": \"frame\" must be a frame number from 1");
    Timed t{j["frame"].get<long>(), readEvent(j, where)};
    if (!script.events_.empty() && t.frame < script.events_.back().frame)
      throw LoadError(where + ": \"frame\" goes back");
    script.events_.push_back(t);
  }
  return script;
}

void SdlEventScript::pushDue(long frame, Uint32 windowId) {
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    SDL_Event e = events_[next_].event;
    e.common.timestamp = SDL_GetTicks();
    // Every window event kind keeps its window id in the same place.
    if (e.type != SDL_QUIT) e.window.windowID = windowId;
    SDL_PushEvent(&e);
  }
}

}  // namespace dw
