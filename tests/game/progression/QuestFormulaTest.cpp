// Quest formulas: plain text substitution in record order, the int conversion, parse errors, the
// stored records read back, and the kept results against evaluation afresh.

#include "game/progression/QuestFormula.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "game/progression/QuestTesting.h"

namespace dw::testing_quests {
namespace {

// Substitution works on raw text and knows nothing of word boundaries, so the order of the records
// decides the result. The third field of a record is the quest it belongs to, with -1 for a record
// that all quests see.
TEST(QuestFormulaText, SubstitutesPlainTextInRecordOrder) {
  // WoodHave stands before Have on purpose. With the two swapped, "WoodHave*10" would become
  // "Wood1*10" for quest 1 instead of "7*10".
  const std::vector<QuestDataContainer> records = {
      {"WoodHave", 7, -1}, {"Have", 1, -1}, {"Wood", 4, 2}, {"StoneCollect", 9, 3}};
  struct Case {
    const char* formula;
    int questId;
    const char* text;
  };
  // The quest id picks the private records that apply: the Wood record (4) belongs to quest 2, so
  // quest 1 keeps the word "Wood" in its text.
  for (const Case& c : std::vector<Case>{
           {"WoodHave*10", 1, "7*10"},          // the longer name came first
           {"StoneHave + Have", 1, "Stone1 + 1"},  // a name inside a longer one is replaced too
           {"Wood + WoodWood", 2, "4 + 44"},       // quest 2 sees its own record
           {"Wood + StoneCollect", 1, "Wood + StoneCollect"},  // but quest 1 sees neither private record
           {"StoneCollect/StoneCollect", 3, "9/9"},
       })
    EXPECT_EQ(QuestFormula::substitute(c.formula, records, c.questId), c.text) << c.formula;
}

// The result is cut towards zero, so -3.5 gives -3 and not -4. Values outside the int range go to
// the nearer limit, but a nonzero number over zero gives INT_MIN whatever its sign, and 0/0 gives
// 0.
TEST(QuestFormulaText, ConvertsToIntByTheQuestRules) {
  struct Case {
    const char* text;
    int value;
  };
  // A name left over after substitution counts as 0, so min(Unknown, 1) + 2 is 0 + 2. Comparisons
  // give 1 or 0, which makes the last case 1 + 0.
  for (const Case& c : std::vector<Case>{{"7/2", 3},
                                         {"-7/2", -3},
                                         {"5/0", INT_MIN},
                                         {"-5/0", INT_MIN},
                                         {"0/0", 0},
                                         {"3e10", INT_MAX},
                                         {"-3e10", INT_MIN},
                                         {"Unknown", 0},
                                         {"min(Unknown, 1) + 2", 2},
                                         {"(3 > 2) + (1 == 1 && 0)", 1}}) {
    const QuestFormulaResult r = QuestFormula::evaluate(c.text);
    EXPECT_EQ(r.value, c.value) << c.text;
    // Division by zero, overflow and unknown names are ordinary results; none of them may be
    // reported as a parse error.
    EXPECT_EQ(r.parseError, "") << c.text;
  }
}

// Before any stone is reported, StoneCollect has no record and reads as 0. Quest 1 is then 5/0 and
// quest 2 is 5 - 5/0, and both must end at INT_MIN, below the goal of 1. A conversion to INT_MAX
// would make them claimable at once.
TEST_F(QuestTest, APositiveCounterOverZeroKeepsTheQuestFromBeingClaimable) {
  load({quest(1, "WoodCollect / StoneCollect", 1), quest(2, "WoodCollect - WoodCollect / StoneCollect", 1)});
  QuestsController::AddQuestData("WoodCollect", 5, true);
  EXPECT_EQ(progress(1), INT_MIN);
  EXPECT_EQ(state(1), QuestState::AVAILABLE);
  EXPECT_EQ(progress(2), INT_MIN);
  // Add mode counts only for available quests, so this report reaches quest 1 just because INT_MIN
  // kept it available. Its formula is now 5/5 = 1, which meets the goal.
  QuestsController::AddQuestData("StoneCollect", 5, true);
  EXPECT_EQ(progress(1), 1);
  EXPECT_EQ(state(1), QuestState::CLAIMABLE);
}

TEST_F(QuestTest, AFormulaThatDoesNotParseLogsItsTextOnEveryEvaluation) {
  load({quest(1, "WoodHave +", 0), quest(2, "", 1)});
  QuestsController::AddQuestData("WoodHave", 3, false);
  // Drops anything logged during the load and the report, so the lines counted below come from the
  // next two calls alone.
  world.log().clear();
  EXPECT_EQ(progress(1), 0);
  EXPECT_EQ(state(1), QuestState::CLAIMABLE) << "goal 0 is reached by the progress 0 of a broken formula";
  // One line comes from progress(1) and one from state(1), which evaluates the formula again: a
  // failed parse is logged each time, not just once.
  ASSERT_EQ(world.log().lines().size(), 2u);
  const CaptureLogSink::Line& line = world.log().lines()[0];
  EXPECT_EQ(line.level, LogLevel::Info);
  // The logged text is the formula after substitution, "3 +", not the "WoodHave +" it was written
  // as.
  const std::string prefix = "3 + ParseNumber ParseException: ";
  ASSERT_EQ(line.message.substr(0, prefix.size()), prefix) << line.message;
  EXPECT_GT(line.message.size(), prefix.size()) << "the evaluator's message follows";
  EXPECT_EQ(world.log().lines()[1].message, line.message);
  EXPECT_EQ(progress(2), 0) << "an empty formula is 0, silently";
  EXPECT_EQ(world.log().lines().size(), 2u);
}

class BadStoredRecords : public QuestTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadStoredRecords, AreLoggedAndLeftInTheStoreUntilTheFirstChange) {
  const std::string text = GetParam();
  // Stored before the scene loads, so the text is in place when the records are first read.
  world.store().setString("QuestDatas", text);
  load({quest(1, "WoodHave", 1)});
  EXPECT_EQ(progress(1), 0);
  EXPECT_TRUE(QuestsController::QuestData().list.empty());
  // The records have been asked for twice by now, through progress() and QuestData(), yet the
  // failure is logged once.
  ASSERT_EQ(world.log().count("store key \"QuestDatas\""), 1u);
  EXPECT_EQ(world.log().lines()[size_t(world.log().indexOf("QuestDatas"))].level, LogLevel::Error);

