// The store contract, run against both backends, plus the default save path and backend choice.

#include <stdlib.h>

#include <functional>

#include "StoreTesting.h"
#include "platform/log/Log.h"

namespace dw {
namespace {

using testing_store::sameValue;
using testing_store::TempFolder;
using testing_store::valueCases;

// Runs one set of checks against a memory store and a SQLite store, with a factory for the backend
// as the test parameter, so both must answer alike. Each of these tests gets a new scratch folder
// and a store made by the factory before its body runs. Separate tests cover the default save
// path, which depends on environment variables that the fixture puts back afterwards, and
// openStore, which gives a private store or a file depending on the path.
struct Backend {
  const char* name;
  std::function<std::unique_ptr<Store>(const TempFolder&)> make;
  friend void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }
};

class StoreContract : public ::testing::TestWithParam<Backend> {
protected:
  // A failed ASSERT here keeps the test body from running, so the bodies use store_ without
  // checking it.
  void SetUp() override {
    Log::setStderr(false);
    ASSERT_TRUE(folder_.ok());
    store_ = GetParam().make(folder_);
    ASSERT_TRUE(store_);
  }

  // Declared before store_ so that it is destroyed after it: the store goes first, then the folder
  // holding its file is removed.
  TempFolder folder_;
  std::unique_ptr<Store> store_;
};

TEST_P(StoreContract, EachTypeReadsBackExactlyAndOtherTypesYieldTheDefault) {
  const auto cases = valueCases();
  // All cases are written before the first is read, so a write that disturbs another key shows up.
  for (const auto& c : cases) ASSERT_TRUE(store_->set(c.key, c.value)) << c.key;

  for (const auto& c : cases) {
    SCOPED_TRACE("key '" + c.key + "'");
    EXPECT_TRUE(store_->hasKey(c.key));
    EXPECT_TRUE(sameValue(c.value, store_->get(c.key)));
    // A pointer is null when the case holds another type, and that getter must then return its
    // fallback. For "int.zero", getInt gives 0, getFloat 9.5 and getString "default".
    const int* asInt = std::get_if<int>(&c.value);
    const float* asFloat = std::get_if<float>(&c.value);
    const std::string* asString = std::get_if<std::string>(&c.value);
    EXPECT_EQ(store_->getInt(c.key, 99), asInt ? *asInt : 99);
    // Compared with sameValue because plain equality would fail on NaN and accept 0.0 for -0.0.
    EXPECT_TRUE(sameValue(asFloat ? *asFloat : 9.5f, store_->getFloat(c.key, 9.5f)));
    EXPECT_EQ(store_->getString(c.key, "default"), asString ? *asString : "default");
  }
}

TEST_P(StoreContract, AbsentKeyYieldsDefaults) {
  store_->setInt("present", 1);
  EXPECT_FALSE(store_->hasKey("absent"));
  EXPECT_FALSE(store_->get("absent"));
  EXPECT_EQ(store_->getInt("absent"), 0);
  EXPECT_EQ(store_->getInt("absent", -4), -4);
  EXPECT_EQ(store_->getFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(store_->getString("absent", "none"), "none");
  EXPECT_EQ(store_->getString("absent"), "");
}

TEST_P(StoreContract, WritingAnotherTypeReplacesTheKeysType) {
  ASSERT_TRUE(store_->setInt("PlayerPosition", 3));
  ASSERT_TRUE(store_->setString("PlayerPosition", "27,-0.4,118"));
  EXPECT_EQ(store_->getInt("PlayerPosition", -1), -1);
  EXPECT_EQ(store_->getString("PlayerPosition"), "27,-0.4,118");
  ASSERT_TRUE(store_->setFloat("PlayerPosition", 1.25f));
  EXPECT_EQ(store_->getString("PlayerPosition", "gone"), "gone");
  EXPECT_EQ(store_->getFloat("PlayerPosition"), 1.25f);
  // Three writes with three types leave one entry, so a backend that kept an entry per type would
  // fail here.
  EXPECT_EQ(store_->keys(), std::vector<std::string>{"PlayerPosition"});
}

TEST_P(StoreContract, DeleteKeyRemovesOnlyThatKey) {
  store_->setInt("a", 1);
  store_->setFloat("b", 2.0f);
  store_->setString("c", "3");
  store_->deleteKey("b");
  // Deleting an absent key must leave the other entries alone, which the checks below confirm.
  store_->deleteKey("never-written");
  EXPECT_FALSE(store_->hasKey("b"));
  EXPECT_EQ(store_->getFloat("b", -1.0f), -1.0f);
  EXPECT_EQ(store_->keys(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(store_->getInt("a"), 1);
  EXPECT_EQ(store_->getString("c"), "3");
}

TEST_P(StoreContract, DeleteAllEmptiesTheStoreAndItStaysUsable) {
  for (const auto& c : valueCases()) store_->set(c.key, c.value);
  store_->deleteAll();
  EXPECT_TRUE(store_->keys().empty());
  EXPECT_FALSE(store_->hasKey("int.max"));
  // 8 differs from the value stored under this key before deleteAll, so a leftover cannot pass.
  ASSERT_TRUE(store_->setInt("int.max", 8));
  EXPECT_EQ(store_->getInt("int.max"), 8);
  EXPECT_EQ(store_->keys(), std::vector<std::string>{"int.max"});
}

TEST_P(StoreContract, KeysAreListedOnceInByteOrder) {
  // Upper case before lower case and UTF-8 after ASCII: byte order, not the locale's.
  const std::vector<std::string> written = {"b", "\xC3\xA4pple", "B", "a10", "a", "a2", "", "a"};
  // Eight writes give seven keys because "a" comes twice, and the empty string counts as a key.
  // "a10" sorts before "a2" since the byte '1' is lower than '2'.
  for (const auto& key : written) store_->setInt(key, 1);
  std::vector<std::string> expected = {"", "B", "a", "a10", "a2", "b", "\xC3\xA4pple"};
  EXPECT_EQ(store_->keys(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Backends, StoreContract,
    ::testing::Values(Backend{"Memory", [](const TempFolder&) { return makeMemoryStore(); }},
                      Backend{"Sqlite",
                              [](const TempFolder& f) { return openSqliteStore(f.file("save.db")); }}),
    [](const auto& info) { return std::string(info.param.name); });

/// Sets and restores the two variables the save path depends on.
class StoreSavePath : public ::testing::Test {
protected:
  void SetUp() override {
    // A variable that was not set keeps an empty optional, so TearDown can unset it again instead
    // of leaving an empty string.
    for (auto& saved : saved_)
      if (const char* value = std::getenv(saved.name)) saved.value = value;
  }
  void TearDown() override {
    for (const auto& saved : saved_) put(saved.name, saved.value);
  }
  static void put(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }

private:
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  Saved saved_[2] = {{"XDG_DATA_HOME", {}}, {"HOME", {}}};
};

TEST_F(StoreSavePath, FollowsXdgDataHomeElseHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all fall back to
  // .local/share under HOME.
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/driftwood/save.db"},
      {std::nullopt, "/home/castaway/.local/share/driftwood/save.db"},
      {"", "/home/castaway/.local/share/driftwood/save.db"},
      {"relative/data", "/home/castaway/.local/share/driftwood/save.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("(unset)"));
    put("HOME", "/home/castaway");
    put("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(defaultSavePath(), c.expected);
  }
}

TEST(OpenStore, MemoryNameGivesAPrivateStoreAndAPathGivesTheFile) {
  Log::setStderr(false);
  TempFolder folder;
  ASSERT_TRUE(folder.ok());

  auto first = openStore(":memory:");
  ASSERT_TRUE(first);
  first->setInt("k", 1);
  // The first store is still open here, so the name alone must not lead to shared data.
  EXPECT_FALSE(openStore(":memory:")->hasKey("k"));

  // The nested folders do not exist yet, so opening the store has to create them.
  const std::string path = folder.file("nested/driftwood/save.db");
  // The returned pointer is a temporary that ends with this statement, so the value read below has
  // to come from the file.
  openStore(path)->setInt("k", 2);
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_EQ(openStore(path)->getInt("k"), 2);
}

}  // namespace
}  // namespace dw
