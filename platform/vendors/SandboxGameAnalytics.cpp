#include "platform/vendors/SandboxGameAnalytics.h"

#include <cctype>
#include <cstring>

#include "platform/vendors/VendorServices.h"

namespace dw {

namespace {
constexpr const char* kGameAnalyticsService = "GameAnalytics";

/// Why the service refuses the id, or empty.
std::string designEventProblem(const std::string& id) {
  // Splits on ':' and checks parts from the left: "a:b" has two parts, while "a::b", "a:" and an
  // empty id each contain an empty part.
  size_t parts = 0, start = 0;
  while (true) {
    const size_t end = id.find(':', start);
    const std::string part = id.substr(start, end == std::string::npos ? std::string::npos : end - start);
    ++parts;
    if (part.empty()) return "empty part";
    if (part.size() > SandboxGameAnalytics::kMaxPartLength) return "part longer than 32 characters: " + part;
    for (char c : part)
      if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(" -_.()!?", c))
        return std::string("character '") + c + "' not allowed";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Counted after the loop, so a bad part is reported ahead of an excess of parts.
  if (parts > SandboxGameAnalytics::kMaxParts) return "more than 5 parts";
  return "";
}
}  // namespace

void SandboxGameAnalytics::initialize() {
  services_.record(kGameAnalyticsService, "initialize", Json::object(), initialized_ ? "already initialised" : "");
  initialized_ = true;
}

void SandboxGameAnalytics::newDesignEvent(const std::string& eventId) {
  std::string rejected = initialized_ ? designEventProblem(eventId) : "not initialised";
  services_.record(kGameAnalyticsService, "newDesignEvent", {{"eventId", eventId}}, rejected);
}

}  // namespace dw
