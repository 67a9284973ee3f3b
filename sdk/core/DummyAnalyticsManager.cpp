/*
 * Builds one warning line per event from its id and parameter values, without the parameter keys;
 * null parameters add nothing.
 */
#include "sdk/core/DummyAnalyticsManager.h"

#include "platform/log/Log.h"

namespace kiln {

void DummyAnalyticsManager::Initialize() { dw::logInfo("Dummy Analytics Manager Initialized."); }

void DummyAnalyticsManager::LogEvent(const KilnAnalyticsEvent& evnt) {
  std::string line = "[Analytics Event]: " + evnt.EventId;
  if (evnt.Parameters)
    for (auto& [key, param] : *evnt.Parameters) line += ":" + param.text();
  dw::logWarning(line);
}

}  // namespace kiln
