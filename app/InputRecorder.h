#pragma once
// Writes a session's input as an input script (app/InputScript.h): what the game took in at each
// frame, on the run's clock, so that `driftwood run --input` with the same save, seed, clock and
// frame time plays the same frames with the same input.

#include <bitset>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/InputScript.h"
#include "platform/core/Engine.h"

namespace dw {

/// Where a recording keeps the save as its session found it, beside the script.
std::string recordingSaveCopy(const std::string& recordFile);

/// Opens `path` afresh for a recording; false, with `error` saying why, when it cannot be written or
/// names the input script or the save it would overwrite.
bool openRecording(const std::string& path, const std::string& inputFile, const std::string& savePath,
                   std::ofstream& out, std::string& error);

/// At every Input phase, after the input player and before InputState takes them in, writes the
/// frame's pointer events and the changes of the held keys, the held stick direction and the screen
/// size, with what the application heard (focus, pause) and the script actions that bypass InputState.
/// Each line is flushed as it is written, so a session that crashes still leaves a usable script.
class InputRecorder : public EngineService {
public:
  explicit InputRecorder(Engine& engine);

  /// Starts writing to `out` (see openRecording): `header` lines first, as comments.
  void start(std::ofstream out, const std::string& path, const std::vector<std::string>& header);
  /// Ends the script with a quit at the run's time, so that a replay stops after the same frame.
  void finish();

  void onPhase(FramePhase phase) override;
  /// After the input player (-100), before InputState (0).
  int phaseOrder() const override { return -50; }
  void onApplicationFocus(bool focused) override;
  void onApplicationPause(bool paused) override;
  /// A script action the input player applied; those that InputState does not see are written.
  void applied(const InputAction& action);

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

private:
  void write(InputAction action);
  /// Flushes what was written; the first failure is kept and logged.
  void flush();

  Engine& engine_;
  std::ofstream out_;
  std::string path_;
  bool recording_ = false;
  /// Heard since the last Input phase; written, in order, with the next one.
  std::vector<InputAction> pending_;
  std::optional<glm::vec2> direction_;
  std::bitset<16> keys_;
  std::optional<glm::vec2> screen_;
  std::string error_;
};

}  // namespace dw
