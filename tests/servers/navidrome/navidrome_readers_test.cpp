/*
 * Feeds JSON fixtures to the functions that turn Navidrome answers into songs, albums, artists and
 * playlists, and checks the records that come out. Fixture records are picked by position, so the
 * order inside the JSON files matters to the expected values. Full records pin exact values and
 * sparse ones pin defaults; copies with one member removed or changed then show which absences
 * read as empty and which throw RecordReadError. The last two tests cover turning structured
 * lyrics into LRC text and unpacking a list answer with its total count.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/records/record_read_error.h"
#include "navidrome_service_fixture.h"
#include "servers/navidrome/navidrome_readers.h"

namespace lirafon {
namespace {

// Takes whole seconds only, so expectations with milliseconds add them to the epoch value or build
// their own QTime.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// The object is taken by value, so the erase touches a copy and the caller can remove another
// member from the same full record next.
OrderedJson without(OrderedJson object, const char* member) {
  object.erase(member);
  return object;
}

// Pairs a JSON member name with a predicate that is true when the record read without that member
// holds its empty value.
template <typename Record>
using EmptyCheck = std::pair<const char*, std::function<bool(const Record&)>>;

// Each member, left out and sent as null, reads as what an empty one means.
template <typename Record, typename Read>
void expectEmptyWhenLeftOutOrNull(const OrderedJson& full, Read read, const QList<EmptyCheck<Record>>& checks) {
  // Each round reads the record twice, once with the member erased and once with it set to null,
  // while the rest stays filled in. A failure therefore points to that one member.
  for (const auto& [member, holdsEmpty] : checks) {
    // Guards against a check that proves nothing: a misspelled member would be absent already, and
    // erasing it would change nothing. The assertion returns from this helper only, so the calling
    // test goes on.
    ASSERT_TRUE(full.contains(member)) << member;
    OrderedJson null = full;
    null[member] = nullptr;
    EXPECT_TRUE(holdsEmpty(read(without(full, member)))) << member << " left out";
    EXPECT_TRUE(holdsEmpty(read(null))) << member << " null";
  }
}

TEST(NavidromeSongReader, ReadsARecordedSong) {
  const Song song = songFromNavidrome(navidromeFixtureJson("songs.json").at(0));
  EXPECT_EQ(song.id, "2f8c3a7e1b");
  EXPECT_EQ(song.removeId, "2f8c3a7e1b");
  EXPECT_EQ(song.title, "Hunter");
  EXPECT_EQ(song.album, "Homogenic");
  EXPECT_EQ(song.artists, QStringList{"Björk"});
  EXPECT_EQ(song.albumArtists, QStringList{"Björk"});
  EXPECT_EQ(song.artistIds, QStringList{"ar-bjork"});
  EXPECT_EQ(song.albumArtistIds, QStringList{"ar-bjork"});
  EXPECT_EQ(song.albumId, "al-homogenic");
  EXPECT_EQ(song.coverArtId, "mf-2f8c3a7e1b");
  EXPECT_EQ(song.discNumber, 1);
  EXPECT_EQ(song.discSubtitle, "Side A");
  EXPECT_EQ(song.track, 1);
  EXPECT_EQ(song.year, 1997);
  EXPECT_EQ(song.size, 32890512);
  EXPECT_EQ(song.suffix, "flac");
  EXPECT_EQ(song.duration, 255);
  EXPECT_EQ(song.bitRate, 1030);
  EXPECT_EQ(song.path, "Björk/Homogenic/01 Hunter.flac");
  EXPECT_EQ(song.playCount, 7);
  EXPECT_EQ(song.lastPlayTime, utc(2024, 5, 1, 20, 11));
  EXPECT_EQ(song.starred, utc(2024, 3, 2, 9, 0));
  // Stops the test here if the time is empty, because the next lines dereference it.
  ASSERT_TRUE(song.createTime);
  // QDateTime equality compares instants and not time specs, so local time needs its own check.
  // The instant is then compared in milliseconds since the epoch, with 123 added for the fraction
  // that utc() can't express.
  EXPECT_EQ(song.createTime->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(song.createTime->toMSecsSinceEpoch(), utc(2024, 1, 10, 8, 15, 42).toMSecsSinceEpoch() + 123);
  EXPECT_EQ(song.rating, 4);
  EXPECT_EQ(song.lyric, "[00:18.200] If travel is searching\n[01:23.456] And home what's been found\n");
  EXPECT_DOUBLE_EQ(song.albumGain, -7.82);
  EXPECT_DOUBLE_EQ(song.albumPeak, 0.988);
  EXPECT_DOUBLE_EQ(song.trackGain, -8.1) << "a gain written as text";
  EXPECT_DOUBLE_EQ(song.trackPeak, 0) << "a null gain";
  EXPECT_EQ(song.type, "navidrome");
  EXPECT_FALSE(song.contentType);
  EXPECT_FALSE(song.mediaSourceId);
  EXPECT_EQ(song.titleAlpha, "hunter");
}

TEST(NavidromeSongReader, DefaultsOfASparseSong) {
  const OrderedJson songs = navidromeFixtureJson("songs.json");
  const Song sparse = songFromNavidrome(songs.at(1));
  EXPECT_FALSE(sparse.coverArtId) << "no cover without hasCoverArt";
  // The year has no empty state in the record: a missing one reads as 1970, while a missing track
  // or disc number stays unset.
  EXPECT_EQ(sparse.year, 1970);
  EXPECT_FALSE(sparse.track);
  EXPECT_FALSE(sparse.discNumber);
  EXPECT_EQ(sparse.duration, 245) << "cut toward zero";
  EXPECT_FALSE(sparse.starred) << "no favourite without \"starred\"";
  EXPECT_FALSE(sparse.createTime) << "an unparsable date";
  EXPECT_FALSE(sparse.lyric);
  EXPECT_TRUE(sparse.artists.isEmpty());
  EXPECT_EQ(sparse.playCount, 0);
  EXPECT_EQ(sparse.rating, 0);

  const Song chinese = songFromNavidrome(songs.at(2));
  EXPECT_EQ(chinese.duration, 206);
  EXPECT_EQ(chinese.lyric, "月亮代表我的心\n你问我爱你有多深") << "plain lyrics pass unchanged";
  // One Latin letter per character: the pinyin yue liang dai biao wo de xin of the first lyric
  // line gives y, l, d, b, w, d, x.
  EXPECT_EQ(chinese.titleAlpha, "yldbwdx");
}

TEST(NavidromeSongReader, MembersTheServerLeavesOutReadAsEmpty) {
  // Taken before any read, so a record that falls back to the current time can't be earlier than
  // this. The predicates below capture it by value.
  const QDateTime before = QDateTime::currentDateTime();
  expectEmptyWhenLeftOutOrNull<Song>(
      navidromeFixtureJson("songs.json").at(0), songFromNavidrome,
      {{"starred", [](const Song& s) { return !s.starred; }},
       {"starredAt", [](const Song& s) { return !s.starred; }},
       {"playCount", [](const Song& s) { return s.playCount == 0; }},
       {"playDate", [](const Song& s) { return !s.lastPlayTime; }},
       {"rating", [](const Song& s) { return s.rating == 0; }},
       {"discSubtitle", [](const Song& s) { return !s.discSubtitle; }},
       {"trackNumber", [](const Song& s) { return !s.track; }},
       {"discNumber", [](const Song& s) { return !s.discNumber; }},
       {"year", [](const Song& s) { return s.year == 1970; }},
       {"suffix", [](const Song& s) { return !s.suffix; }},
       {"path", [](const Song& s) { return !s.path; }},
       {"lyrics", [](const Song& s) { return !s.lyric; }},
       {"createdAt", [](const Song& s) { return !s.createTime; }},
       {"artist", [](const Song& s) { return s.artists.isEmpty(); }},
       {"albumArtistId", [](const Song& s) { return s.albumArtistIds.isEmpty(); }},
       {"rgAlbumGain", [](const Song& s) { return s.albumGain == 0; }}});
  // What is there still counts: "starredAt" only while "starred" is true.
  OrderedJson notStarred = navidromeFixtureJson("songs.json").at(0);
  // The date in "starredAt" stays in the copy and only the flag changes, which shows that the date
  // alone doesn't make a favourite.
  notStarred["starred"] = false;
  EXPECT_FALSE(songFromNavidrome(notStarred).starred);

  // A missing creation time differs by type: a song leaves it unset, whereas an album and a
  // playlist take the time of the read.
  expectEmptyWhenLeftOutOrNull<Album>(
      navidromeFixtureJson("albums.json").at(0), albumFromNavidrome,
      {{"starred", [](const Album& a) { return !a.starred; }},
       {"maxYear", [](const Album& a) { return a.year == 1970; }},
       {"duration", [](const Album& a) { return a.duration == 0; }},
       {"rating", [](const Album& a) { return a.rating == 0; }},
       {"createdAt", [before](const Album& a) { return a.createdTime >= before; }},
       {"artist", [](const Album& a) { return a.artists.isEmpty(); }}});

  // Size must read as a real zero here, since an empty optional doesn't compare equal to 0.0.
  expectEmptyWhenLeftOutOrNull<Artist>(navidromeFixtureJson("artists.json").at(0), artistFromNavidrome,
                                       {{"albumCount", [](const Artist& a) { return a.albumCount == 0; }},
                                        {"size", [](const Artist& a) { return a.size == 0.0; }},
                                        {"songCount", [](const Artist& a) { return !a.songCount; }},
                                        {"starred", [](const Artist& a) { return !a.starred; }},
                                        {"playCount", [](const Artist& a) { return !a.playCount; }},
                                        {"playDate", [](const Artist& a) { return !a.playDate; }},
                                        {"rating", [](const Artist& a) { return !a.rating; }},
                                        {"biography", [](const Artist& a) { return !a.biography; }}});

  expectEmptyWhenLeftOutOrNull<Playlist>(navidromeFixtureJson("playlists.json").at(0), playlistFromNavidrome,
                                         {{"createdAt", [before](const Playlist& p) { return p.createTime >= before; }},
                                          {"updatedAt", [before](const Playlist& p) { return p.updateTime >= before; }}});
}

TEST(NavidromeSongReader, RequiredMembersFailTheRead) {
  const OrderedJson song = navidromeFixtureJson("songs.json").at(0);
  OrderedJson noId = song;
  // The member is present but empty, a separate case from the missing id in the loop below.
  noId["id"] = "";
  EXPECT_THROW(songFromNavidrome(noId), RecordReadError) << "an empty id";
  for (const char* member : {"id", "title", "album", "albumId", "hasCoverArt", "size", "duration", "bitRate"}) {
    EXPECT_THROW(songFromNavidrome(without(song, member)), RecordReadError) << member;
  }
  OrderedJson wrong = song;
  // The digits are right but the type is text, and size refuses that. Duration further down
  // accepts a number written as text.
  wrong["size"] = "32890512";
  EXPECT_THROW(songFromNavidrome(wrong), RecordReadError);
  // Starts again from the good song; otherwise the bad size would still throw and hide what the
  // duration does.
  wrong = song;
  wrong["duration"] = "long";
  EXPECT_THROW(songFromNavidrome(wrong), RecordReadError);
  // The text is parsed and then cut toward zero, so 255.5 becomes 255 and isn't rounded to 256.
  wrong["duration"] = "255.5";
  EXPECT_EQ(songFromNavidrome(wrong).duration, 255) << "a number as text";
  // A finite double far beyond the range of any built-in integer, so the read has to fail before
  // converting it.
  wrong["duration"] = 1e300;
  EXPECT_THROW(songFromNavidrome(wrong), RecordReadError) << "no whole number holds it";
}

TEST(NavidromeAlbumReader, ReadsDatesInUtcAndDefaults) {
  const OrderedJson albums = navidromeFixtureJson("albums.json");
  const Album album = albumFromNavidrome(albums.at(0));
  EXPECT_EQ(album.id, "al-homogenic");
  EXPECT_EQ(album.title, "Homogenic");
  EXPECT_EQ(album.coverArtId, "al-homogenic");
  EXPECT_EQ(album.artists, QStringList{"Björk"});
  EXPECT_EQ(album.albumArtistIds, QStringList{"ar-bjork"});
  EXPECT_EQ(album.year, 1997);
  EXPECT_EQ(album.duration, 2627);
  EXPECT_EQ(album.songCount, 10);
  EXPECT_DOUBLE_EQ(album.rating, 5);
  // Album times stay in UTC, unlike a song's creation time, which is local. The equality below
  // would pass for either spec.
  EXPECT_EQ(album.createdTime.timeSpec(), Qt::UTC);
  EXPECT_EQ(album.createdTime, QDateTime(QDate(2024, 1, 10), QTime(6, 15, 42, 500), Qt::UTC));
  ASSERT_TRUE(album.starred);
  EXPECT_EQ(album.starred->timeSpec(), Qt::UTC);
  EXPECT_EQ(album.titleAlpha, "homogenic");

  // Lower bound for the creation time of the bare album, which falls back to the moment of the
  // read.
  const QDateTime before = QDateTime::currentDateTime();
  const Album bare = albumFromNavidrome(albums.at(1));
  EXPECT_EQ(bare.year, 1970);
  EXPECT_EQ(bare.duration, 0);
  EXPECT_GE(bare.createdTime, before);
  EXPECT_FALSE(bare.starred);
  EXPECT_TRUE(bare.artists.isEmpty());
  // The bare record has just been read without an error, so a throw here comes from the member
  // taken out.
  for (const char* member : {"id", "name", "songCount"}) {
    EXPECT_THROW(albumFromNavidrome(without(albums.at(1), member)), RecordReadError) << member;
  }
}

TEST(NavidromeArtistReader, ReadsArtists) {
  const OrderedJson artists = navidromeFixtureJson("artists.json");
  const Artist artist = artistFromNavidrome(artists.at(0));
  EXPECT_EQ(artist.id, "ar-bjork");
  EXPECT_EQ(artist.name, "Björk");
  EXPECT_EQ(artist.biography, "Björk Guðmundsdóttir is an Icelandic singer.");
  EXPECT_EQ(artist.albumCount, 9);
  EXPECT_EQ(artist.songCount, 120);
  EXPECT_EQ(artist.playCount, 40);
  EXPECT_EQ(artist.rating, 3);
  EXPECT_DOUBLE_EQ(*artist.size, 3100000000.0);
  EXPECT_EQ(artist.playDate, utc(2024, 5, 1, 20, 11));
  EXPECT_EQ(artist.starred, utc(2024, 1, 1, 0, 0));
  EXPECT_EQ(artist.indexType, "B");
  EXPECT_FALSE(artist.artistImageUrl);

  const Artist teresa = artistFromNavidrome(artists.at(1));
  EXPECT_EQ(teresa.indexType, "D");
  EXPECT_DOUBLE_EQ(*teresa.size, 123456789.5);
  EXPECT_FALSE(teresa.songCount);
  EXPECT_FALSE(teresa.starred);

  const Artist guest = artistFromNavidrome(artists.at(2));
  EXPECT_EQ(guest.name, "Guest Singer");
  EXPECT_EQ(guest.albumCount, 0) << "an artist without albums";
  // The dereference needs a value to be there: the size of an artist without albums is zero and
  // not unset.
  EXPECT_DOUBLE_EQ(*guest.size, 0);
  for (const char* member : {"id", "name"}) {
    EXPECT_THROW(artistFromNavidrome(without(artists.at(1), member)), RecordReadError) << member;
  }
  OrderedJson wrong = artists.at(1);
  // Leaving the count out gives 0, but a count of the wrong type is an error and isn't treated as
  // missing.
  wrong["albumCount"] = "2";
  EXPECT_THROW(artistFromNavidrome(wrong), RecordReadError) << "a count of another type";
}

TEST(NavidromePlaylistReader, ReadsPlaylists) {
  const OrderedJson playlists = navidromeFixtureJson("playlists.json");
  const Playlist morning = playlistFromNavidrome(playlists.at(0));
  EXPECT_EQ(morning.id, "pl-morning");
  EXPECT_EQ(morning.name, "Morning");
  EXPECT_EQ(morning.songCount, 5);
  EXPECT_EQ(morning.duration, 1234);
  EXPECT_EQ(morning.owner, "alice");
  EXPECT_FALSE(morning.isPublic);
  EXPECT_EQ(morning.createTime, utc(2024, 3, 1, 8, 0));
  EXPECT_EQ(morning.updateTime, utc(2024, 3, 2, 8, 0));

  // Taken right before the read, so the check below accepts only a creation time set during it.
  const QDateTime before = QDateTime::currentDateTime();
  const Playlist shared = playlistFromNavidrome(playlists.at(1));
  EXPECT_TRUE(shared.isPublic);
  EXPECT_GE(shared.createTime, before);
  for (const char* member : {"id", "name", "songCount", "duration", "ownerName", "public"}) {
    EXPECT_THROW(playlistFromNavidrome(without(playlists.at(1), member)), RecordReadError) << member;
  }
}

// Three outcomes are told apart: nothing to show gives nullopt, a list of the expected shape
// becomes LRC, and text of another shape comes back unchanged.
TEST(NavidromeLyrics, StructuredLyricsToLrc) {
  struct Case {
    const char* name;
    std::optional<QString> text;
    std::optional<QString> lrc;
  };
  // For a start of 83456 ms, 60000 make one minute and 23456 remain, hence [01:23.456]. A line
  // without a start gets no tag. Only the first lyric of the list counts: if it has no lines the
  // result is an empty string, not nullopt, even when a second lyric has text.
  const Case cases[] = {
      {"none", std::nullopt, std::nullopt},
      {"blank", QStringLiteral(" \n\t"), std::nullopt},
      {"empty list", QStringLiteral("[]"), std::nullopt},
      {"empty object", QStringLiteral("{}"), std::nullopt},
      {"empty string", QStringLiteral("\"\""), std::nullopt},
      // One hour, two minutes, five seconds and four milliseconds: minutes go on past 60, and the
      // milliseconds keep three digits, so that the tag reads back as 4 ms and not 40.
      {"over an hour", QStringLiteral(R"([{"line":[{"start":3725004,"value":"Hello"}]}])"),
       QStringLiteral("[62:05.004] Hello\n")},
      {"with and without start", QStringLiteral(R"([{"line":[{"start":83456,"value":"a"},{"value":"b"}]},{"line":[]}])"),
       QStringLiteral("[01:23.456] a\nb\n")},
      {"a null start", QStringLiteral(R"([{"line":[{"start":null,"value":"a"}]}])"), QStringLiteral("a\n")},
      {"first lyric without lines", QStringLiteral(R"([{"line":[]},{"line":[{"value":"x"}]}])"), QString("")},
      {"plain text", QStringLiteral("Hello\nworld"), QStringLiteral("Hello\nworld")},
      {"an object", QStringLiteral(R"({"line":[]})"), QStringLiteral(R"({"line":[]})")},
      {"a number", QStringLiteral("5"), QStringLiteral("5")},
      {"no line list", QStringLiteral(R"([{"lang":"eng"}])"), QStringLiteral(R"([{"lang":"eng"}])")},
      {"a real start", QStringLiteral(R"([{"line":[{"start":1.5,"value":"a"}]}])"),
       QStringLiteral(R"([{"line":[{"start":1.5,"value":"a"}]}])")},
      {"a value that is no text", QStringLiteral(R"([{"line":[{"start":1,"value":7}]}])"),
       QStringLiteral(R"([{"line":[{"start":1,"value":7}]}])")},
  };
  // The case name is printed on failure, and EXPECT lets the remaining cases run.
  for (const Case& c : cases) {
    EXPECT_EQ(structuredLyricsToLrc(c.text), c.lrc) << c.name;
  }
}

TEST(NavidromeListAnswer, TheBodyIsAListAndTheTotalANumber) {
  HttpResponse list;
  // Body, parsed JSON and flag are filled in by hand to stand for a parsed answer.
  list.body = "[1]";
  list.json = OrderedJson::array({1});
  list.isJson = true;
  EXPECT_EQ(navidromeList(list).size(), 1u);
  EXPECT_TRUE(navidromeList(HttpResponse{}).empty()) << "no body is an empty list";
  HttpResponse object = list;
  // Only the parsed value changes; body and flag still announce JSON, so the throw is due to the
  // object in place of a list.
  object.json = OrderedJson::object();
  EXPECT_THROW(navidromeList(object), RecordReadError);

  EXPECT_EQ(navidromeTotalCount({}), 0);
  // The two spellings of the header show that case is ignored: a missed header would count as 0,
  // giving neither 1234 here nor a throw below.
  EXPECT_EQ(navidromeTotalCount({{"x-total-count", "1234"}}), 1234);
  EXPECT_THROW(navidromeTotalCount({{"X-Total-Count", "many"}}), RecordReadError);
}

}  // namespace
}  // namespace lirafon
