#pragma once
// What the vendor sandboxes answer: readiness delays, outcomes, server values, the device's network
// and identity. Read from a JSON file (shipped default: assets/vendors/sandbox.json).

#include <map>
#include <string>
#include <vector>

#include "platform/system/Reachability.h"
#include "platform/vendors/FirebaseApp.h"

namespace dw {

/// The sandboxes' settings. Delays are real seconds.
struct SandboxConfig {
  struct Firebase {
    FirebaseDependencyStatus dependencyStatus = FirebaseDependencyStatus::Available;
    double dependencyDelay = 0.3;
    bool crashlyticsCollection = true;
  };
  struct RemoteConfig {
    bool configured = true;
    double fetchLatency = 0.5;
    bool fetchFails = false;
    bool activateFails = false;
    /// The values on the simulated server, as text.
    std::map<std::string, std::string> values;
  };
  struct Facebook {
    double initDelay = 0.5;
    bool initSucceeds = true;
  };

  std::string deviceId = "sandbox-device-0001";
  std::vector<Reachability::Change> reachability;
  Firebase firebase;
  RemoteConfig remoteConfig;
  Facebook facebook;

  /// Reads a configuration; each bad member is logged with `source` and its path and keeps its default.
  static SandboxConfig parse(const Json& j, const std::string& source);
  /// Reads a file; an unreadable or malformed file is logged and yields the defaults.
  static SandboxConfig loadFile(const std::string& path);
};

}  // namespace dw
