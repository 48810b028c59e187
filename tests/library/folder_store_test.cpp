/*
 * Checks how a song path becomes a chain of folders and how those folders are stored.
 * folderChainOf splits a path from the root down, each entry naming its parent;
 * saveFoldersFromPaths writes such chains and sets each song's folder id. Rows are inserted only
 * where the id is absent, so saving again is harmless and existing rows win.
 */
#include <gtest/gtest.h>

#include "library/folder_store.h"
#include "library/sql_values.h"
#include "library_test_support.h"

namespace lirafon {
namespace {

// Holds the parts of a folder that the chain cases compare; an empty parent marks the top of a
// chain.
struct FolderRow {
  QString id;
  QString name;
  std::optional<QString> parent;
};

std::vector<FolderRow> rowsOf(const QList<FolderEntity>& chain) {
  std::vector<FolderRow> rows;
  for (const FolderEntity& f : chain) {
    // A folder's id is its path. Checking that here keeps the path out of FolderRow and out of
    // every expected table.
    EXPECT_EQ(f.id, f.path);
    rows.push_back({f.id.value_or("?"), f.name, f.parentId});
  }
  return rows;
}

// Needed for the comparison of whole vectors in EXPECT_EQ. It sits in the namespace of FolderRow
// so that argument-dependent lookup finds it.
bool operator==(const FolderRow& a, const FolderRow& b) {
  return a.id == b.id && a.name == b.name && a.parent == b.parent;
}

TEST(FolderChain, PathsBecomeTheirFolderChains) {
  // Backslashes turn into slashes and doubled slashes collapse. A bare file name belongs to ".",
  // while an empty path has no folders at all.
  const std::vector<std::pair<QString, std::vector<FolderRow>>> cases = {
      {"/media/A/B/x.flac",
       {{"/", "/", {}}, {"/media", "media", "/"}, {"/media/A", "A", "/media"}, {"/media/A/B", "B", "/media/A"}}},
      {"D:\\Media\\x.mp3", {{"D:", "D:", {}}, {"D:/Media", "Media", "D:"}}},
      {"x.mp3", {{".", ".", {}}}},
      {"/x.mp3", {{"/", "/", {}}}},
      {"music//a/x.ogg", {{"music", "music", {}}, {"music/a", "a", "music"}}},
      {"", {}},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(rowsOf(folderChainOf(path)), expected) << path.toStdString();
  }
}

TEST(FolderChain, SortKeysPadNumbersAndUsePinyinInitials) {
  // Numbers are padded to five digits so that text order matches number order: 2 becomes 00002 and
  // sorts before 00010. A longer number such as 123456 stays as it is.
  EXPECT_EQ(folderNameAlpha("Disc 2"), "DISC 00002");
  EXPECT_EQ(folderNameAlpha("周杰伦 123456"), "ZJL 123456");
  EXPECT_EQ(folderNameAlpha("abc"), "ABC");
}

using FolderStoreTest = LibraryTest;

TEST_F(FolderStoreTest, SongPathsWriteTheirFoldersOnceAndSetFolderIds) {
  QList<SongEntity> songs = {makeSong("s1"), makeSong("s2"), makeSong("s3"), makeSong("s4")};
  songs[0].path = "/media/A/B/x.flac";
  songs[1].path = "/media/A/y.flac";
  songs[3].path = "/media/A/B/z.flac";
  auto task = saveFoldersFromPaths(songs);
  // The ids are set before the rows are written.
  EXPECT_EQ(songs[0].folderId, "/media/A/B");
  EXPECT_EQ(songs[1].folderId, "/media/A");
  // This song has no path, so it gets no folder id.
  EXPECT_FALSE(songs[2].folderId);
  EXPECT_EQ(songs[3].folderId, "/media/A/B") << "a folder met before";
  QCoro::waitFor(task);

  auto rows = [this] {
    return onDb([](SQLite::Database& c) {
      return queryRows(c, "SELECT _id, folder_name, folder_name_alpha, folder_path, parent_id FROM folder ORDER BY _id");
    });
  };
  const QList<RowMap> first = rows();
  // Three paths share their upper folders, which leaves /, /media, /media/A and /media/A/B.
  // Ordered by id, a parent comes before its children, so the last row is the deepest folder.
  ASSERT_EQ(first.size(), 4);
  EXPECT_EQ(first[0].value("_id").toString(), "/");
  EXPECT_TRUE(first[0].value("parent_id").isNull());
  EXPECT_EQ(first[3].value("parent_id").toString(), "/media/A");

  // Saving the same songs again must neither add nor change a row.
  QCoro::waitFor(saveFoldersFromPaths(songs));
  EXPECT_EQ(rows(), first);
}

TEST_F(FolderStoreTest, AnExistingFolderKeepsItsRow) {
  // The last entry of a chain is the folder that directly holds the song, here /m.
  FolderEntity folder = folderChainOf("/m/x.mp3").last();
  folder.name = "kept";
  QCoro::waitFor(insertFolderIfAbsent(folder));
  folder.name = "replaced";
  QCoro::waitFor(insertFolderIfAbsent(folder));
  EXPECT_EQ(onDb([](SQLite::Database& c) {
              return queryRows(c, "SELECT folder_name FROM folder WHERE _id = '/m'").first().value("folder_name");
            }).toString(),
            "kept");
}

}  // namespace
}  // namespace lirafon
