/*
 * Checks M3U playlists on three levels: the text format as parsed and written, files read and
 * written on disk, and the complete import and export actions. The format tests need no fixture
 * and compare whole strings or whole entry lists. The action tests share a fixture that saves
 * three songs, scripts the server's playlist answers and puts a recording fake in place of the
 * dialogs and toasts. An import therefore runs from the scripted file through matching against the
 * saved songs to the requests the fake server received, and the tests check both ends.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/song_list_refresh_event.h"
#include "library/m3u_playlist.h"
#include "library/playlist_file_actions.h"
#include "library/song_store.h"
#include "library_sync_fixture.h"

namespace lirafon {

void PrintTo(const M3uEntry& entry, std::ostream* os) {
  *os << "{" << entry.title.toStdString() << ", " << entry.artist.value_or("<none>").toStdString() << ", "
      << entry.path.value_or("<none>").toStdString() << "}";
}

namespace {

// ---- parsing and writing

struct ParseCase {
  // Becomes the last part of the test's name through the generator at the end of the suite, so it
  // must be unique among the rows and consist of letters, digits or underscores.
  const char* name;
  QByteArray content;
  // Empty when the content has no #PLAYLIST line.
  std::optional<QString> playlistName;
  QList<M3uEntry> entries;
};

// Holds no state. Each row runs as a test of its own, so a failing row does not hide the ones
// after it.
class M3uParseTest : public ::testing::TestWithParam<ParseCase> {};

// The entries are compared as a whole list, so a surplus entry, a lost one or a changed order
// fails the row just as a wrong field does.
TEST_P(M3uParseTest, ReadsTheLinesByTheirRules) {
  const ParseCase& row = GetParam();
  const M3uPlaylist playlist = parseM3u(row.content);
  EXPECT_EQ(playlist.name, row.playlistName);
  EXPECT_EQ(playlist.entries, row.entries);
}

// Two rows pin down how much text gets lost. "A-ha - Take On Me" is cut at every hyphen into "A",
// "ha " and " Take On Me"; the first piece is the artist, the second the trimmed title, and the
// third is dropped. "180,Artist - Title, Live version" is cut at every comma, and the piece after
// the second comma is dropped in the same way.
INSTANTIATE_TEST_SUITE_P(
    Rows, M3uParseTest,
    ::testing::Values(
        ParseCase{"ArtistAndTitle", "#EXTM3U\n#EXTINF:180,Artist - Title\n/music/a.mp3", std::nullopt,
                  {{"Title", "Artist", "/music/a.mp3"}}},
        ParseCase{"TitleAlone", "#EXTINF:180,Title", std::nullopt, {{"Title", std::nullopt, std::nullopt}}},
        // A display text without "-" is not trimmed.
        ParseCase{"LeadingBlankKept", "#EXTINF:180, Title", std::nullopt, {{" Title", std::nullopt, std::nullopt}}},
        ParseCase{"EveryHyphenSplits", "#EXTINF:180,A-ha - Take On Me", std::nullopt, {{"ha", "A", std::nullopt}}},
        ParseCase{"OnlyTheSecondCommaField", "#EXTINF:180,Artist - Title, Live version", std::nullopt,
                  {{"Title", "Artist", std::nullopt}}},
        ParseCase{"CarriageReturns", "#EXTM3U\r\n#PLAYLIST:Mix\r\n#EXTINF:1,A - B\r\nrel/b.flac\r\n", "Mix",
                  {{"B", "A", "rel/b.flac"}}},
        ParseCase{"CommentsAndBlankLines", "#EXTM3U\n\n# a comment\n#EXTINF:1,T\n\n  /abs/t.mp3  \n#EXTVLCOPT:x\n",
                  std::nullopt, {{"T", std::nullopt, "/abs/t.mp3"}}},
        ParseCase{"ASecondPathReplacesTheFirst", "#EXTINF:1,T\nfirst.mp3\nsecond.mp3", std::nullopt,
                  {{"T", std::nullopt, "second.mp3"}}},
        ParseCase{"ALaterNameReplacesTheFirst", "#PLAYLIST:One\n#PLAYLIST:Two", "Two", {}},
        ParseCase{"ByteOrderMark", "\xEF\xBB\xBF#EXTM3U\n#EXTINF:1,T", std::nullopt, {{"T", std::nullopt, std::nullopt}}},
        ParseCase{"UnknownLength", "#EXTINF:-1,T", std::nullopt, {{"T", std::nullopt, std::nullopt}}},
        ParseCase{"Chinese", "#EXTINF:200,周杰伦 - 夜曲\n/音乐/夜曲.flac", std::nullopt,
                  {{"夜曲", "周杰伦", "/音乐/夜曲.flac"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// A file that breaks the rules yields an exception, not the entries read up to that point. The
// byte 0xff occurs nowhere in UTF-8, and e5 a4 are the first two bytes of a three-byte character.
// A path line needs an entry before it to belong to, and "#EXTINF:180" has no comma and so no
// title field.
TEST(M3uParse, RefusesWhatItCannotRead) {
  const QList<std::pair<const char*, QByteArray>> unreadable = {
      {"malformed UTF-8", "#EXTINF:1,T\xff\n/a.mp3"},
      {"a cut-off UTF-8 sequence", "#EXTINF:1,\xe5\xa4"},
      {"a path before the first entry", "/music/a.mp3\n#EXTINF:1,T"},
      {"an entry line without a title field", "#EXTINF:180"},
      {"an entry line shorter than its mark", "#EXTINF"},
  };
  for (const auto& [what, content] : unreadable) {
    EXPECT_THROW(parseM3u(content), M3uParseError) << what;
  }
}

// Overrides the fields that end up in an M3U file: the artists, the length in whole seconds and
// the path. A path of std::nullopt stands for a song that has none.
SongEntity songWith(const QString& id, const QString& title, QStringList artists, qint64 seconds,
                    std::optional<QString> path) {
  SongEntity song = makeSong(id, title);
  song.artists = std::move(artists);
  song.duration = seconds;
  song.path = std::move(path);
  return song;
}

// Goes through a real file, so that the bytes on disk are checked as well as what the parser makes
// of them.
TEST(M3uExport, WritesTheExtendedFormAndReadsBackTheSameEntries) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Mix.m3u8");
  const QList<SongEntity> songs = {songWith("1", "T", {"A", "B"}, 215, "/data/t.flac"),
                                   songWith("2", "U", {"C"}, 100, std::nullopt)};

  ASSERT_TRUE(exportM3u("Mix", path, songs));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  // Artists are joined with "/", a song without a path ends with its #EXTINF line, and no line
  // break follows the last line.
  EXPECT_EQ(written, QByteArray("#EXTM3U\n#PLAYLIST:Mix\n#EXTINF:215,A/B - T\n/data/t.flac\n#EXTINF:100,C - U"));
  const M3uPlaylist read = parseM3u(written);
  EXPECT_EQ(read.name, QStringLiteral("Mix"));
  // "A/B" comes back as one artist string. The parser does not split it; the song search of the
  // import accepts the joined form.
  EXPECT_EQ(read.entries, (QList<M3uEntry>{{"T", "A/B", "/data/t.flac"}, {"U", "C", std::nullopt}}));
}

// An empty path counts as no path: the second song has "" and still adds no blank line after its
// #EXTINF line.
TEST(M3uExport, SongsWithoutPathsWriteOneLineEach) {
  const QString text = m3uText("Two", {songWith("1", "X", {"P"}, 1, std::nullopt), songWith("2", "Y", {"Q"}, 2, "")});
  EXPECT_EQ(text.split('\n'), QStringList({"#EXTM3U", "#PLAYLIST:Two", "#EXTINF:1,P - X", "#EXTINF:2,Q - Y"}));
}

// Each break inside a value turns into one space, also the pair "\r\n" and the Unicode line
// separator U+2028. Left as it is, the title "First\nSecond" would put "Second" on a line of its
// own, where the parser would take it for a path.
TEST(M3uExport, ALineBreakInsideAValueStaysOnItsLine) {
  SongEntity song = songWith("1", "First\nSecond", {"A\r\nB"}, 7, "/m/a\nb.flac");
  const QString text = m3uText("Mix\u2028Two", {song});
  EXPECT_EQ(text.split('\n'), QStringList({"#EXTM3U", "#PLAYLIST:Mix Two", "#EXTINF:7,A B - First Second", "/m/a b.flac"}));
  const M3uPlaylist read = parseM3u(text.toUtf8());
  ASSERT_EQ(read.entries.size(), 1) << "a title can never read as a path or a directive";
  EXPECT_EQ(read.entries.first().title, "First Second");
}

TEST(M3uImportFile, AFileLargerThanTheLimitIsRefusedUnread) {
  QTemporaryDir dir;
  QFile large(dir.filePath("large.m3u"));
  ASSERT_TRUE(large.open(QIODevice::WriteOnly));
  // Sets the length without building the content in memory. One byte over the limit is the
  // smallest size that has to be refused.
  ASSERT_TRUE(large.resize(kMaxPlaylistFileBytes + 1));
  large.close();
  // Caught by hand instead of with EXPECT_THROW, because the text meant for the user is checked
  // too.
  try {
    readPlaylistFile(large.fileName());
    // Reached when nothing was thrown. FAIL ends the test here.
    FAIL() << "read a file over the limit";
  } catch (const PlaylistFileRefused& refused) {
    EXPECT_EQ(refused.text.en, "The file is larger than 4 MB and cannot be imported");
  }
  QFile small(dir.filePath("small.m3u"));
  ASSERT_TRUE(small.open(QIODevice::WriteOnly));
  small.write("#EXTINF:1,One");
  small.close();
  EXPECT_EQ(readPlaylistFile(small.fileName()), QByteArray("#EXTINF:1,One"));
  // A file that cannot be opened raises the same type as one that is too large, so one handler
  // covers both.
  EXPECT_THROW(readPlaylistFile(dir.filePath("missing.m3u")), PlaylistFileRefused);
}

// The export path uses an ordinary file as if it were a folder, so opening the target fails
// whatever rights the user running the tests has.
TEST(M3uExport, AFileThatCannotBeWrittenIsLoggedAndLeavesTheOldFile) {
  testing::LogCapture log;
  QTemporaryDir dir;
  QFile blocker(dir.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.write("kept");
  blocker.close();

  // The failure is reported by the return value and a log line, not by an exception.
  EXPECT_FALSE(exportM3u("Mix", dir.filePath("not-a-folder/Mix.m3u8"), {songWith("1", "T", {"A"}, 1, std::nullopt)}));
  EXPECT_TRUE(log.text().contains("导出歌单失败："));
  ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
  EXPECT_EQ(blocker.readAll(), QByteArray("kept"));
}

// ---- matching, import and export actions

// Records every dialog and toast as "<kind>: <English text>".
class FakePlaylistFileUi : public PlaylistFileUi {
 public:
  // std::nullopt plays a user who closes the dialog without choosing. The value stays set after a
  // pick, so a test can import the same file twice.
  std::optional<QByteArray> fileToOpen;
  // Thrown by the open dialog in place of a file.
  std::optional<PlaylistFileRefused> refusal;
  // std::nullopt plays a cancelled save dialog.
  std::optional<QString> pathToSave;
  // Dialogs and toasts share one list, so a test can check their order against each other, such as
  // the loading toast being hidden before the result is shown.
  QStringList shown;

  // The call is recorded before the refusal is thrown, so "open: ..." is listed for a refused file
  // too. As this is a coroutine, the exception is kept in the task and reaches the action where it
  // awaits the result.
  QCoro::Task<std::optional<QByteArray>> pickFileToOpen(TextPair title, QStringList extensions) override {
    shown << "open: " + title.en + " " + extensions.join(',');
    // A refusal takes precedence over fileToOpen, which may still hold the file of an earlier
    // case.
    if (refusal) {
      throw *refusal;
    }
    // A copy: GCC 12 moves from a member named in co_return.
    std::optional<QByteArray> file = fileToOpen;
    co_return file;
  }
  QCoro::Task<std::optional<QString>> pickFileToSave(TextPair title, QString fileName,
                                                     QStringList extensions) override {
    shown << "save: " + title.en + " " + fileName + " " + extensions.join(',');
    std::optional<QString> path = pathToSave;
    co_return path;
  }
  void showInfoToast(const TextPair& text) override { shown << "info: " + text.en; }
  void showSuccessToast(const TextPair& text) override { shown << "success: " + text.en; }
  void showErrorToast(const TextPair& text) override { shown << "error: " + text.en; }
  void showLoadingToast() override { shown << "loading"; }
  void hideLoadingToast() override { shown << "loading hidden"; }
};

// Drives the real actions with a scripted server and songs saved straight into the database, so
// matching does not depend on a library sync having run.
class PlaylistFileTest : public LibrarySyncTest {
 protected:
  // The base class goes first, since the server, the database and the event bus used below are set
  // up for the test by then.
  void SetUp() override {
    LibrarySyncTest::SetUp();
    serve({.songs = 5, .albums = 1, .artists = 1, .playlists = 2, .songsPerPlaylist = 2});
    // The new playlist gets the id pl001, and a test of the creating path expects the songs to be
    // added to that id.
    server.answer("createPlaylist", "<playlist id=\"pl001\" name=\"Road Trip\" songCount=\"0\" duration=\"0\" "
                                    "public=\"false\" owner=\"alice\" created=\"2024-06-01T12:00:00Z\" "
                                    "changed=\"2024-06-01T12:00:00Z\"></playlist>");
    server.answer("updatePlaylist", {});
    // so2 and so3 share the title "Two", so a search by title finds both and the artist has to
    // decide between them. so3 has no path and can be found by its title alone.
    run(saveSongs({songWith("so1", "One", {"Artist"}, 200, "/m/1.flac"), songWith("so2", "Two", {"Artist", "Guest"}, 1, "/m/2.flac"),
                   songWith("so3", "Two", {"Other"}, 1, std::nullopt)}));
    appEventBus().subscribe<SongListRefreshEvent>(&listener_, [this](const SongListRefreshEvent&) { ++refreshes; });
  }

  QStringList findIds(std::optional<QString> path, std::optional<QString> artist, QString title) {
    return idsOf(run(findSongsForM3uEntry(std::move(path), std::move(artist), std::move(title))));
  }

  // Without a target the import creates a playlist. The events are delivered before the helper
  // returns, so refreshes can be read right after it.
  void importFile(std::optional<QString> target = std::nullopt) {
    run(importM3uPlaylist(ui, std::move(target)));
    deliverEvents();
  }

  // Gathers the ids from all update requests in the order sent and keeps repeats, so the result
  // does not depend on how the additions are split into requests.
  QStringList added() const {
    QStringList ids;
    for (const auto& request : server.requestsTo("updatePlaylist")) {
      // The parameter name can occur many times in one query, once for each song, so the whole
      // query is walked through.
      for (const auto& [name, value] : request.query) {
        if (name == "songIdToAdd") {
          ids << value;
        }
      }
    }
    return ids;
  }

  std::shared_ptr<FakePlaylistFileUi> ui = std::make_shared<FakePlaylistFileUi>();
  int refreshes = 0;

 private:
  QObject listener_;
};

TEST_F(PlaylistFileTest, EntriesMatchByPathOrByTitleAndOneOfTheArtists) {
  // The path alone decides: neither the artist nor the title fits so1.
  EXPECT_EQ(findIds("/m/1.flac", "Nobody", "Nothing"), QStringList({"so1"}));
  EXPECT_EQ(findIds(std::nullopt, "Guest", "Two"), QStringList({"so2"}));
  // LIKE ignores the case of ASCII letters.
  EXPECT_EQ(findIds(std::nullopt, "guest", "Two"), QStringList({"so2"}));
  // The joined form that the export writes for two artists finds its song again.
  EXPECT_EQ(findIds(std::nullopt, "Artist/Guest", "Two"), QStringList({"so2"}));
  EXPECT_EQ(findIds(std::nullopt, std::nullopt, "Two"), QStringList({"so2", "so3"}));
  // "Gue" is a part of "Guest" and finds nothing: an artist has to match as a whole name.
  EXPECT_EQ(findIds(std::nullopt, "Gue", "Two"), QStringList());
  EXPECT_EQ(findIds("/m/none.flac", std::nullopt, "Nothing"), QStringList());
}

TEST_F(PlaylistFileTest, ImportsIntoANewPlaylistNamedAfterTheFile) {
  // Of the four entries, the first is found by its path although its title differs, "Missing" is
  // found nowhere and is skipped, "Guest - Two" gives so2, and "One" gives so1 a second time. That
  // makes four parsed and three matched.
  ui->fileToOpen = "#EXTM3U\n#PLAYLIST:Road Trip\n#EXTINF:200,Someone - Renamed\n/m/1.flac\n"
                   "#EXTINF:1,Nobody - Missing\n#EXTINF:1,Guest - Two\n#EXTINF:1,One";

  importFile();

  ASSERT_EQ(server.countOf("createPlaylist"), 1);
  EXPECT_EQ(server.requestsTo("createPlaylist").first().queryValue("name"), QStringLiteral("Road Trip"));
  EXPECT_EQ(server.requestsTo("updatePlaylist").first().queryValue("playlistId"), QStringLiteral("pl001"));
  // The repeated song is added twice, in the order of the file.
  EXPECT_EQ(added(), QStringList({"so1", "so2", "so1"}));
  EXPECT_EQ(ui->shown, QStringList({"loading", "open: Import Playlist m3u,m3u8", "loading hidden", "success: Import Success"}));
  EXPECT_EQ(refreshes, 1);
  // The playlists were synced again with a playlist-only run.
  EXPECT_EQ(column("SELECT _id FROM song_list ORDER BY _id"), QStringList({"pl000", "pl001"}));
  EXPECT_TRUE(loggedInOrder({"m3u文件歌单名：Road Trip", "共解析到4首歌曲", "未找到歌曲：Missing", "共匹配到3首歌曲"}));
  // Takes the text between "(id: " and the next ")", which is the id of the sync run, and checks
  // its length of six characters.
  const QString syncLine = log.text().section("同步歌单数据中(id: ", 1).section(')', 0, 0);
  EXPECT_EQ(syncLine.size(), 6);
}

TEST_F(PlaylistFileTest, ImportsIntoTheGivenPlaylistOrANewPlaylistByDefaultName) {
  ui->fileToOpen = "#EXTINF:1,One";
  importFile("pl000");
  EXPECT_EQ(server.countOf("createPlaylist"), 0);
  // value(0) yields an empty request when none was sent, so the comparison fails in the ordinary
  // way; first() on an empty list would be undefined.
  EXPECT_EQ(server.requestsTo("updatePlaylist").value(0).queryValue("playlistId"), QStringLiteral("pl000"));

  // The file has no #PLAYLIST line and no target is given, so the default name is used. The count
  // of one creation also covers the import before it.
  importFile();
  ASSERT_EQ(server.countOf("createPlaylist"), 1);
  EXPECT_EQ(server.requestsTo("createPlaylist").first().queryValue("name"), QStringLiteral("New Playlist"));
}

// The offline row lists nothing but its info toast, so the connection is checked before the
// loading toast and the dialog appear. In the other rows the loading toast is hidden before the
// reason is shown.
TEST_F(PlaylistFileTest, StopsWithItsToastBeforeChangingAnything) {
  struct Case {
    const char* name;
    std::optional<QByteArray> file;
    bool online;
    QStringList shown;
  };
  const QList<Case> cases = {
      {"offline", QByteArray("#EXTINF:1,One"), false, {"info: Currently in offline mode, operation not allowed"}},
      {"no file", std::nullopt, true, {"loading", "open: Import Playlist m3u,m3u8", "loading hidden", "info: No file selected"}},
      {"no entries", QByteArray("#EXTM3U\n#PLAYLIST:Empty\n"), true,
       {"loading", "open: Import Playlist m3u,m3u8", "loading hidden", "info: No song found"}},
      {"not UTF-8", QByteArray("#EXTINF:1,\xff"), true,
       {"loading", "open: Import Playlist m3u,m3u8", "loading hidden", "error: Import Failed"}},
  };
  // All rows share one fixture, so whatever a row reads has to be set anew each time. The server
  // counts are left to add up for the checks at the end.
  for (const Case& row : cases) {
    ui->shown.clear();
    ui->fileToOpen = row.file;
    ui->refusal.reset();
    setOnline(row.online);
    importFile();
    EXPECT_EQ(ui->shown, row.shown) << row.name;
  }
  ui->shown.clear();
  // The last row left the fixture online, so this import gets as far as the dialog. The text of
  // the refusal is shown in place of the general "Import Failed".
  ui->refusal = PlaylistFileRefused("too large", {"文件超过 4 MB，无法导入", "The file is larger than 4 MB and cannot be imported"});
  importFile();
  EXPECT_EQ(ui->shown, (QStringList{"loading", "open: Import Playlist m3u,m3u8", "loading hidden",
                                    "error: The file is larger than 4 MB and cannot be imported"}));
  // These counts span all five imports: none of them sent a change or announced a refresh.
  EXPECT_EQ(server.countOf("createPlaylist"), 0);
  EXPECT_EQ(server.countOf("updatePlaylist"), 0);
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(logged("导入歌单失败："));
}

TEST_F(PlaylistFileTest, AFailedAdditionIsAnImportFailure) {
  // Replaces the successful answer from SetUp, so the song is matched and the import fails at the
  // last step.
  server.answerError("updatePlaylist", 0, "Internal error");
  ui->fileToOpen = "#EXTINF:1,One";

  importFile("pl000");

  EXPECT_EQ(ui->shown.last(), QStringLiteral("error: Import Failed"));
  EXPECT_EQ(refreshes, 0);
}

TEST_F(PlaylistFileTest, ExportsThroughTheSaveDialog) {
  QTemporaryDir dir;
  const QList<SongEntity> songs = {songWith("so1", "One", {"Artist"}, 200, "/m/1.flac")};

  // pathToSave is still empty, which is a cancelled dialog: the action ends without any toast. The
  // suggested file name is the playlist's name with ".m3u8" added.
  run(exportPlaylistAction(ui, "Mix", songs));
  EXPECT_EQ(ui->shown, QStringList({"save: Export Playlist Mix.m3u8 m3u,m3u8"}));

  ui->shown.clear();
  ui->pathToSave = dir.filePath("Mix.m3u8");
  run(exportPlaylistAction(ui, "Mix", songs));
  EXPECT_EQ(ui->shown.last(), QStringLiteral("success: Export Success"));
  EXPECT_TRUE(QFile::exists(*ui->pathToSave));
  EXPECT_TRUE(loggedInOrder({"歌单已导出到：" + *ui->pathToSave}));

  // The folder does not exist, so the file cannot be created and the user gets an error toast.
  ui->pathToSave = dir.filePath("missing-folder/Mix.m3u8");
  run(exportPlaylistAction(ui, "Mix", songs));
  EXPECT_EQ(ui->shown.last(), QStringLiteral("error: Export Failed"));
}

}  // namespace
}  // namespace lirafon
