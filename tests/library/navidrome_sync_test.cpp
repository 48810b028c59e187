/*
 * Syncs a generated library from a fake Navidrome server into the local database and checks the
 * stored rows with SQL. The fixture swaps the service of the base class for a Navidrome one and
 * logs in before each test. One test syncs the library whole, the other breaks a song before
 * syncing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "library_sync_fixture.h"
#include "servers/navidrome/navidrome_service.h"
#include "support/fake_navidrome_library.h"
#include "support/generated_library.h"

namespace lirafon {
namespace {

using testing::FakeNavidromeLibrary;
using testing::LibraryShape;

// More songs than two pages of a sync pass; ten artists without albums.
const LibraryShape kLibrary{.songs = 1234, .albums = 30, .artists = 40, .playlists = 2, .songsPerPlaylist = 5};

// The sync against a Navidrome server whose answers leave out what its model leaves out.
class NavidromeSyncTest : public LibrarySyncTest {
 protected:
  // A failed login is fatal here, so GoogleTest skips the test body instead of reporting a string
  // of wrong row counts.
  void SetUp() override {
    LibrarySyncTest::SetUp();
    useService(
        MusicServerType::navidrome,
        [this](std::shared_ptr<ServerProfile> made) {
          return std::make_shared<NavidromeService>(std::move(made), client());
        },
        navidrome.baseUrl());
    ASSERT_TRUE(run(service->login()));
  }

  // Fails any test in which the fakes noted a bad login or another problem, even if its row counts
  // are right.
  void TearDown() override {
    EXPECT_TRUE(navidrome.authProblems().isEmpty()) << navidrome.authProblems().join("\n").toStdString();
    EXPECT_TRUE(navidromeLibrary.problems().isEmpty()) << navidromeLibrary.problems().join("\n").toStdString();
    LibrarySyncTest::TearDown();
  }

  testing::FakeNavidromeServer navidrome{"alice", "pw"};
  // Built with a reference to navidrome, so it has to be declared after it.
  FakeNavidromeLibrary navidromeLibrary{navidrome, kLibrary};
};

TEST_F(NavidromeSyncTest, ALibraryOfUnstarredSongsAndArtistsWithoutAlbumsSyncsWhole) {
  syncAll(true);

  // The songs 0, 3, ... 1233 are favourites, which makes 1233 / 3 + 1 = 412.
  EXPECT_TRUE(logged("服务器数据同步完成")) << log.text().toStdString();
  EXPECT_EQ(rowCount("song"), 1234);
  EXPECT_EQ(rowCount("album"), 30);
  EXPECT_EQ(rowCount("artist"), 40);
  EXPECT_EQ(rowCount("song_list"), 2);
  // Every third song is a favourite; the others come without "starred".
  EXPECT_EQ(column("SELECT count(*) FROM song WHERE starred IS NOT NULL"), QStringList{"412"});
  EXPECT_EQ(column("SELECT count(*) FROM album WHERE starred IS NOT NULL"), QStringList{"15"});
  // Artists 0 to 29 have the 30 albums, so 30 is the first without one.
  EXPECT_EQ(column("SELECT _id, album_count FROM artist WHERE album_count = 0 ORDER BY _id LIMIT 1"),
            QStringList{testing::generatedArtistId(30)});
  EXPECT_EQ(column("SELECT count(*) FROM artist WHERE album_count = 0 AND size = 0"), QStringList{"10"});
  EXPECT_EQ(column("SELECT count(*) FROM artist WHERE starred IS NOT NULL"), QStringList{"1"});
  EXPECT_FALSE(logged("跳过无法读取的条目"));
}

TEST_F(NavidromeSyncTest, ASongItsReaderCannotReadIsLeftOutAndTheRestSyncs) {
  navidromeLibrary.breakSong(3);

  syncAll(true);

  EXPECT_EQ(rowCount("song"), 1233);
  EXPECT_EQ(column("SELECT count(*) FROM song WHERE _id = '" + testing::generatedSongId(3) + "'"),
            QStringList{"0"});
  // Counting from 0, 1233 is the last song.
  EXPECT_EQ(column("SELECT count(*) FROM song WHERE _id = '" + testing::generatedSongId(1233) + "'"),
            QStringList{"1"})
      << "the pages after the one that lost a song are read too";
  const QStringList skipped = log.text().split('\n').filter("跳过无法读取的条目");
  ASSERT_EQ(skipped.size(), 1) << log.text().toStdString();
  EXPECT_TRUE(skipped[0].contains(testing::generatedSongId(3)));
  EXPECT_TRUE(logged("服务器数据同步完成"));
}

}  // namespace
}  // namespace lirafon
