#include "app/InputRecorder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/RunClock.h"
#include "platform/input/InputState.h"
#include "platform/log/Log.h"
#include "platform/ui/UiSystem.h"

namespace dw {

namespace {

/// Whether two paths name one file: the same file on disk, or the same path once made absolute.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::absolute(a, ec).lexically_normal() == std::filesystem::absolute(b, ec).lexically_normal();
}

}  // namespace

std::string recordingSaveCopy(const std::string& recordFile) { return recordFile + ".save.db"; }

bool openRecording(const std::string& path, const std::string& inputFile, const std::string& savePath,
                   std::ofstream& out, std::string& error) {
  namespace fs = std::filesystem;
  const auto fail = [&](const std::string& why) {
    error = "cannot record to '" + path + "': " + why;
    return false;
  };
  if (!inputFile.empty() && sameFile(path, inputFile)) return fail("it is the input script being played");
  if (savePath != ":memory:" && sameFile(path, savePath)) return fail("it is the save file");
  if (savePath != ":memory:" && sameFile(recordingSaveCopy(path), savePath))
    return fail("the save file is where the recording keeps its copy of the save");
  std::error_code ec;
  if (fs::is_directory(path, ec)) return fail("it is a folder");
  const fs::path folder = fs::absolute(path, ec).parent_path();
  if (!fs::is_directory(folder, ec)) return fail("the folder '" + folder.string() + "' does not exist");
  errno = 0;
  out.open(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail(errno ? std::strerror(errno) : "it cannot be opened for writing");
  return true;
}

InputRecorder::InputRecorder(Engine& engine) : engine_(engine) {
  engine_.service<RunClock>();  // counts every frame, as it does for the input player
}

void InputRecorder::start(std::ofstream out, const std::string& path, const std::vector<std::string>& header) {
  out_ = std::move(out);
  path_ = path;
  recording_ = true;
  engine_.service<InputState>();  // exists before the first frame, so the recorder sees it in every one
  for (const std::string& line : header) out_ << "# " << line << "\n";
  flush();
}

void InputRecorder::finish() {
  if (!recording_) return;
  InputAction quit;
  quit.kind = InputAction::Kind::Quit;
  write(quit);
  recording_ = false;
  out_.close();
}

void InputRecorder::onApplicationFocus(bool focused) {
  InputAction a;
  a.kind = InputAction::Kind::Focus;
  a.flag = focused;
  pending_.push_back(a);
}

void InputRecorder::onApplicationPause(bool paused) {
  InputAction a;
  a.kind = InputAction::Kind::Pause;
  a.flag = paused;
  pending_.push_back(a);
}

void InputRecorder::applied(const InputAction& action) {
  using Kind = InputAction::Kind;
  // Focus and pause are heard as the application hears them; quit ends the recording; the rest goes
  // through InputState, where this frame's phase picks it up.
  if (action.kind == Kind::Click || action.kind == Kind::Call || action.kind == Kind::Clock) pending_.push_back(action);
}

void InputRecorder::onPhase(FramePhase phase) {
  if (phase != FramePhase::Input || !recording_) return;
  for (InputAction& a : std::exchange(pending_, {})) write(std::move(a));

  const glm::vec2 screen = engine_.service<UiSystem>().screenSize();
  if (screen_ != screen) {
    InputAction a;
    a.kind = InputAction::Kind::Screen;
    a.x = screen.x;
    a.y = screen.y;
    write(a);
    screen_ = screen;
  }

  const InputState& input = engine_.service<InputState>();
  std::bitset<16> keys;
  std::vector<Key> held;
  for (size_t k = 0; k < dwEnumNames(Key{}).size(); ++k)
    if (input.keyHeld(Key(k))) {
      keys.set(k);
      held.push_back(Key(k));
    }
  if (keys != keys_) {
    InputAction a;
    a.kind = InputAction::Kind::Keys;
    a.keys = std::move(held);
    write(a);
    keys_ = keys;
  }

  if (input.heldDirection() != direction_) {
    InputAction a;
    a.kind = InputAction::Kind::Joystick;
    a.letGo = !input.heldDirection();
    if (!a.letGo) {
      a.x = input.heldDirection()->x;
      a.y = input.heldDirection()->y;
    }
    write(a);
    direction_ = input.heldDirection();
  }

  using Event = InputState::PointerEvent;
  for (const InputState::Queued& e : input.queuedPointerEvents()) {
    InputAction a;
    a.kind = e.kind == Event::Down   ? InputAction::Kind::Press
             : e.kind == Event::Move ? InputAction::Kind::Drag
             : e.kind == Event::Up   ? InputAction::Kind::Release
                                     : InputAction::Kind::Scroll;
    a.x = e.at.x;
    a.y = e.at.y;
    a.notches = e.notches;
    write(a);
  }
}

void InputRecorder::write(InputAction action) {
  // Due at the end of the frame that takes it in, on the clock the replay's input player reads.
  action.at = engine_.service<RunClock>().elapsed();
  out_ << scriptLine(action).dump() << "\n";
  flush();
}

void InputRecorder::flush() {
  errno = 0;
  if (out_.flush() || !error_.empty()) return;
  // Play goes on; the session ends with this error and exit code 1.
  error_ = "cannot write the recording '" + path_ + "'" + (errno ? std::string(": ") + std::strerror(errno) : "");
  logError(error_);
}

}  // namespace dw
