/*
 * Checks which songs and albums a list filter keeps, first in the database pages and the song
 * search, then for songs already in memory. The fixture opens a library file and writes its rows
 * directly through the connection. A parameterized layer then removes or builds the search index,
 * so the database tests run twice on equal rows and must find the same ids both times. The
 * in-memory test has songs and expectations of its own, because filterSongs differs from the
 * database on full-width parentheses.
 */
#include <gtest/gtest.h>

#include "library/album_store.h"
#include "library/list_filter.h"
#include "library/song_search_index.h"
#include "library/song_store.h"
#include "library_test_support.h"

namespace lirafon {
namespace {

// The empty QVariant serves the kinds that take no value, such as favorite and multipleVersions.
ListFilter filterOf(FilterType type, QVariant value = {}) {
  return ListFilter{type, std::move(value)};
}

// Both ends belong to the range: rows from 1990 and 1999 are expected, rows from 1989 and 2000 are
// not.
const QVariant kNineties = QVariant::fromValue(YearRange{1990, 1999});

// The row's own value wins, even a null one, because the check looks for the key and not the
// value. The row is taken by value, so the caller's map stays as it was.
RowMap withDefaults(RowMap row, const RowMap& defaults) {
  for (auto it = defaults.begin(); it != defaults.end(); ++it) {
    if (!row.contains(it.key())) {
      row.insert(it.key(), it.value());
    }
  }
  return row;
}

// The defaults lie outside most filters: 1970 is before the nineties, a duration of 400 is above
// the limit of 300, and "wav", "al0" and "ar0" are not asked for. A row then names the fields that
// should make it match. An exception is the keyword "ai", which finds "extra" and "fullwidth"
// through the default album "Plain".
void insertSong(SQLite::Database& c, const RowMap& row) {
  insertRow(c, "song",
            withDefaults(row, {{"title", "Plain"}, {"album", "Plain"}, {"artist", "/Nobody/"},
                               {"album_id", "al0"}, {"artist_id", "/ar0/"}, {"type", "music"},
                               {"rating", 0}, {"suffix", "wav"}, {"year", 1970}, {"duration", 400}}));
}

void insertAlbum(SQLite::Database& c, const RowMap& row) {
  insertRow(c, "album",
            withDefaults(row, {{"title", "Plain"}, {"artist", "/Nobody/"}, {"artist_id", "/ar0/"},
                               {"year", 1970}, {"cover_art_id", "c"}, {"duration", 0},
                               {"create_time", "2024-01-01T00:00:00.000"}, {"song_count", 10}}));
}

// Rows whose texts hold quotes, LIKE wildcards, upper case and Chinese, and ids built so that a
// pattern that treats "_" or "%" as a wildcard, or forgets the "/" frame, picks the wrong row.
class ListFilterTest : public LibraryTest {
 protected:
  // The base class has to run first, since onDb works on the database it installs.
  void SetUp() override {
    LibraryTest::SetUp();
    onDb([](SQLite::Database& c) {
      insertSong(c, {{"_id", "quote"}, {"title", "It's \"Quoted\""}, {"album", "Night"}, {"artist", "/Ann/"},
                     {"artist_id", "/ar1/"}, {"album_id", "al1"}, {"rating", 4},
                     {"starred", "2024-02-01T00:00:00.000"}, {"suffix", "flac"}, {"year", 1995},
                     {"duration", 180}});
      // The duration equals the limit of 300 and the year is the first of the range, so this row
      // tests both limits as inclusive.
      insertSong(c, {{"_id", "percent"}, {"title", "100% Pure"}, {"album", "Day"}, {"artist", "/Bob/"},
                     {"artist_id", "/ar_2/"}, {"album_id", "al2"}, {"rating", 8}, {"suffix", "mp3"},
                     {"year", 1990}, {"duration", 300}});
      // The near miss for the row above: "arX2" fits "ar_2" only where the underscore is a
      // wildcard, which it must not be in an artist filter, and 301 is one over the duration
      // limit. The filter for "ar1" finds this song through the album artist alone.
      insertSong(c, {{"_id", "thousand"}, {"title", "1000 Miles"}, {"album", "ROAD"}, {"artist", "/Cat/"},
                     {"artist_id", "/arX2/"}, {"album_artist_id", "/ar1/"}, {"album_id", "al3"},
                     {"suffix", "mp3"}, {"year", 2000}, {"duration", 301}});
      // "ar10" begins with "ar1" but must not match it, which the slashes around each id prevent.
      // As a keyword, "a_c" finds this title and also the "abc" of the next one.
      insertSong(c, {{"_id", "underscore"}, {"title", "a_c"}, {"album", "夜曲"}, {"artist", "/周杰伦/"},
                     {"artist_id", "/ar10/"}, {"album_id", "al4"}, {"rating", 5}, {"suffix", "ogg"},
                     {"year", 1999}, {"duration", 120}});
      // "ar%3" read as a pattern would also take in the "ar3" of the full-width row, and 1989 lies
      // one year before the range.
      insertSong(c, {{"_id", "live"}, {"title", "abc (Live)"}, {"album", "Road"}, {"artist", "/Dan/"},
                     {"album_artist", "/周杰伦/"}, {"artist_id", "/ar%3/"}, {"album_id", "al3"},
                     {"suffix", "m4a"}, {"year", 1989}, {"duration", 200}});
      // The parenthesised part is not at the end here, so multipleVersions must leave the song
      // out.
      insertSong(c, {{"_id", "extra"}, {"title", "Song (Live) Extra"}, {"artist_id", "/ar4/"},
                     {"duration", 250}});
      insertSong(c, {{"_id", "fullwidth"}, {"title", "版本（现场）"}, {"artist_id", "/ar3/"}});
      // Capitals outside ASCII that lower() keeps, an id in capitals that LIKE matches in any
      // case, and an id list whose items "x" and "y" read as the one id "x/y" to LIKE.
      insertSong(c, {{"_id", "accent"}, {"title", "ÉTÉ Café"}, {"album", "夜"}, {"artist", "/Zoë/"},
                     {"artist_id", "/AR1/x/y/"}});

      // The capitals in "(LIVE)" and the full-width parentheses of the next album both count for
      // live albums, while "Best_Of Live" without parentheses does not.
      insertAlbum(c, {{"_id", "concert"}, {"title", "Alive (LIVE)"}, {"artist", "/Ann/"}, {"artist_id", "/ar1/"},
                      {"song_count", 12}, {"rating", 4.0}, {"starred", "2024-02-01T00:00:00.000"},
                      {"year", 1995}});
      insertAlbum(c, {{"_id", "show"}, {"title", "演唱会（Live）"}, {"artist", "/周杰伦/"},
                      {"artist_id", "/ar_2/"}, {"song_count", 1}, {"rating", 8.0}, {"year", 1990}});
      insertAlbum(c, {{"_id", "single"}, {"title", "It's 100%"}, {"artist", "/Bob/"}, {"artist_id", "/arX2/"},
                      {"album_artist_id", "/ar1/"}, {"song_count", 1}, {"year", 2000}});
      insertAlbum(c, {{"_id", "best"}, {"title", "Best_Of Live"}, {"artist", "/Cat/"},
                      {"album_artist", "/周杰伦/"}, {"artist_id", "/ar%3/"}, {"song_count", 100},
                      {"year", 1989}});
      // "BestXOf" fits the keyword "best_of" through the wildcard. Its 99 songs do not make a
      // compilation, while the 100 of "best" do.
      insertAlbum(c, {{"_id", "bestof"}, {"title", "BestXOf"}, {"artist_id", "/ar10/"}, {"song_count", 99}});
    });
  }
};

// In id order to match SortType::idAsc. Expected where a filter has no effect on the table, as
// with the album filter on the album page.
const QStringList kAllSongs = {"accent", "extra", "fullwidth", "live", "percent", "quote", "thousand", "underscore"};
const QStringList kAllAlbums = {"best", "bestof", "concert", "show", "single"};

struct FilterRow {
  const char* name;
  QList<ListFilter> filters;
  // Decides how stars compare with the stored rating: four stars is a rating of 4 on Subsonic,
  // Navidrome and Audio Station, but 8 on Jellyfin, Emby and Plex.
  MusicServerType server;
  QStringList songs;  // sorted by id
  QStringList albums;
};

// The keyword and artist filters read the search index beside the schema when the file has it,
// and scan the song table when it does not: both must keep the same rows.
enum class SearchForm { scan, index };

class FilterFormTest : public ListFilterTest, public ::testing::WithParamInterface<SearchForm> {
 protected:
  void SetUp() override {
    ListFilterTest::SetUp();
    // The fixture's rows went in past the stores: the index is built afresh from them.
    onDb([](SQLite::Database& c) {
      // Dropped in both forms, so the result does not depend on whether opening the file made an
      // index. GetParam is static, which is why the lambda can call it without a capture.
      dropSongSearchIndex(c);
      if (GetParam() == SearchForm::index) {
        createSongSearchIndex(c);
      }
    });
    // Without this check both forms could read the same way unnoticed, and running the tests twice
    // would prove nothing.
    ASSERT_EQ(onDb([](SQLite::Database& c) { return hasSongSearchIndex(c); }), GetParam() == SearchForm::index);
  }
};

INSTANTIATE_TEST_SUITE_P(Forms, FilterFormTest, ::testing::Values(SearchForm::scan, SearchForm::index),
                         [](const ::testing::TestParamInfo<SearchForm>& info) {
                           return info.param == SearchForm::scan ? "Scan" : "SearchIndex";
                         });

// The keyword filter lower-cases the whole keyword but only the ASCII letters of the stored text:
// "CAFÉ" becomes "café" and finds "Café", while "ÉTÉ" becomes "été" and misses the stored
// capitals.
TEST_P(FilterFormTest, EveryFilterKeepsExactlyTheRowsItMatches) {
  constexpr auto subsonic = MusicServerType::subsonic;
  // In the row of combined filters the keyword leaves "percent" and "thousand", and the latter
  // fails on its duration of 301 and its year 2000. The album "single" passes the keyword but is
  // from 2000, so no album remains. A decade given as a plain 1990 holds no YearRange and filters
  // nothing.
  const std::vector<FilterRow> rows = {
      {"keyword with a quote", {filterOf(FilterType::keyword, "IT'S")}, subsonic, {"quote"}, {"single"}},
      {"keyword with double quotes", {filterOf(FilterType::keyword, "\"quoted\"")}, subsonic, {"quote"}, {}},
      // The keyword's own "%" and "_" act as LIKE wildcards.
      {"keyword with a percent sign", {filterOf(FilterType::keyword, "100%")}, subsonic, {"percent", "thousand"},
       {"single"}},
      {"keyword with an underscore", {filterOf(FilterType::keyword, "a_c")}, subsonic, {"live", "underscore"}, {}},
      {"keyword matching an album", {filterOf(FilterType::keyword, "best_of")}, subsonic, {}, {"best", "bestof"}},
      {"keyword in any case", {filterOf(FilterType::keyword, "Road")}, subsonic, {"live", "thousand"}, {}},
      {"keyword in Chinese", {filterOf(FilterType::keyword, "夜曲")}, subsonic, {"underscore"}, {}},
      // One or two characters are found through the trigrams that start with them, at the end
      // of a text too.
      {"keyword of one character", {filterOf(FilterType::keyword, "夜")}, subsonic, {"accent", "underscore"}, {}},
      {"keyword of two characters", {filterOf(FilterType::keyword, "fé")}, subsonic, {"accent"}, {}},
      {"keyword of two characters inside words", {filterOf(FilterType::keyword, "ai")}, subsonic, {"extra", "fullwidth"},
       {}},
      // lower() changes ASCII letters only, and LIKE compares other letters as they are.
      {"keyword with capitals outside ASCII", {filterOf(FilterType::keyword, "ÉTÉ")}, subsonic, {}, {}},
      {"keyword with its capitals typed as stored", {filterOf(FilterType::keyword, "CAFÉ")}, subsonic, {"accent"},
       {}},
      {"keyword across the artist frame", {filterOf(FilterType::keyword, "/zoë/")}, subsonic, {"accent"}, {}},
      {"keyword in an artist or album artist", {filterOf(FilterType::keyword, "周杰伦")}, subsonic,
       {"live", "underscore"}, {"best", "show"}},
      {"keyword without a match", {filterOf(FilterType::keyword, "nowhere")}, subsonic, {}, {}},
      {"stars on Subsonic", {filterOf(FilterType::stars, 4)}, subsonic, {"quote"}, {"concert"}},
      {"stars on Jellyfin", {filterOf(FilterType::stars, 4)}, MusicServerType::jellyfin, {"percent"},
       {"show"}},
      {"stars on Emby", {filterOf(FilterType::stars, 4)}, MusicServerType::emby, {"percent"}, {"show"}},
      {"stars on Plex", {filterOf(FilterType::stars, 4)}, MusicServerType::plex, {"percent"}, {"show"}},
      {"stars on Navidrome", {filterOf(FilterType::stars, 4)}, MusicServerType::navidrome, {"quote"}, {"concert"}},
      {"stars on Audio Station", {filterOf(FilterType::stars, 4)}, MusicServerType::audioStation, {"quote"},
       {"concert"}},
      {"favorite", {filterOf(FilterType::favorite)}, subsonic, {"quote"}, {"concert"}},
      {"artist, also as album artist", {filterOf(FilterType::artist, "ar1")}, subsonic,
       {"accent", "quote", "thousand"}, {"concert", "single"}},
      {"artist id spanning two items", {filterOf(FilterType::artist, "x/y")}, subsonic, {"accent"}, {}},
      {"artist id of an item inside a list", {filterOf(FilterType::artist, "x")}, subsonic, {"accent"}, {}},
      {"artist id with an underscore", {filterOf(FilterType::artist, "ar_2")}, subsonic, {"percent"}, {"show"}},
      {"artist id with a percent sign", {filterOf(FilterType::artist, "ar%3")}, subsonic, {"live"}, {"best"}},
      {"album", {filterOf(FilterType::album, "al3")}, subsonic, {"live", "thousand"}, kAllAlbums},
      {"file type", {filterOf(FilterType::fileType, "MP3")}, subsonic, {"percent", "thousand"}, kAllAlbums},
      // Only a title that ends in a parenthesised part; full-width parentheses are not one.
      {"multiple versions", {filterOf(FilterType::multipleVersions)}, subsonic, {"live"}, kAllAlbums},
      {"decade", {filterOf(FilterType::decade, kNineties)}, subsonic, {"percent", "quote", "underscore"},
       {"concert", "show"}},
      {"decade without a range", {filterOf(FilterType::decade, 1990)}, subsonic, kAllSongs, kAllAlbums},
      {"max duration", {filterOf(FilterType::maxDuration, 300)}, subsonic,
       {"extra", "live", "percent", "quote", "underscore"}, kAllAlbums},
      {"live albums", {filterOf(FilterType::albumType, QVariant::fromValue(AlbumType::live))}, subsonic,
       kAllSongs, {"concert", "show"}},
      {"single tracks", {filterOf(FilterType::albumType, QVariant::fromValue(AlbumType::track))}, subsonic,
       kAllSongs, {"show", "single"}},
      {"compilations", {filterOf(FilterType::albumType, QVariant::fromValue(AlbumType::compilation))}, subsonic,
       kAllSongs, {"best"}},
      {"kinds without a clause",
       {filterOf(FilterType::folder, "/m"), filterOf(FilterType::artistName, "Ann"),
        filterOf(FilterType::albumName, "Day")},
       subsonic, kAllSongs, kAllAlbums},
      {"filters together",
       {filterOf(FilterType::keyword, "100%"), filterOf(FilterType::folder, "/m"),
        filterOf(FilterType::maxDuration, 300), filterOf(FilterType::decade, kNineties)},
       subsonic, {"percent"}, {}},
      {"no filter", {}, subsonic, kAllSongs, kAllAlbums},
  };
  for (const FilterRow& row : rows) {
    // Sorting by id fixes the order, and with the arguments 1 and 0 the page is expected to hold
    // all matches, so the lists can be compared whole.
    const auto songs = QCoro::waitFor(localSongsPage(row.filters, 1, 0, {SortType::idAsc}, row.server));
    const auto albums = QCoro::waitFor(localAlbumsPage(row.filters, 1, 0, {SortType::idAsc}, row.server));
    EXPECT_EQ(idsOf(songs.items), row.songs) << row.name;
    // The total must follow the same filters as the items; comparing both catches a count that
    // ignores one of them.
    EXPECT_EQ(songs.total, row.songs.size()) << row.name;
    EXPECT_EQ(idsOf(albums.items), row.albums) << row.name;
    EXPECT_EQ(albums.total, row.albums.size()) << row.name;
  }
}

// The search page's songs: title, artist or album LIKE '%keyword%', the album artist left out, in
// both forms.
TEST_P(FilterFormTest, TheSongSearchFindsTheSongsWhoseTitleArtistOrAlbumHoldsTheKeyword) {
  // Two results differ from the keyword filter: "周杰伦" does not find "live", where the name is an
  // album artist, and "ÉTÉ" finds the stored capitals because its accented letters are not
  // lower-cased here.
  const std::vector<std::pair<QString, QStringList>> rows = {
      {"ROAD", {"live", "thousand"}},
      {"it's \"quoted\"", {"quote"}},
      {"100%", {"percent", "thousand"}},
      {"a_c", {"live", "underscore"}},
      // LIKE folds ASCII letters only: a capital outside ASCII finds itself.
      {"ÉTÉ", {"accent"}},
      {"été", {}},
      {"夜", {"accent", "underscore"}},
      {"fé", {"accent"}},
      // Only in an album artist.
      {"周杰伦", {"underscore"}},
      {"nowhere", {}},
  };
  for (const auto& [keyword, expected] : rows) {
    QStringList found = idsOf(QCoro::waitFor(searchSongs(keyword)));
    // The order of the search results is not under test; sorting makes them comparable with the
    // expected lists, which are written in id order.
    found.sort();
    EXPECT_EQ(found.join(' ').toStdString(), expected.join(' ').toStdString()) << keyword.toStdString();
  }
}

// The title doubles as the id. Album and artists are the same for all songs, so the keyword
// "first/second", which matches the joined artists, keeps all of them.
SongEntity songWith(const QString& title, qint64 rating = 0, std::optional<qint64> year = {},
                    std::optional<QString> suffix = {}) {
  SongEntity song;
  song.id = title;
  song.title = title;
  song.album = "Album";
  song.artists = {"First", "Second"};
  song.rating = rating;
  song.year = year;
  song.suffix = suffix;
  return song;
}

QStringList titlesOf(const QList<SongEntity>& songs) {
  QStringList titles;
  for (const SongEntity& song : songs) titles << song.title;
  return titles;
}

// Full-width parentheses count as a version here, so "Wide（版本）" stays, unlike in the database
// test. A song without a year passes the decade filter: for 1970 to 1979 only "Love Me (Live)"
// from 1995 goes.
TEST(FilterSongs, KeepsTheSongsThatPassEveryFilter) {
  SongEntity starred = songWith("Starred");
  // Having a time at all makes the song a favorite; the value itself is not compared.
  starred.starred = QDateTime::currentDateTime();
  const QList<SongEntity> songs = {songWith("Love Me (Live)", 7, 1995, "flac"), songWith("Plain", 4, {}, "mp3"),
                                   songWith("Wide（版本）", 0, 1971), starred, songWith("No suffix")};
  struct Row {
    ListFilter filter;
    MusicServerType type;
    QStringList kept;
  };
  // On Jellyfin a rating of 7 counts as three stars, so "Love Me (Live)" stays; Subsonic takes the
  // rating as it is, so four stars keep "Plain". A decade given as the text "1970" is no range and
  // keeps all songs.
  const std::vector<Row> rows = {
      {filterOf(FilterType::keyword, "LOVE"), MusicServerType::subsonic, {"Love Me (Live)"}},
      {filterOf(FilterType::keyword, "first/second"), MusicServerType::subsonic,
       {"Love Me (Live)", "Plain", "Wide（版本）", "Starred", "No suffix"}},
      {filterOf(FilterType::favorite), MusicServerType::subsonic, {"Starred"}},
      {filterOf(FilterType::multipleVersions), MusicServerType::subsonic, {"Love Me (Live)", "Wide（版本）"}},
      {filterOf(FilterType::stars, 3), MusicServerType::jellyfin, {"Love Me (Live)"}},
      {filterOf(FilterType::stars, 4), MusicServerType::subsonic, {"Plain"}},
      {filterOf(FilterType::decade, QVariant::fromValue(YearRange{1970, 1979})), MusicServerType::subsonic,
       {"Plain", "Wide（版本）", "Starred", "No suffix"}},
      {filterOf(FilterType::decade, "1970"), MusicServerType::subsonic,
       {"Love Me (Live)", "Plain", "Wide（版本）", "Starred", "No suffix"}},
      {filterOf(FilterType::fileType, "FLAC"), MusicServerType::subsonic, {"Love Me (Live)"}},
      {filterOf(FilterType::folder, "/x"), MusicServerType::subsonic,
       {"Love Me (Live)", "Plain", "Wide（版本）", "Starred", "No suffix"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(titlesOf(filterSongs(row.type, {row.filter}, songs)), row.kept)
        << enumName(row.filter.type).toStdString();
  }
  EXPECT_EQ(titlesOf(filterSongs(MusicServerType::subsonic, {}, songs)).size(), songs.size());
  // Both filters must hold: "Love Me (Live)" also contains an "l", but only "Plain" has the suffix
  // "mp3", which is compared without regard to case.
  EXPECT_EQ(titlesOf(filterSongs(MusicServerType::subsonic,
                                 {filterOf(FilterType::keyword, "l"), filterOf(FilterType::fileType, "MP3")}, songs)),
            QStringList{"Plain"});
}

}  // namespace
}  // namespace lirafon
