/*
 * Records accepted and refused calls in a journal and checks that accepted() returns just those
 * with an empty rejected text, by service or by service and operation.
 */
#include "platform/vendors/VendorJournal.h"

#include <gtest/gtest.h>

namespace {

TEST(VendorJournal, AcceptedKeepsTheServicesAcceptedEntriesInOrder) {
  dw::VendorJournal journal;
  const struct {
    const char* service;
    const char* operation;
    const char* rejected;
  } calls[] = {{"Facebook", "logAppEvent", ""}, {"Facebook", "logAppEvent", "not initialised"},
               {"Adjust", "trackEvent", ""}, {"Facebook", "activateApp", ""},
               {"Facebook", "logAppEvent", ""}, {"Facebook", "activateApp", "not initialised"}};
  // The row index serves as the entry's time, so the times found name the rows.
  for (size_t i = 0; i < std::size(calls); ++i)
    journal.record({double(i), calls[i].service, calls[i].operation, dw::Json::object(), calls[i].rejected});

  const auto times = [](const std::vector<dw::JournalEntry>& entries) {
    std::vector<double> out;
    for (auto& e : entries) out.push_back(e.t);
    return out;
  };
  // Row 1 matches but was refused, which leaves 0 and 4.
  EXPECT_EQ(times(journal.accepted("Facebook", "logAppEvent")), (std::vector<double>{0, 4}));
  EXPECT_EQ(times(journal.accepted("Facebook")), (std::vector<double>{0, 3, 4}));
  EXPECT_TRUE(journal.accepted("GameAnalytics").empty());
}

}  // namespace
