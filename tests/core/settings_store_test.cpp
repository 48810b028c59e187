/*
 * Saves, loads and damages settings groups kept as JSON text in the preferences store, along with
 * the config version and the debug flag read from the group "other". The save and load functions
 * share one process-wide store with preferencesStore(), so a test can plant raw text that
 * saveSettings would not write and then see how loading takes it. Reopening the store over the
 * same file shows what really reached the disk.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/logger.h"
#include "core/preferences_store.h"
#include "core/settings_store.h"

namespace lirafon {
namespace {

using nlohmann::ordered_json;

class SettingsStoreTest : public ::testing::Test {
 protected:
  // A test gets its own fixture and so its own directory; opening a store there replaces the one
  // the previous test used.
  void SetUp() override { openPreferencesStore(dir_.filePath("prefs.ini")); }
  QTemporaryDir dir_;
};

TEST_F(SettingsStoreTest, GroupIsStoredAsCompactJsonInMemberOrder) {
  const ordered_json group = {{"zeta", 1}, {"alpha", 16.0}, {"none", nullptr}, {"text", "中文 \"q\""},
                              {"list", {1, 2}}};
  saveSettings("player_settings", group);
  EXPECT_EQ(preferencesStore().text("player_settings"),
            QString::fromUtf8(R"({"zeta":1,"alpha":16.0,"none":null,"text":"中文 \"q\"","list":[1,2]})"));
  const auto loaded = loadSettingsMap("player_settings");
  ASSERT_TRUE(loaded);
  // Comparing the dumps is stricter than ==, for which 16.0 and an integer 16 are equal.
  EXPECT_EQ(loaded->dump(), group.dump());

  // Written through to the file: a fresh store over it reads the same group.
  openPreferencesStore(dir_.filePath("prefs.ini"));
  EXPECT_EQ(loadSettingsMap("player_settings"), group);
}

TEST_F(SettingsStoreTest, AbsentOrEmptyTextIsNothing) {
  EXPECT_EQ(loadSettingsMap("other"), std::nullopt);
  preferencesStore().setText("other", "");
  EXPECT_EQ(loadSettingsMap("other"), std::nullopt);
  bool readerRan = false;
  const auto group = loadSettingsGroup("other", [&](const ordered_json&) {
    readerRan = true;
    return 1;
  });
  EXPECT_EQ(group, std::nullopt);
  EXPECT_FALSE(readerRan);
}

// With member "k" and depth 2 this gives {"k":{"k":1}}, well-formed JSON that only its depth can
// make unreadable.
QString nestedDeep(const QString& member, int depth) {
  return QString("{\"%1\":").arg(member).repeated(depth) + "1" + QString("}").repeated(depth);
}

// Every kind of unreadable text fails with the program's own error, which never quotes it.
TEST_F(SettingsStoreTest, TextThatIsNoJsonObjectFails) {
  // 1e400 is beyond the range of a double. The run of open brackets is cut off, while the last
  // text is a complete object nested 100,000 levels deep.
  const QString texts[] = {"{not json", "[1,2]", "\"text\"", "3", R"({"volume":1e400,"k":"secret-1"})",
                           R"({"k":"secret-1","n":)" + QString("[").repeated(100'000),
                           nestedDeep("secret-1", 100'000)};
  for (const QString& text : texts) {
    preferencesStore().setText("lyrics", text);
    try {
      loadSettingsMap("lyrics");
      ADD_FAILURE() << "read: " << text.left(40).toStdString();
    } catch (const SettingsDecodeError& error) {
      EXPECT_EQ(std::string(error.what()).find("secret-1"), std::string::npos) << error.what();
    }
  }
}

TEST_F(SettingsStoreTest, JsonLibraryErrorsInAReaderBecomeSettingsErrors) {
  saveSettings("other", {{"debugMode", "secret-1"}});
  try {
    // get<bool>() on a string throws the JSON library's type error, which must not reach the
    // caller as such.
    loadSettingsGroup("other", [](const ordered_json& map) { return map.at("debugMode").get<bool>(); });
    ADD_FAILURE() << "a text read as a boolean";
  } catch (const SettingsDecodeError& error) {
    EXPECT_EQ(std::string(error.what()).find("secret-1"), std::string::npos) << error.what();
  }
}

TEST_F(SettingsStoreTest, GroupReaderGetsTheMap) {
  saveSettings("other", {{"debugMode", true}});
  const auto debug = loadSettingsGroup("other", [](const ordered_json& map) { return map.at("debugMode").get<bool>(); });
  EXPECT_EQ(debug, true);
}

TEST_F(SettingsStoreTest, VersionIsAPlainInteger) {
  EXPECT_EQ(configVersion(), 0);
  saveConfigVersion(currentConfigVersion);
  EXPECT_EQ(configVersion(), 1);
  openPreferencesStore(dir_.filePath("prefs.ini"));
  EXPECT_EQ(configVersion(), 1);
  EXPECT_EQ(preferencesStore().text("version"), "1");
  // 4294967297 is 2^32 + 1 and would pass as 1 if cut to 32 bits; -2147483649 is one below the
  // 32-bit minimum.
  for (const char* unreadable : {"one", "4294967297", "-2147483649"}) {
    preferencesStore().setText("version", unreadable);
    EXPECT_THROW(configVersion(), SettingsDecodeError) << unreadable;
  }
}

TEST_F(SettingsStoreTest, UnopenedStoreFindsNothingAndKeepsNothing) {
  // A plain file stands where the path needs a directory, so no prefs.ini can be created below it.
  // The saves that follow must still return without throwing.
  QFile blocker(dir_.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  openPreferencesStore(dir_.filePath("file/prefs.ini"));
  saveSettings("other", {{"debugMode", true}});
  saveConfigVersion(1);
  EXPECT_EQ(loadSettingsMap("other"), std::nullopt);
  EXPECT_EQ(configVersion(), 0);
  EXPECT_FALSE(storedDebugMode());
}

TEST_F(SettingsStoreTest, OnlyTrueDebugModeTurnsDebugOn) {
  EXPECT_FALSE(storedDebugMode());
  const std::vector<std::pair<ordered_json, bool>> cases{
      {{{"debugMode", true}}, true},
      {{{"debugMode", false}}, false},
      {{{"debugMode", nullptr}}, false},
      {ordered_json::object(), false},
  };
  for (const auto& [group, expected] : cases) {
    saveSettings("other", group);
    EXPECT_EQ(storedDebugMode(), expected) << group.dump();
  }
  // The string "true" is an error, not a yes, whereas null or a missing member counts as false.
  saveSettings("other", {{"debugMode", "true"}});
  EXPECT_THROW(storedDebugMode(), SettingsDecodeError);
}

}  // namespace
}  // namespace lirafon
