/*
 * Makes calls to the sandboxed analytics and Facebook services and reads the vendor journal to see
 * which were accepted; it also parses a faulty configuration and checks the log. A refused call is
 * journalled too, with its reason in rejected, which stays empty for an accepted one. Each test
 * makes its own HeadlessWorld and takes the services from that world's engine.
 */
#include "platform/vendors/VendorServices.h"

#include <gtest/gtest.h>

#include "support/HeadlessWorld.h"

namespace {

// Returns a copy, so later calls may add to the journal. The journal must not be empty, so a
// vendor call has to come first.
dw::JournalEntry last(dw::VendorServices& v) { return v.journal().entries().back(); }

TEST(SandboxFirebaseAnalytics, DropsWhatTheServiceDropsAndJournalsItsErrorEvent) {
  dw::HeadlessWorld w;
  auto& v = w.engine().service<dw::VendorServices>();
  // The two long names sit on either side of the length limit: 40 characters pass, 41 give error
  // 2.
  const struct {
    const char* name;
    int errorCode;  // 0: accepted
  } cases[] = {{"level_up", 0}, {"ad_click", 13}, {"firebase_thing", 13}, {"1st", 2}, {"has-hyphen", 2},
               {"a234567890123456789012345678901234567890", 0}, {"a2345678901234567890123456789012345678901", 2}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    v.journal().clear();
    v.firebaseAnalytics().logEvent(c.name);
    auto logged = v.journal().entries("FirebaseAnalytics", "logEvent");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rejected.empty(), c.errorCode == 0);
    if (c.errorCode) {
      // The code is read from the newest entry, the refusal itself from the logEvent entry.
      EXPECT_EQ(last(v).args["firebase_error"], c.errorCode);
    }
  }
}

TEST(SandboxFirebaseAnalytics, DropsTooLongValuesAndExtraParameters) {
  dw::HeadlessWorld w;
  auto& v = w.engine().service<dw::VendorServices>();
  // 27 parameters go in. The 101-character text is dropped without using up a slot, which leaves
  // p0 to p25; the first 25 stay and p25 goes.
  std::vector<dw::FirebaseParameter> params{{"long_text", std::string(101, 'x')}};
  for (int i = 0; i < 26; ++i) params.push_back({"p" + std::to_string(i), int64_t(i)});
  v.firebaseAnalytics().logEvent("many", params);
  auto logged = v.journal().entries("FirebaseAnalytics", "logEvent");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_TRUE(logged[0].rejected.empty());
  EXPECT_EQ(logged[0].args["parameters"].size(), 25u);
  EXPECT_FALSE(logged[0].args["parameters"].contains("long_text"));
  EXPECT_FALSE(logged[0].args["parameters"].contains("p25"));
}

TEST(SandboxGameAnalytics, DesignEventRules) {
  dw::HeadlessWorld w;
  auto& v = w.engine().service<dw::VendorServices>();
  v.gameAnalytics().newDesignEvent("early");
  EXPECT_EQ(last(v).rejected, "not initialised");
  v.gameAnalytics().initialize();
  // Five parts pass and a sixth is refused, as are an empty part, a 33-character part and the '#'.
  const struct {
    std::string id;
    bool accepted;
  } cases[] = {{"Quest:Done:3", true}, {"a:b:c:d:e", true}, {"a:b:c:d:e:f", false}, {"x::y", false},
               {std::string(33, 'q'), false}, {"ok (fine)!?", true}, {"bad#char", false}};
  for (auto& c : cases) {
    v.gameAnalytics().newDesignEvent(c.id);
    EXPECT_EQ(last(v).rejected.empty(), c.accepted) << c.id;
  }
}

TEST(SandboxConfig, BadMembersAreNamedAndKeepTheirDefaults) {
  dw::HeadlessWorld w;
  // One bad member does not stop the parse: initSucceeds comes after two of them and is still
  // read.
  const auto config = dw::SandboxConfig::parse(
      dw::Json::parse(R"({"firebase": {"dependencyStatus": "Sometimes", "dependencyDelay": -1},
                          "facebook": {"initSucceeds": false}, "reachability": [{"at": 2, "state": "Wifi"}]})"),
      "vendors.json");
  EXPECT_TRUE(w.log().contains("vendors.json: firebase.dependencyStatus: expected one of the value names"));
  EXPECT_TRUE(w.log().contains("vendors.json: firebase.dependencyDelay"));
  EXPECT_TRUE(w.log().contains("vendors.json: reachability[0].state"));
  EXPECT_EQ(config.firebase.dependencyStatus, dw::FirebaseDependencyStatus::Available);
  EXPECT_FALSE(config.facebook.initSucceeds);
}

TEST(SandboxFacebook, AnswersInitialisationOnTheMainThreadAfterItsDelay) {
  dw::HeadlessWorld w;
  auto& v = w.engine().service<dw::VendorServices>();
  v.configure(dw::SandboxConfig::parse(dw::Json::parse(R"({"facebook": {"initDelay": 0.5}})"), "test"));
  bool answered = false;
  v.facebook().init([&] { answered = true; }, [](bool) {});
  v.facebook().logAppEvent("too_soon", 0.0f, std::nullopt);
  EXPECT_EQ(last(v).rejected, "not initialised");
  // 0.4 s is short of the 0.5 s delay; the next 0.2 s brings the total to 0.6 s.
  w.engine().runFor(0.4);
  EXPECT_FALSE(answered);
  w.engine().runFor(0.2);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(v.facebook().isInitialized());
  v.facebook().init([] {}, [](bool) {});
  EXPECT_EQ(last(v).rejected, "already initialised once");
}

}  // namespace
