#pragma once
// How this run was launched, for platform and SDK code that must not depend on the executables.

#include <string>

#include "platform/core/Engine.h"

namespace dw {

/// Launch settings the runner passes down: files the vendor sandboxes read and write.
class LaunchOptions : public EngineService {
public:
  explicit LaunchOptions(Engine&) {}

  /// Sandbox configuration (readiness, fill, failures, answers); empty means the built-in defaults.
  std::string vendorsFile;
  /// Where the sandboxes append their call journal (JSON lines); empty means no journal.
  std::string journalFile;
};

}  // namespace dw
