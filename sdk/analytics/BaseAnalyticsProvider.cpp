/*
 * Holds events back until the service's outcome is known, then replays or discards them.
 */
#include "sdk/analytics/BaseAnalyticsProvider.h"

#include "platform/log/Log.h"

namespace kiln {

void BaseAnalyticsProvider::LogEvent(const KilnAnalyticsEvent& evnt) {
  if (_isInitialized) Send(evnt);
  else if (!_failed) _eventCache.push_back(evnt);
}

void BaseAnalyticsProvider::MarkReady(const std::string& readyLine) {
  // Set before the replay, so an event logged meanwhile goes straight to Send.
  _isInitialized = true;
  if (!readyLine.empty()) dw::logInfo(readyLine + ". Cached Events: " + std::to_string(_eventCache.size()));
  // Emptying the cache before the first Send means a repeated MarkReady cannot send these events
  // twice.
  const auto cached = std::move(_eventCache);
  _eventCache.clear();
  for (const auto& evnt : cached) Send(evnt);
  // After the replay: whatever a listener logs comes after the cached events.
  Initialized.invoke();
}

void BaseAnalyticsProvider::MarkFailed(const std::string& serviceName) {
  _failed = true;
  // Logged before the clear; afterwards the count would read 0.
  dw::logWarning(serviceName + " failed to start; its events are dropped. Cached Events: " +
                 std::to_string(_eventCache.size()));
  _eventCache.clear();
}

}  // namespace kiln
