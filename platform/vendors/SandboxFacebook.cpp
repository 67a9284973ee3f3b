#include "platform/vendors/SandboxFacebook.h"

#include <regex>

#include "platform/vendors/VendorServices.h"

namespace dw {

namespace {
constexpr const char* kFacebookService = "Facebook";
}

void SandboxFacebook::init(std::function<void()> onInit, std::function<void(bool)> /*onVisibility*/) {
  if (initRequested_) {
    services_.record(kFacebookService, "init", Json::object(), "already initialised once");
    return;
  }
  initRequested_ = true;
  const auto& cfg = services_.config().facebook;
  services_.record(kFacebookService, "init", Json::object());
  // The sandbox never shows screens of its own, so the visibility callback never runs.
  services_.deliver(cfg.initDelay, [this, ok = cfg.initSucceeds, onInit = std::move(onInit)] {
    initialized_ = ok;
    onInit();
  });
}

void SandboxFacebook::activateApp() {
  services_.record(kFacebookService, "activateApp", Json::object(), initialized_ ? "" : "not initialised");
}

void SandboxFacebook::logAppEvent(const std::string& name, std::optional<float> valueToSum,
                                  const std::optional<std::map<std::string, FacebookValue>>& parameters) {
  static const std::regex kName("^[0-9a-zA-Z_][0-9a-zA-Z _-]{0,39}$");
  Json args{{"name", name}};
  if (valueToSum) args["valueToSum"] = *valueToSum;
  std::string rejected;
  if (!initialized_) rejected = "not initialised";
  else if (!std::regex_match(name, kName)) rejected = "invalid event name";
  else if (!eventNames_.count(name) && eventNames_.size() >= kMaxEventNames) rejected = "more than 1000 event names";
  if (parameters) {
    args["parameters"] = Json::object();
    Json dropped = Json::array();
    for (auto& [key, value] : *parameters) {
      const auto* text = std::get_if<std::string>(&value);
      if (args["parameters"].size() >= kMaxParameters)
        dropped.push_back({{"name", key}, {"why", "more than 25 parameters"}});
      else if (text && text->size() > 100)
        dropped.push_back({{"name", key}, {"why", "string value longer than 100 characters"}});
      else
        args["parameters"][key] = std::visit([](const auto& v) { return Json(v); }, value);
    }
    if (!dropped.empty()) args["droppedParameters"] = dropped;
  }
  if (rejected.empty()) eventNames_.insert(name);
  services_.record(kFacebookService, "logAppEvent", args, rejected);
}

void SandboxFacebook::setAdvertiserTrackingEnabled(bool enabled) {
  services_.record(kFacebookService, "setAdvertiserTrackingEnabled", {{"enabled", enabled}});
}

}  // namespace dw
