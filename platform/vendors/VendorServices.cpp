/*
 * Owns the sandboxes, their configuration and journal, and runs the queue through which they
 * answer. A sandbox calls record() to journal a call and deliver() to queue its reply; onPhase()
 * then runs the replies that are due in the Input phase of a frame. configure() swaps the whole
 * set of sandboxes, so references from the accessors below last only until the next configure().
 */
#include "platform/vendors/VendorServices.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/Resources.h"
#include "platform/system/DeviceInfo.h"
#include "platform/system/LaunchOptions.h"
#include "platform/system/Reachability.h"
#include "platform/vendors/SandboxAdjust.h"
#include "platform/vendors/SandboxAppLovinMax.h"
#include "platform/vendors/SandboxFacebook.h"
#include "platform/vendors/SandboxFirebaseAnalytics.h"
#include "platform/vendors/SandboxFirebaseApp.h"
#include "platform/vendors/SandboxFirebaseRemoteConfig.h"
#include "platform/vendors/SandboxGameAnalytics.h"

namespace dw {

VendorServices::VendorServices(Engine& engine) : engine_(engine) {
  std::string file;
  if (const LaunchOptions* launch = engine.findService<LaunchOptions>()) {
    file = launch->vendorsFile;
    if (!launch->journalFile.empty()) journal_.openFile(launch->journalFile);
  }
  if (file.empty()) {
    const auto shipped = Resources::assetsRoot() / "vendors" / "sandbox.json";
    if (std::filesystem::is_regular_file(shipped)) file = shipped.string();
  }
  // With no file from the launch options or the shipped assets, the sandboxes run on
  // SandboxConfig's default values.
  configure(file.empty() ? SandboxConfig{} : SandboxConfig::loadFile(file));
}

VendorServices::~VendorServices() = default;

void VendorServices::configure(const SandboxConfig& config) {
  config_ = config;
  // Queued answers may hold pointers to the old sandboxes, so they are dropped, uncalled, before
  // those are replaced.
  pending_.clear();
  engine_.service<DeviceInfo>().setUniqueIdentifier(config.deviceId);
  engine_.service<Reachability>().setTimeline(config.reachability);
  firebaseApp_ = std::make_unique<SandboxFirebaseApp>(*this);
  firebaseAnalytics_ = std::make_unique<SandboxFirebaseAnalytics>(*this);
  firebaseRemoteConfig_ = std::make_unique<SandboxFirebaseRemoteConfig>(*this);
  facebook_ = std::make_unique<SandboxFacebook>(*this);
  gameAnalytics_ = std::make_unique<SandboxGameAnalytics>(*this);
  adjust_ = std::make_unique<SandboxAdjust>(*this);
  appLovinMax_ = std::make_unique<SandboxAppLovinMax>(*this);
}

FirebaseApp& VendorServices::firebaseApp() { return *firebaseApp_; }
FirebaseAnalytics& VendorServices::firebaseAnalytics() { return *firebaseAnalytics_; }
Facebook& VendorServices::facebook() { return *facebook_; }
GameAnalytics& VendorServices::gameAnalytics() { return *gameAnalytics_; }
Adjust& VendorServices::adjust() { return *adjust_; }
AppLovinMax& VendorServices::appLovinMax() { return *appLovinMax_; }

FirebaseRemoteConfig* VendorServices::firebaseRemoteConfig() {
  const bool configured = config_.remoteConfig.configured;
  // The request is journaled even when it is refused.
  record("FirebaseRemoteConfig", "defaultInstance", Json::object(), configured ? "" : "not configured in the project");
  return configured ? firebaseRemoteConfig_.get() : nullptr;
}

void VendorServices::deliver(double realSeconds, std::function<void()> fn) {
  // The due time is on the unscaled clock, so a paused game still gets its answers. Order numbers
  // keep answers with equal times in the sequence they were queued.
  pending_.push_back({engine_.time().unscaledTime() + realSeconds, nextOrder_++, std::move(fn)});
}

void VendorServices::record(const std::string& service, const std::string& operation, Json args,
                            std::string rejected) {
  journal_.record({engine_.time().time(), service, operation, std::move(args), std::move(rejected)});
}

void VendorServices::onPhase(FramePhase phase) {
  if (phase != FramePhase::Input || pending_.empty()) return;
  // The margin lets an answer due at 0.30000000000000004 run in a frame at 0.3 despite rounding.
  const double now = engine_.time().unscaledTime() + 1e-9;
  // Due answers leave pending_ before any runs, because a running answer may call deliver() and
  // grow that vector.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->at <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });
  // Answers may queue further answers; those wait for a later frame.
  for (auto& p : due) p.fn();
}

std::string maskSecret(const std::string& secret) {
  // Short secrets are hidden whole: "ab" gives "***", while "abcd" gives "ab***".
  if (secret.size() <= 2) return "***";
  return secret.substr(0, 2) + "***";
}

}  // namespace dw
