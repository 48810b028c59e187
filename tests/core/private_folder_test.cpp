#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/private_folder.h"

namespace lirafon {
namespace {

mode_t modeOf(const QString& path) {
  struct stat status {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
  return status.st_mode & 0777;
}

class PrivateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString path(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
};

TEST_F(PrivateFolderTest, MissingFoldersAreMadeForTheUserAlone) {
  const QString folder = path(QStringLiteral("cache/Lirafon/lf_caches"));
  EXPECT_EQ(preparePrivateFolder(folder), std::nullopt);
  for (const QString& made : {path(QStringLiteral("cache")), path(QStringLiteral("cache/Lirafon")), folder}) {
    EXPECT_TRUE(QFileInfo(made).isDir()) << made.toStdString();
    EXPECT_EQ(modeOf(made), 0700u) << made.toStdString();
  }
  // Ready already: taken again as it is.
  EXPECT_EQ(preparePrivateFolder(folder), std::nullopt);
}

TEST_F(PrivateFolderTest, AnOpenFolderOfTheUserIsClosedToOthers) {
  const QString folder = path(QStringLiteral("open"));
  ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  EXPECT_EQ(preparePrivateFolder(folder), std::nullopt);
  EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(PrivateFolderTest, AFolderOfAnotherUserOrAnythingButAFolderIsRefusedAsItIs) {
  const QString foreign = path(QStringLiteral("foreign"));
  ASSERT_TRUE(QDir().mkdir(foreign));
  ASSERT_EQ(::chmod(QFile::encodeName(foreign).constData(), 0755), 0);
  const uid_t otherUser = ::geteuid() + 1;
  const std::optional<QString> refusal = preparePrivateFolder(foreign, otherUser);
  ASSERT_TRUE(refusal);
  EXPECT_TRUE(refusal->contains(QStringLiteral("another user"))) << refusal->toStdString();
  EXPECT_EQ(modeOf(foreign), 0755u) << "a refused folder is not touched";

  QFile file(path(QStringLiteral("file")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_TRUE(preparePrivateFolder(file.fileName()));
  EXPECT_TRUE(preparePrivateFolder(path(QStringLiteral("file/below"))));
}

TEST_F(PrivateFolderTest, ALinkOfAnotherUserIsRefusedEvenWhenItLeadsToTheUsersOwnFolder) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "giving a link to another user needs root";
  }
  // Where another user made the name first, as a link to one of this user's folders: writing
  // through it would put the caches where that user chose.
  const QString own = path(QStringLiteral("own"));
  ASSERT_TRUE(QDir().mkdir(own));
  const QString link = path(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(own, link));
  ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
  EXPECT_TRUE(preparePrivateFolder(link));
  ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 0, 0), 0);
  EXPECT_EQ(preparePrivateFolder(link), std::nullopt) << "the user's own link is followed";
}

}  // namespace
}  // namespace lirafon