  // With the button hidden, the add-mode report below is dropped, so nothing is written and the
  // unreadable text stays as it was.
  controller().questButton->setActive(false);
  QuestsController::AddQuestData("WoodCollect", 1, true);
  EXPECT_EQ(stored(), text) << "a dropped report changes nothing";
  // Set mode works without the button. This first real change replaces the whole stored text with
  // the new record.
  QuestsController::AddQuestData("WoodHave", 2, false);
  EXPECT_EQ(stored(), R"({"list":[{"key":"WoodHave","intValue":2,"questId":-1}]})");
}

// The texts go from broken JSON, through a wrong root, list or element type, to single fields of
// the wrong type. 4294967296 is 2^32, one of the values that do not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Texts, BadStoredRecords,
                         ::testing::Values("not json", "{\"list\": [", "[]", "{\"list\": 5}", "{\"list\": [3]}",
                                           R"({"list": [{"key": 3, "intValue": 1, "questId": -1}]})",
                                           R"({"list": [{"key": "WoodHave", "intValue": "5", "questId": -1}]})",
                                           R"({"list": [{"key": "WoodHave", "intValue": 1.5, "questId": -1}]})",
                                           R"({"list": [{"key": "WoodHave", "intValue": 4294967296, "questId": -1}]})",
                                           R"({"list": [{"key": "WoodHave", "intValue": 1, "questId": true}]})"));

// The escaped quote in a key and the lowest int must survive both reading and writing.
TEST_F(QuestTest, RecordsAreReadBackAsStored) {
  world.store().setString(
      "QuestDatas",
      R"({"list": [{"key": "WoodCollect", "intValue": 4, "questId": 1}, {"key": "Na\"me", "intValue": -2147483648, "questId": -1}]})");
  load({quest(1, "WoodCollect", 5)});
  EXPECT_EQ(records(), (std::vector<std::tuple<std::string, int, int>>{{"WoodCollect", 4, 1}, {"Na\"me", INT_MIN, -1}}));
  // Adds to the record that was read, 4 + 1 = 5, rather than starting a new one, and so reaches
  // the goal of 5.
  QuestsController::AddQuestData("WoodCollect", 1, true);
  EXPECT_EQ(stored(),
            R"({"list":[{"key":"WoodCollect","intValue":5,"questId":1},{"key":"Na\"me","intValue":-2147483648,"questId":-1}]})");
  EXPECT_EQ(state(1), QuestState::CLAIMABLE);
}

