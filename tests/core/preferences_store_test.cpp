#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/preferences_store.h"

namespace lirafon {
namespace {

TEST(PreferencesStoreTest, TextAndIntegersSurviveReopening) {
  QTemporaryDir dir;
  const QString path = dir.filePath("prefs.ini");
  const QStringList texts{
      R"({"a":1,"b":[1,2],"c":"x, y","d":null})",
      "中文, text; with = signs and \"quotes\"",
      "@Variant(not really)",
      "two\nlines\\and a backslash",
      "  padded  ",
      "",
  };
  {
    PreferencesStore store(path);
    ASSERT_TRUE(store.isOpen());
    for (int i = 0; i < texts.size(); ++i) {
      store.setText(QString("key_%1").arg(i), texts[i]);
    }
    store.setInteger("version", 1);
    store.setInteger("big", 1LL << 40);
    EXPECT_EQ(store.text("key_0"), texts[0]);  // visible before the file is written
  }
  PreferencesStore reopened(path);
  for (int i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(reopened.text(QString("key_%1").arg(i)), texts[i]) << i;
  }
  EXPECT_EQ(reopened.integer("version"), 1);
  EXPECT_EQ(reopened.integer("big"), 1LL << 40);
  EXPECT_EQ(reopened.text("absent"), std::nullopt);
  EXPECT_EQ(reopened.integer("absent"), std::nullopt);
  EXPECT_THROW(reopened.integer("key_1"), PreferencesValueError);

  reopened.remove("key_0");
  EXPECT_EQ(reopened.text("key_0"), std::nullopt);
}

TEST(PreferencesStoreTest, UnopenableStoreReadsNothingAndWritesNothing) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  PreferencesStore store(dir.filePath("file/prefs.ini"));
  EXPECT_FALSE(store.isOpen());
  store.setText("key", "value");
  store.setInteger("version", 1);
  store.sync();
  EXPECT_EQ(store.text("key"), std::nullopt);
  EXPECT_EQ(store.integer("version"), std::nullopt);
}

TEST(PreferencesStoreTest, DamagedFileIsNeverOverwritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath("prefs.ini");
  const QByteArray damaged = "[General\nkey=\"unterminated\n";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
  }
  {
    PreferencesStore store(path);
    EXPECT_FALSE(store.isOpen());
    store.setText("key", "value");
    store.sync();
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), damaged);
}

TEST(PreferencesStoreTest, ProcessStoreCanBePointedAtAFile) {
  QTemporaryDir dir;
  PreferencesStore& store = openPreferencesStore(dir.filePath("prefs.ini"));
  EXPECT_EQ(&store, &preferencesStore());
  EXPECT_EQ(preferencesStore().filePath(), dir.filePath("prefs.ini"));
  EXPECT_TRUE(defaultPreferencesPath().endsWith("/lirafon.ini"));
}

}  // namespace
}  // namespace lirafon
