#pragma once
// What the vendor sandboxes answer: readiness delays, outcomes, server values, the device's network
// and identity. Read from a JSON file (shipped default: assets/vendors/sandbox.json).

#include <map>
#include <string>
#include <vector>

#include "platform/system/Reachability.h"
#include "platform/vendors/FirebaseApp.h"

namespace dw {

/// How a shown full-screen advert ends in the sandbox.
enum class SandboxAdOutcome { Watched, ClosedEarly, DisplayFailed };
DW_ENUM_NAMES(SandboxAdOutcome, "Watched", "ClosedEarly", "DisplayFailed");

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

  /// One advert format of the mediation sandbox. Sequences are used one entry per load or show; the
  /// last entry repeats.
  struct AdUnit {
    double loadDelay = 0.5;
    std::vector<bool> fills = {true};
    std::string failReason = "No Fill";
    std::vector<SandboxAdOutcome> outcomes = {SandboxAdOutcome::Watched};
    /// Real seconds a full-screen advert runs before its reward and its close.
    double duration = 5;
    double revenue = 0.01;
    std::string network = "SandboxNetwork";
    std::string precision = "exact";
  };
  struct Mediation {
    double initDelay = 0.2;
    AdUnit interstitial, rewarded, banner;
  };
  /// The attribution sandbox; an empty result field is reported as missing.
  struct Attribution {
    double startDelay = 0.3;
    bool sessionSucceeds = true;
    std::map<std::string, std::string> result;
  };

  std::string deviceId = "sandbox-device-0001";
  std::vector<Reachability::Change> reachability;
  Firebase firebase;
  RemoteConfig remoteConfig;
  Facebook facebook;
  Mediation mediation;
  Attribution attribution;

  /// Reads a configuration; each bad member is logged with `source` and its path and keeps its default.
  static SandboxConfig parse(const Json& j, const std::string& source);
  /// Reads a file; an unreadable or malformed file is logged and yields the defaults.
  static SandboxConfig loadFile(const std::string& path);
};

}  // namespace dw