TEST_F(QuestTest, KeptResultsReadTheNumbersAsTheSubstitutedTextDoes) {
  // Each formula is read with one value, then another: a kept result must follow the text the new
  // value makes, where a sign binds with the operators around it and digits join their neighbours.
  struct Case {
    const char* formula;
    int first, firstProgress, second, secondProgress;
  };
  const std::vector<Case> cases = {{"Wood^2", 3, 9, -3, -9},     // "-3^2"
                                   {"2^Wood*8", 2, 32, -1, 4},   // "2^-1*8"
                                   {"10-Wood", 4, 6, -4, 14},    // "10--4"
                                   {"Wood7", 3, 37, 12, 127},    // joined to the digit after it
                                   {"7Wood", 3, 73, 12, 712},    // and before it
                                   {"Wood.5*2", 3, 7, 12, 25},   // a point makes a decimal
                                   {"x_Wood + 1", 3, 1, 4, 1},   // a name that nobody reports
                                   {"min(Wood, 40)", 3, 3, 50, 40}};
  std::vector<QuestDefiniton> quests;
  for (size_t i = 0; i < cases.size(); ++i) quests.push_back(quest(int(i) + 1, cases[i].formula, 1000000));
  load(quests);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    QuestsController::AddQuestData("Wood", c.first, false);
    EXPECT_EQ(progress(int(i) + 1), c.firstProgress) << c.formula << " with " << c.first;
    QuestsController::AddQuestData("Wood", c.second, false);
    EXPECT_EQ(progress(int(i) + 1), c.secondProgress) << c.formula << " with " << c.second;
  }
}

TEST_F(QuestTest, KeptResultsEqualEvaluationAfresh) {
  // Names that are parts of each other, names with digits that substituted numbers can complete,
  // negative values, private and global records, and formulas that sometimes do not parse; numbers
  // that land next to names, points, exponents, calls, powers and signs, where the substituted text
  // reads differently from the number alone.
  const std::vector<std::string> names = {"Wood", "WoodHave", "Have", "Crate1Break", "Crate", "1Break", "a1",
                                          "a", "-", "StoneCollect", "b2", "e", "x_y", "7"};
  const std::vector<std::string> formulas = {"WoodHave + Have",     "Crate1Break + Crate2Break", "a1 * a",
                                             "Wood / StoneCollect", "WoodHave*10 + Wood",        "Crate - 1Break",
                                             "a- -a1",              "min(WoodHave, 3) + a",      "2^Wood - Wood^2",
                                             "Wood.5 + .5Wood",     "a(1) + b2",                 "1e1Wood + 2e",
                                             "-Wood*-a",            "b2b + 2b",                  "x_y/x_y + (Have)(Have)",
                                             "Wood7 + 7Wood",       "max(Have,Wood)-Have%Wood", "Crate+1Break"};
  std::vector<QuestDefiniton> quests;
  for (size_t i = 0; i < formulas.size(); ++i) quests.push_back(quest(int(i) + 1, formulas[i], 1000000));
  load(quests);
  QuestBook& book = QuestBook::current();
  std::mt19937 random(7);
  const auto evaluated = [&](const QuestDefiniton& q, bool caching) {
    book.setCaching(caching);
    world.log().clear();
    const int value = book.result(q.formula, q.id);
    std::vector<std::string> lines;
    for (const CaptureLogSink::Line& line : world.log().lines()) lines.push_back(line.message);
    return std::make_pair(value, lines);
  };
  for (int step = 0; step < 600; ++step) {
    const std::string& name = names[random() % names.size()];
    const int value = int(random() % 41) - 12;
    if (random() % 2)
      book.set(name, value);
    else
      book.add(name, value, int(random() % (formulas.size() + 1)));
    for (const QuestDefiniton& q : quests)
      ASSERT_EQ(evaluated(q, true), evaluated(q, false)) << q.formula << " for quest " << q.id << " at step " << step;
    // The stored text, patched where values changed, says what the records say.
    book.save();
    Json expected = {{"list", Json::array()}};
    for (const QuestDataContainer& r : QuestsController::QuestData().list)
      expected["list"].push_back({{"key", r.key}, {"intValue", r.intValue}, {"questId", r.questId}});
    ASSERT_EQ(Json::parse(stored()), expected) << "at step " << step;
  }
}

}  // namespace
}  // namespace dw::testing_quests
