#pragma once
// The outside services the SDK calls, behind their interfaces. Headless and desktop builds carry the
// local sandboxes; answers are delivered on the main thread at the start of a frame, after their
// configured real-time delays, and every call is journaled.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/vendors/Adjust.h"
#include "platform/vendors/AppLovinMax.h"
#include "platform/vendors/Facebook.h"
#include "platform/vendors/FirebaseAnalytics.h"
#include "platform/vendors/FirebaseApp.h"
#include "platform/vendors/FirebaseRemoteConfig.h"
#include "platform/vendors/GameAnalytics.h"
#include "platform/vendors/SandboxConfig.h"
#include "platform/vendors/VendorJournal.h"

namespace dw {

class SandboxAdjust;
class SandboxAppLovinMax;
class SandboxFacebook;
class SandboxFirebaseAnalytics;
class SandboxFirebaseApp;
class SandboxFirebaseRemoteConfig;
class SandboxGameAnalytics;

/// Engine service owning the vendor services, their configuration and journal.
class VendorServices : public EngineService {
public:
  /// Configures from LaunchOptions' vendors file when set, else the shipped assets/vendors/sandbox.json.
  explicit VendorServices(Engine& engine);
  ~VendorServices() override;

  /// Replaces the sandboxes with fresh ones answering as `config` says.
  void configure(const SandboxConfig& config);
  const SandboxConfig& config() const { return config_; }
  VendorJournal& journal() { return journal_; }

  FirebaseApp& firebaseApp();
  FirebaseAnalytics& firebaseAnalytics();
  /// The default Remote Config instance, or null when the service is not configured in the project.
  FirebaseRemoteConfig* firebaseRemoteConfig();
  Facebook& facebook();
  GameAnalytics& gameAnalytics();
  Adjust& adjust();
  AppLovinMax& appLovinMax();

  // --- for the sandboxes ---
  Engine& engine() { return engine_; }
  /// Runs `fn` on the main thread once `realSeconds` have passed.
  void deliver(double realSeconds, std::function<void()> fn);
  void record(const std::string& service, const std::string& operation, Json args, std::string rejected = "");

  void onPhase(FramePhase phase) override;

private:
  struct Pending {
    double at;
    long order;
    std::function<void()> fn;
  };

  Engine& engine_;
  SandboxConfig config_;
  VendorJournal journal_;
  std::vector<Pending> pending_;
  long nextOrder_ = 0;
  std::unique_ptr<SandboxFirebaseApp> firebaseApp_;
  std::unique_ptr<SandboxFirebaseAnalytics> firebaseAnalytics_;
  std::unique_ptr<SandboxFirebaseRemoteConfig> firebaseRemoteConfig_;
  std::unique_ptr<SandboxFacebook> facebook_;
  std::unique_ptr<SandboxGameAnalytics> gameAnalytics_;
  std::unique_ptr<SandboxAdjust> adjust_;
  std::unique_ptr<SandboxAppLovinMax> appLovinMax_;
};

/// Masks a key, token or unit id for logs and journals: its first two characters, then "***".
std::string maskSecret(const std::string& secret);

}  // namespace dw
