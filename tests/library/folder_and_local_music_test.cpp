/*
 * Exercises folder browsing, the list of music files found on disk, and the loaders behind the
 * song pages. Most tests store songs through a helper that writes the folder rows first, because
 * that step also puts the folder id into each song; they then run a query and compare ids or
 * labelled names. Folder queries skip down through levels that hold nothing but one folder, and
 * many expected results depend on that. Settings, direct mode and the default locale are shared by
 * the whole process, so tests put them back once they have changed them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>

#include "core/settings/app_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "library/folder_repository.h"
#include "library/folder_store.h"
#include "library/local_music.h"
#include "library/playlist_store.h"
#include "library/song_source.h"
#include "library/song_store.h"
#include "repository_fixture.h"

namespace lirafon {
namespace {

// appSettings() gives access to one shared object, so it is reset both before and after a test.
// The reset in TearDown comes before the base class tears down its own state, mirroring the order
// in SetUp.
class FolderTest : public RepositoryTest {
 protected:
  void SetUp() override {
    RepositoryTest::SetUp();
    appSettings() = AppSettings();
  }
  void TearDown() override {
    appSettings() = AppSettings();
    RepositoryTest::TearDown();
  }

  SongEntity songAt(const QString& id, const QString& path, const QString& title = QStringLiteral("Title")) {
    SongEntity song = makeSong(id, title);
    song.path = path;
    return song;
  }

  // The list is taken by value because saveFoldersFromPaths writes a folderId into each song that
  // has a path. The songs must be saved second: in the other order their rows would be stored
  // without folder ids, and folder queries would not find them.
  void saveWithFolders(QList<SongEntity> songs) {
    run(saveFoldersFromPaths(songs));
    run(saveSongs(songs));
  }

  // Creates missing parent folders first, so callers can name files in a cache folder that does
  // not exist yet. A failed ASSERT_TRUE leaves only this helper; the calling test goes on. The
  // content reaches the disk when the QFile is destroyed on return.
  static void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  // Labels each item with its kind, so one list comparison checks order, kind and identity
  // together. Folders show their name and songs their id: "folder A", "song a1". A song without an
  // id shows as "song ?".
  template <typename T>
  static QStringList itemNames(const QList<T>& items) {
    QStringList names;
    for (const auto& item : items) {
      if (const auto* folder = std::get_if<FolderEntity>(&item)) names << "folder " + folder->name;
      if (const auto* song = std::get_if<SongEntity>(&item)) names << "song " + song->id.value_or("?");
    }
    return names;
  }
};

TEST_F(FolderTest, AFolderHoldingOnlyOneFolderOpensThatFolder) {
  saveWithFolders({songAt("a", "/media/A/x.flac"), songAt("b", "/media/A/B/y.flac")});
  // With no filter the search starts at the root. "/" holds only /media and /media holds only
  // /media/A, so both are passed through. /media/A has a song of its own besides its subfolder,
  // which stops the descent.
  const std::optional<FolderEntity> opened = run(localFolderTree(service, {}));
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->id, "/media/A");
  EXPECT_EQ(idsOf(*opened->songs), QStringList{"a"});
  EXPECT_EQ(idsOf(*opened->subFolders), QStringList{"/media/A/B"});

  const std::optional<FolderEntity> inner = run(localFolderTree(service, {{FilterType::folder, "/media/A/B"}}));
  EXPECT_EQ(idsOf(*inner->songs), QStringList{"b"});
  // An unknown folder id gives no value at all, which differs from a folder that exists but is
  // empty.
  EXPECT_FALSE(run(localFolderTree(service, {{FilterType::folder, "/nowhere"}})));
}

TEST_F(FolderTest, PathsRelativeToTheMusicFolderListEveryTopFolderAtTheRoot) {
  // Subsonic servers give paths below their music folder: one top folder per artist.
  saveWithFolders({songAt("a1", "Ella Brandt/1988 - Ashes Tide/1-01 Glass Rain.mp3"),
                   songAt("a2", "Ella Brandt/1988 - Ashes Tide/2-01 River.mp3"),
                   songAt("b1", "陈一凡/2008 - Horizon Lines/01 Harbour.mp3"),
                   songAt("c1", "Oskar Lind/1985 - Midnight Room/01 Room.mp3"),
                   songAt("c2", "Oskar Lind/1972 - Heartbeat/01 Beat.mp3")});
  const PageResult<LibraryItem> root = run(foldersExt(service, {}, 1, 1000));
  // Names are ordered by their sort keys, not by their raw characters: 陈一凡 counts as its pinyin
  // initials CYF and so comes before ELLA and OSKAR.
  EXPECT_EQ(itemNames(root.items), (QStringList{"folder 陈一凡", "folder Ella Brandt", "folder Oskar Lind"}));

  // Two albums lie below this artist, so the listing stops here and shows both, 1972 before 1985.
  const PageResult<LibraryItem> artist = run(foldersExt(service, {{FilterType::folder, "Oskar Lind"}}, 1, 1000));
  EXPECT_EQ(itemNames(artist.items), (QStringList{"folder 1972 - Heartbeat", "folder 1985 - Midnight Room"}));
  const PageResult<LibraryItem> single = run(foldersExt(service, {{FilterType::folder, "Ella Brandt"}}, 1, 1000));
  EXPECT_EQ(itemNames(single.items), (QStringList{"song a1", "song a2"})) << "an artist of one album opens it";

  // The keyword leaves one of the three top folders. That folder is listed under the root and not
  // opened, so the pass through single folders does not apply to a list that a keyword has cut
  // down to one.
  const std::optional<FolderEntity> found = run(localFolderTree(service, {{FilterType::keyword, "Oskar"}}));
  ASSERT_TRUE(found);
  EXPECT_EQ(idsOf(*found->subFolders), QStringList{"Oskar Lind"}) << "the keyword narrows the root too";
}

TEST_F(FolderTest, TheFolderKeywordComparesExactly) {
  saveWithFolders({songAt("lower", "/m/x.flac", "love song"), songAt("upper", "/m/y.flac", "Love Me"),
                   songAt("sub", "/m/Lovers/z.flac", "Other")});
  // Case matters: "Love" is found in "Love Me" and in the folder name Lovers, but not in "love
  // song". The folder opened is still /m, since the root holds nothing else.
  const std::optional<FolderEntity> found = run(localFolderTree(service, {{FilterType::keyword, "Love"}}));
  ASSERT_TRUE(found);
  EXPECT_EQ(idsOf(*found->songs), QStringList{"upper"});
  EXPECT_EQ(idsOf(*found->subFolders), QStringList{"/m/Lovers"});
}

TEST_F(FolderTest, OnlyEmbyAudioStationAndPlexAreBrowsedOnTheServerInDirectMode) {
  saveWithFolders({songAt("local", "/m/x.flac")});
  for (const MusicServerType kind : {MusicServerType::subsonic, MusicServerType::navidrome, MusicServerType::jellyfin,
                                     MusicServerType::emby, MusicServerType::audioStation, MusicServerType::plex}) {
    // Adds the server kind to each failure message; without it a failure inside the loop would not
    // tell which of the six kinds broke.
    SCOPED_TRACE(enumName(kind).toStdString());
    const auto scripted = useScripted(kind);
    setDirectMode(true);
    // A marker text keeps three outcomes apart: the server was never called, it was called without
    // a folder id (no value), or it was called with one.
    std::optional<QString> askedFolder = QStringLiteral("not asked");
    scripted->onGetFolderItems = [&askedFolder](int page, std::optional<QString> folderId) {
      askedFolder = folderId;
      Song song;
      song.id = "remote";
      song.title = "Remote";
      song.type = "music";
      song.path = "/srv/Remote.flac";
      return PageResult<FolderItem>{{ServerFolder{"f1", "月光 Folder", "/srv/f1"}, song}, 2, page, 1000};
    };
    // Kinds that browse on the server must pass "srv-7" through unchanged. For the others the same
    // id is looked up in the local library, and the server callback must stay unused.
    const PageResult<LibraryItem> page = run(foldersExt(service, {{FilterType::folder, "srv-7"}}, 1, 1000));
    const bool onServer = kind == MusicServerType::emby || kind == MusicServerType::audioStation ||
                          kind == MusicServerType::plex;
    if (onServer) {
      EXPECT_EQ(itemNames(page.items), (QStringList{"folder 月光 Folder", "song remote"}));
      EXPECT_EQ(askedFolder, "srv-7");
      // Keys built for server folders are in lower case: 月光 becomes "yg". Keys of stored folders,
      // as folderNameAlpha makes them, are in upper case.
      EXPECT_EQ(std::get<FolderEntity>(page.items.first()).nameAlpha, "yg folder");
      // Browsing on the server still stores the songs it returns. Their folder id comes from the
      // path, /srv/Remote.flac giving /srv, and not from the server's own folder id f1.
      EXPECT_EQ(run(findSongById("remote"))->folderId, "/srv");
      EXPECT_FALSE(run(findFolderById("f1"))) << "server folders are not stored";
    } else {
      EXPECT_EQ(askedFolder, "not asked");
    }
  }
  // Back in local mode the root has two folders, m from the first song and srv from the browsed
  // one, so nothing is passed through. The local listing leaves its total at 0.
  setDirectMode(false);
  const PageResult<LibraryItem> local = run(foldersExt(service, {}, 1, 1000));
  EXPECT_EQ(itemNames(local.items), (QStringList{"folder m", "folder srv"})) << "the stored songs brought their folders";
  EXPECT_EQ(local.total, 0);
}

TEST_F(FolderTest, LocalMusicListsExistingDownloadsThenCompleteCacheFiles) {
  const QString downloads = storageFolders().defaultDownloads();
  const QString cache = storageFolders().audioCache();
  SongEntity downloaded = makeSong("dl");
  // The stored path is relative to the downloads folder, where the file itself is written further
  // down. The record alone is not enough for a song to be listed.
  downloaded.localSong = LocalSong{.id = "dl", .cachedFilePath = "Artist - dl.flac"};
  SongEntity vanished = makeSong("gone");
  vanished.localSong = LocalSong{.id = "gone", .cachedFilePath = "gone.mp3"};
  run(saveSongs({downloaded, vanished, makeSong("abc"), makeSong("cached"), makeSong("empty"), makeSong("a.b", "Zed")}));

  // Neither download exists on disk at this point and there are no cache files, so the six stored
  // songs yield nothing.
  EXPECT_TRUE(run(localMusicPage(service, {}, 1, 50, SortType::addTimeDesc)).items.isEmpty())
      << "no cache folder yet";

  // From here on each file stands for one rule. The download is listed, and the cached copy of the
  // same song must not list it twice.
  writeFile(downloads + "/Artist - dl.flac", "12345");
  writeFile(cache + "/dl.flac", "123");
  writeFile(cache + "/cached.opus", "1234567");
  // Partial files, type notes and temporary files share the cache folder with finished audio. None
  // of the three may make the song abc appear.
  writeFile(cache + "/abc.flac.part", "123");
  writeFile(cache + "/abc.mime", "audio/flac");
  writeFile(cache + "/abc.flac.temp", "123");
  // An empty file does not count as complete, and a file whose id has no stored song is passed
  // over.
  writeFile(cache + "/empty.mp3", "");
  writeFile(cache + "/unknown.mp3", "123");
  // A cache file name is the encoded song id plus a suffix. The dot in the id a.b is written as
  // %2E, so this name leads back to a.b, while the plain a.b.mp3 adds no second entry.
  writeFile(cache + "/a%2Eb.mp3", "123");
  writeFile(cache + "/a.b.mp3", "123");
  // A folder whose name ends like an audio file must not be listed as one.
  QDir().mkpath(cache + "/sub.flac");

  const PageResult<SongEntity> page = run(localMusicPage(service, {}, 1, 50, SortType::nameAsc));
  ASSERT_EQ(idsOf(page.items), (QStringList{"dl", "cached", "a.b"}))
      << "a downloaded song is not listed again from the cache; ids are read as playback encodes them";
  const SongEntity& cached = page.items.at(1);
  EXPECT_EQ(cached.cacheFilePath, cache + "/cached.opus");
  EXPECT_EQ(cached.localFileSuffix, "opus");
  // Sizes are read from the files: "1234567" is 7 bytes.
  EXPECT_EQ(cached.localSong->localFileSize, 7);
  const SongEntity& fromDownload = page.items.at(0);
  EXPECT_EQ(fromDownload.localFileSuffix, "flac");
  // 5 is the size of the download; the cached copy of the same song has 3 bytes. The download
  // therefore supplies the details when both exist.
  EXPECT_EQ(fromDownload.localSong->localFileSize, 5);
  EXPECT_EQ(page.total, 0);
}

TEST_F(FolderTest, LocalMusicSortsByItsOwnRules) {
  QList<SongEntity> songs;
  for (const auto& [id, title, minute] : {std::tuple("1", "b", 2), std::tuple("2", "B", 1), std::tuple("3", "a", 3)}) {
    SongEntity song = makeSong(id, title);
    song.createTime = QDateTime(QDate(2024, 1, 1), QTime(0, minute));
    songs << song;
  }
  SongEntity undated = makeSong("4", "c");
  // A song without a creation time counts as older than every dated one: first in ascending order,
  // last in descending order.
  undated.createTime.reset();
  songs << undated;
  // Random order gives the same fixed result as newest first. Names compare by character code, so
  // "B" (66) comes before "a" (97), and ascending order reads B, a, b, c.
  const std::vector<std::pair<SortType, QStringList>> cases = {
      {SortType::addTimeAsc, {"4", "2", "1", "3"}}, {SortType::addTimeDesc, {"3", "1", "2", "4"}},
      {SortType::random, {"3", "1", "2", "4"}},     {SortType::nameAsc, {"2", "3", "1", "4"}},
      {SortType::nameDesc, {"4", "1", "3", "2"}},
  };
  for (const auto& [order, expected] : cases) {
    // Sorting works in place, so each case starts from a fresh copy in the original order.
    QList<SongEntity> sorted = songs;
    sortLocalMusic(sorted, order);
    EXPECT_EQ(idsOf(sorted), expected) << enumName(order).toStdString();
  }
}

TEST_F(FolderTest, SongSourcesReadTheirPagesWithTheirSorts) {
  SongEntity starred = songAt("starred", "/m/A/s.flac", "S");
  starred.starred = QDateTime(QDate(2024, 1, 1), QTime());
  SongEntity byArtist = songAt("by-artist", "/m/A/a.flac", "A");
  byArtist.artistIds = {"ar-7"};
  byArtist.rating = 5;
  SongEntity onAlbum = songAt("on-album", "/m/B/b.flac");
  onAlbum.albumId = "al-9";
  saveWithFolders({starred, byArtist, onAlbum});
  run(savePlaylistSongRelations({{"pl", "List", "on-album", "t", 0, "0"}}));
  // With the server's playlist call failing, the song_list page further down can only come from
  // the relation stored just above.
  server.answerError("getPlaylist", 0, "offline");

  // Loads one page with the force flag set and checks that the load cleared it, so that a later
  // load of the same loader is not forced again. "none" stands for a missing page, as opposed to
  // an empty one.
  auto pageOf = [this](const QString& type, const QString& id = {}, const QString& keyword = {}) {
    auto loader = std::make_shared<SongSourceLoader>();
    loader->source = PageInfo{type, "Title", "", id};
    loader->keyword = keyword;
    loader->force = true;
    const std::optional<PageResult<LibraryItem>> page = run(loadSongSourcePage(loader));
    EXPECT_FALSE(loader->force) << "a load clears the force flag";
    return page ? itemNames(page->items) : QStringList{"none"};
  };
  server.answer("search2", "<searchResult2/>");
  EXPECT_EQ(pageOf("all_music").size(), 0) << "forced: asked the server, which has nothing";
  EXPECT_EQ(server.countOf("search2"), 1);

  // The same load without force, which is answered from the stored songs.
  auto localPage = [this](const QString& type, const QString& id = {}) {
    auto loader = std::make_shared<SongSourceLoader>();
    loader->source = PageInfo{type, "Title", "", id};
    const std::optional<PageResult<LibraryItem>> page = run(loadSongSourcePage(loader));
    return page ? itemNames(page->items) : QStringList{"none"};
  };
  // The empty server answer to the forced load has not removed the three stored songs.
  EXPECT_EQ(localPage("all_music").size(), 3);
  EXPECT_EQ(localPage("starred_music"), QStringList{"song starred"});
  EXPECT_EQ(localPage("artist_song", "ar-7"), QStringList{"song by-artist"});
  EXPECT_EQ(localPage("album", "al-9"), QStringList{"song on-album"});
  EXPECT_EQ(localPage("song_list", "pl"), QStringList{"song on-album"});
  EXPECT_EQ(localPage("folder", "/m/A"), (QStringList{"song by-artist", "song starred"}));
  EXPECT_EQ(localPage("folder"), (QStringList{"folder A", "folder B"})) << "/ holds only /m, which opens";
  // This source has no page loader, so there is no page at all instead of an empty one.
  EXPECT_EQ(localPage("recentlyPlayed"), QStringList{"none"});
  EXPECT_EQ(localPage("suggest").size(), 0) << "fewer songs than the list size";

  auto local = std::make_shared<SongSourceLoader>();
  local->source = PageInfo{"local_music", "Local", "", ""};
  QLocale::setDefault(QLocale::English);
  run(loadSongSourcePage(local));
  // The load writes the subtitle back into the shared loader. Its wording follows the default
  // locale at the time of the load, so a second load after a locale change rewrites it.
  EXPECT_EQ(local->source.pageSubTitle, "Total space occupied: 0 B");
  QLocale::setDefault(QLocale::Chinese);
  run(loadSongSourcePage(local));
  EXPECT_EQ(local->source.pageSubTitle, "共计占用 0 B 空间");
  // The default locale belongs to the whole process; left on Chinese it would affect later tests.
  QLocale::setDefault(QLocale::system());

  auto folder = std::make_shared<SongSourceLoader>();
  folder->source = PageInfo{"folder", "", "", "/m"};
  // /m has no songs directly in it, as they all lie in /m/A and /m/B. The result is therefore
  // present but empty.
  const std::optional<PageResult<SongEntity>> all = run(loadSongSourceAll(folder, true));
  ASSERT_TRUE(all);
  EXPECT_TRUE(all->items.isEmpty()) << "only the folder's own songs, not its subfolders";

  // Without a registered server the load fails with an error instead of returning no page.
  ServerManager::instance().attachRegistry(emptyRegistry());
  EXPECT_TRUE(testing::outcomeOf(loadSongSourcePage(folder)).failed());
}

}  // namespace
}  // namespace lirafon
