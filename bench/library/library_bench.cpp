// Builds a 100,000-song library and prints how long the stores take to save it, to reopen it
// (with its integrity check), to read every song by id, what turning stored rows into songs costs
// a row, how long one 50-row page with its count takes for every sort and filter (each song page
// beside the same read without the filter indices, and checked against the plain query's rows),
// and how long the repository reads of the library screens take (the first page of every song
// source, a 5,000-song playlist page, folder trees of one disc, of 3,000 artists and of 5,000
// folders, the home sections, the daily recommendation), plus the run's peak memory. Every read
// is printed beside the plain page of its kind and its target.
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QCoroTask>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include "common/mirrored_service.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "core/storage_folders.h"
#include "library/album_store.h"
#include "library/daily_recommendation.h"
#include "library/folder_repository.h"
#include "library/home_data_notifier.h"
#include "library/playlist_store.h"
#include "library/song_source.h"
#include "servers/server_manager.h"
#include "library/artist_store.h"
#include "library/folder_store.h"
#include "library/library_database.h"
#include "library/library_schema.h"
#include "library/song_rows.h"
#include "library/song_search_index.h"
#include "library/sql_values.h"
#include "core/records/sort_key.h"
#include "library/song_store.h"
#include "library/sort_terms.h"

using namespace lirafon;

namespace {

// With the two counts below, an album gets exactly 10 songs and an artist 3 albums on average, as
// the integer division rounds 3.33 down.
constexpr int kSongs = 100'000;
constexpr int kAlbums = 10'000;
constexpr int kArtists = 3'000;
// Songs are saved in batches of this size, 200 for the whole library. It is not the page of the
// timed reads, which is 50 rows.
constexpr int kPage = 500;
constexpr int kReadRuns = 25;

const QStringList kLatinWords = {"Love", "Night", "Summer", "Rain", "Dream", "Fire", "Heart", "City",
                                 "Blue", "Road", "Moon", "Light", "Song", "River", "Star", "Home"};
const QStringList kChineseWords = {"月光", "夜曲", "晴天", "稻香", "青花瓷", "告白", "夏天", "故乡",
                                   "星空", "海洋", "城市", "雨", "梦", "风", "爱情", "时间"};

// Each word takes two draws, one for the pool and one for the word in it, so about half the words
// are Chinese and one title can mix both scripts.
QString wordsOf(QRandomGenerator& random, int count) {
  QStringList words;
  for (int i = 0; i < count; ++i) {
    const QStringList& pool = random.bounded(2) ? kLatinWords : kChineseWords;
    words << pool.at(random.bounded(pool.size()));
  }
  return words.join(' ');
}

// The range of 300,000,000 seconds is about nine and a half years, so dates run from the start of
// 2015 to early July 2024.
QDateTime dateOf(QRandomGenerator& random) {
  return QDateTime(QDate(2015, 1, 1), QTime(0, 0)).addSecs(random.bounded(300'000'000));
}

struct Library {
  QList<SongEntity> songs;
  QList<AlbumEntity> albums;
  QList<ArtistEntity> artists;
};

// The seed is fixed, so each run builds the same library and figures can be compared between runs.
// One more or one fewer draw anywhere shifts the values drawn after it. Artists come first because
// albums pick from them, and songs then copy from their album.
Library buildLibrary() {
  QRandomGenerator random(20240601);
  Library library;
  for (int i = 0; i < kArtists; ++i) {
    ArtistEntity artist;
    artist.id = QStringLiteral("ar-%1").arg(i);
    artist.name = wordsOf(random, 2) + QString::number(i);
    artist.indexType = indexTypeOf(artist.name);
    artist.albumCount = kAlbums / kArtists;
    library.artists << artist;
  }
  for (int i = 0; i < kAlbums; ++i) {
    const ArtistEntity& artist = library.artists.at(random.bounded(kArtists));
    AlbumEntity album;
    album.id = QStringLiteral("al-%1").arg(i);
    // Every fortieth album, 250 in all, carries the mark, which gives the album type filters
    // something to find.
    album.title = wordsOf(random, 3) + (i % 40 == 0 ? QStringLiteral(" (Live)") : QString());
    album.artists = {artist.name};
    album.artistIds = {*artist.id};
    album.year = 1960 + random.bounded(65);
    album.coverArtId = *album.id;
    album.songCount = kSongs / kAlbums;
    album.duration = album.songCount * 220;
    album.createdTime = dateOf(random);
    album.rating = random.bounded(6);
    if (i % 15 == 0) album.starred = dateOf(random);
    // Called once the fields are filled, because the keys are derived from them; a field changed
    // later would leave its key stale.
    album.computeSortKeys();
    library.albums << album;
  }
  const QStringList suffixes = {"flac", "mp3", "m4a", "ogg"};
  for (int i = 0; i < kSongs; ++i) {
    // Songs are dealt out over the albums in turn, so neighbours in the list belong to different
    // albums. Album 42 holds songs 42, 10,042, 20,042 and so on up to 90,042.
    const AlbumEntity& album = library.albums.at(i % kAlbums);
    SongEntity song;
    song.id = QStringLiteral("song-%1").arg(i);
    song.title = wordsOf(random, 1 + random.bounded(4)) + (i % 25 == 0 ? QStringLiteral(" (Remix)") : QString());
    song.album = album.title;
    song.albumId = *album.id;
    song.artists = album.artists;
    song.artistIds = album.artistIds;
    // One song in seven has a second artist. The lists are copies of the album's, so the album
    // stays as it was. The guest is drawn freely and can be the album's own artist.
    if (i % 7 == 0) {
      const ArtistEntity& guest = library.artists.at(random.bounded(kArtists));
      song.artists << guest.name;
      song.artistIds << *guest.id;
    }
    song.type = QStringLiteral("music");
    song.year = album.year;
    // Tracks run from 1 to 10, and the next line puts 1 to 5 on disc 1 and 6 to 10 on disc 2. Song
    // 60,042 is track 7 on disc 2.
    song.track = i / kAlbums + 1;
    song.discNumber = 1 + song.track.value() / 6;
    song.duration = 90 + random.bounded(400);
    song.bitRate = 320;
    // 320 kbit/s is 40,000 bytes a second, so a song of 200 s has 8 MB.
    song.size = song.duration * 40'000;
    song.suffix = suffixes.at(random.bounded(suffixes.size()));
    song.createTime = dateOf(random);
    song.rating = random.bounded(6);
    // Three songs in four have never been played, and only a song with plays gets a last play
    // time.
    song.playCount = random.bounded(4) ? 0 : random.bounded(200);
    if (song.playCount > 0) song.lastPlayTime = dateOf(random);
    if (i % 20 == 0) song.starred = dateOf(random);
    // Song 60,042 gets a path ending in "Disc 2/07", then its title and suffix. Each album has two
    // disc folders under its artist's folder, and the folder rows are made from these paths.
    song.path = QStringLiteral("/music/%1/%2/Disc %3/%4 %5.%6")
                    .arg(album.artists.first(), album.title)
                    .arg(*song.discNumber)
                    .arg(*song.track, 2, 10, QChar('0'))
                    .arg(song.title, *song.suffix);
    song.computeSortKeys();
    library.songs << song;
  }
  return library;
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each figure is a sum of milliseconds over the batches, so the cost of the folder rows can be
// told from that of the songs.
struct StoreSave {
  double folders = 0;
  double songs = 0;
};

StoreSave saveThroughStores(const Library& library) {
  StoreSave save;
  for (qsizetype offset = 0; offset < library.songs.size(); offset += kPage) {
    // Copied before the clock starts, so cutting out the batch is not measured. At the end of the
    // list mid() gives what is left, so the last batch may be shorter.
    QList<SongEntity> page = library.songs.mid(offset, kPage);
    auto start = std::chrono::steady_clock::now();
    QCoro::waitFor(saveFoldersFromPaths(page));
    save.folders += msSince(start);
    start = std::chrono::steady_clock::now();
    QCoro::waitFor(saveSongs(page));
    save.songs += msSince(start);
  }
  return save;
}

// The same rows as plain values bound to one prepared statement, in one transaction.
double bareInsert(const Library& library, const QString& path) {
  // Opened to create the file with its schema: the plain connection below has no create flag and
  // would throw on a missing file.
  QCoro::waitFor(LibraryDatabase::open(path, MusicServerType::subsonic));
  std::vector<std::vector<QVariant>> rows;
  rows.reserve(library.songs.size());
  QStringList columns;
  for (const SongEntity& song : library.songs) {
    const RowMap map = song.toMap();
    // The first song fixes the column order, and each row's values follow it, so one prepared
    // statement fits them all.
    if (columns.isEmpty()) columns = map.keys();
    std::vector<QVariant> values;
    for (const QString& column : columns) values.push_back(map.value(column));
    rows.push_back(std::move(values));
  }
  SQLite::Database connection(path.toStdString(), SQLite::OPEN_READWRITE);
  // Turning songs into values is done by now. The time covers preparing the statement, the inserts
  // and the commit.
  const auto start = std::chrono::steady_clock::now();
  SQLite::Transaction transaction(connection);
  SQLite::Statement insert(connection, QStringLiteral("INSERT OR REPLACE INTO song (%1) VALUES (%2)")
                                           .arg(columns.join(','), placeholders(columns.size()))
                                           .toStdString());
  for (const auto& values : rows) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset. Parameters
    // count from 1, hence the index plus one.
    insert.reset();
    for (size_t i = 0; i < values.size(); ++i) bindValue(insert, static_cast<int>(i) + 1, values[i]);
    insert.exec();
  }
  transaction.commit();
  return msSince(start);
}

struct ReadFigure {
  double median = 0;
  double worst = 0;
};

// The run number is handed to the read, so that it can ask for another page or key each time. Of
// 25 sorted times the median is the one at index 12, and the last is the worst.
ReadFigure timeRuns(const std::function<void(int)>& read) {
  std::vector<double> times;
  for (int run = 0; run < kReadRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    read(run);
    times.push_back(msSince(start));
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

// Every read a screen waits for: at most ten times the plain page of its kind in the same run (a
// ratio that holds on a loaded machine), and under 20 ms.
constexpr double kMostTimesThePlainPage = 10;
constexpr double kMostMs = 20;

void printRead(const char* group, const QString& name, ReadFigure figure, ReadFigure plain,
               const QString& beside = {}) {
  // The medians are judged, while the worst time is only shown. With a plain page of 1.5 ms, a
  // read of 12 ms is 8 times as long and passes, and one of 16 ms is 10.7 times as long and is
  // marked. With a plain page of 3 ms, a read of 21 ms passes the ratio but breaks the 20 ms
  // limit.
  const double ratio = figure.median / plain.median;
  const bool within = ratio <= kMostTimesThePlainPage && figure.median < kMostMs;
  std::printf("  %-6s %-34s median %7.2f ms  worst %7.2f ms  %5.1f× the plain page%s%s\n", group, qPrintable(name),
              figure.median, figure.worst, ratio, qPrintable(beside), within ? "" : "  (over target)");
}

// Runs 0 to 24 go round pages 1 to 5, five times each, so a figure covers deeper offsets and not
// just the first page.
int pageOf(int run) {
  return 1 + run % 5;
}

// The songs of one page as the plain query gives them: the filters' WHERE as they scan the song
// table, the order, LIMIT and OFFSET, and the count beside it.
std::pair<QStringList, int> plainSongPage(const QList<ListFilter>& filters, const QList<SortType>& sortTypes,
                                          int page) {
  // No clause means that no filter applies; the statement then goes without WHERE and without
  // arguments.
  const std::optional<WhereClause> where = songWhere(filters, MusicServerType::subsonic);
  const QString condition = where ? " WHERE " + where->first : QString();
  const QVariantList arguments = where ? where->second : QVariantList();
  const QString sql = pageStatement("SELECT a._id FROM song a", condition, songOrderByAll(sortTypes), 50, page);
  // The ids and the count come from the same condition and arguments in one job on the database,
  // so the two describe the same set of songs.
  return QCoro::waitFor(appDatabase()->run([sql, condition, arguments](SQLite::Database& c) {
    QStringList ids;
    for (const RowMap& row : queryRows(c, sql, arguments)) ids << row.value("_id").toString();
    const auto count = static_cast<int>(queryInteger(c, "SELECT count(*) FROM song a" + condition, arguments));
    return std::pair(ids, count);
  }));
}

struct SongRead {
  QString name;
  QList<ListFilter> filters;
  QList<SortType> sortTypes;
};

QList<SongRead> songReadList() {
  QList<SongRead> reads;
  // Goes by the enum, so a sort type added within its count is timed and checked without a change
  // here.
  for (int i = 0; i < enumCount<SortType>(); ++i) {
    const auto type = static_cast<SortType>(i);
    reads << SongRead{"sort " + enumName(type), {}, {type}};
  }
  const std::vector<std::pair<QString, ListFilter>> filters = {
      {"keyword (latin)", {FilterType::keyword, "love"}},
      {"keyword (chinese)", {FilterType::keyword, "月光"}},
      {"keyword (a few songs)", {FilterType::keyword, "rain dream fire"}},
      {"stars", {FilterType::stars, 4}},
      {"favorite", {FilterType::favorite, {}}},
      {"artist", {FilterType::artist, "ar-17"}},
      {"album", {FilterType::album, "al-42"}},
      {"fileType", {FilterType::fileType, "FLAC"}},
      {"multipleVersions", {FilterType::multipleVersions, {}}},
      {"decade", {FilterType::decade, QVariant::fromValue(YearRange{1990, 1999})}},
      {"maxDuration", {FilterType::maxDuration, 120}},
  };
  for (const auto& [name, filter] : filters) {
    // Each filter is read newest first, the order of the plain page it is compared with, so the
    // difference is the filter's.
    reads << SongRead{"filter " + name, {filter}, {SortType::addTimeDesc}};
  }
  reads << SongRead{"random, long audio left out", {{FilterType::maxDuration, 420}}, {SortType::random}};
  return reads;
}

// The page size of 50 must match the one in plainSongPage, or the comparison of the rows would
// fail.
PageResult<SongEntity> readSongs(const SongRead& read, int page) {
  return QCoro::waitFor(localSongsPage(read.filters, page, 50, read.sortTypes, MusicServerType::subsonic));
}

// Whether the read gives the plain query's rows and count on its first five pages; a random page
// instead gives as many distinct songs as the plain query's page, each passing the filters.
bool givesThePlainRows(const SongRead& read) {
  for (int page = 1; page <= 5; ++page) {
    const PageResult<SongEntity> result = readSongs(read, page);
    QStringList ids;
    for (const SongEntity& song : result.items) ids << *song.id;
    auto [plainIds, plainCount] = plainSongPage(read.filters, read.sortTypes, page);
    // Two random draws do not agree on their rows, so this branch checks what must hold for any
    // draw: no song twice, as many as the plain page has, and each still there after the filters
    // run over it in memory.
    if (read.sortTypes.contains(SortType::random)) {
      const qsizetype drawn = ids.size();
      ids.removeDuplicates();
      const QList<SongEntity> passing = filterSongs(MusicServerType::subsonic, read.filters, result.items);
      if (ids.size() != drawn || ids.size() != plainIds.size() || passing.size() != result.items.size()) return false;
      // Makes the comparison of ids below hold, so that for a random read only the total is still
      // compared.
      plainIds = ids;
    }
    if (ids != plainIds || result.total != plainCount) return false;
  }
  return true;
}

// The filter indices of the schema and the search index beside it, taken away and put back, to
// show what they do.
void setFilterIndices(bool present) {
  // These must be the names the schema uses: a name that libraryIndices() does not list is passed
  // over silently, and its index would stay in place during the reads meant to go without it.
  static const QStringList filterIndices = {"song_text_index",        "song_rating_id_index",
                                            "song_suffix_time_index", "song_year_time_index",
                                            "song_folder_index",      "folder_children_index",
                                            "song_list_relation_order_index", "local_song_recommended_index"};
  QStringList statements;
  for (const LibraryIndex& index : libraryIndices()) {
    if (filterIndices.contains(index.name)) {
      statements << (present ? index.createStatement() : index.dropStatement());
    }
  }
  QCoro::waitFor(appDatabase()->run([statements, present](SQLite::Database& c) {
    // Table indices go first and the search index after them, in one job, so no read falls between
    // the two steps.
    for (const QString& statement : statements) c.exec(statement.toStdString());
    if (present) {
      createSongSearchIndex(c);
    } else {
      dropSongSearchIndex(c);
    }
  }));
}

// The song pages of every sort and filter, each beside the same read without the filter indices
// and the search index; and whether each gives the plain query's rows.
void songReads() {
  const QList<SongRead> reads = songReadList();
  std::vector<ReadFigure> withoutIndices;
  // The slow pass comes first and the indices are put back straight after it, since the album and
  // screen reads later in the run are meant to have them.
  setFilterIndices(false);
  for (const SongRead& read : reads) {
    withoutIndices.push_back(timeRuns([&read](int run) { readSongs(read, pageOf(run)); }));
  }
  setFilterIndices(true);
  // The indices just built fill the write-ahead log and leave the cache cold: the first reads
  // after them would be the peer of every other.
  QCoro::waitFor(appDatabase()->run([](SQLite::Database& c) { c.exec("PRAGMA wal_checkpoint(TRUNCATE)"); }));
  const auto plainPage = [] {
    return timeRuns([](int run) { readSongs({{}, {}, {SortType::addTimeDesc}}, pageOf(run)); });
  };
  // The result is thrown away: this round only warms the cache, so that the second one is a fair
  // divisor for the other reads.
  plainPage();
  const ReadFigure plain = plainPage();
  printRead("songs", "the plain page (newest first)", plain, plain);
  QStringList inexact;
  for (qsizetype i = 0; i < reads.size(); ++i) {
    const SongRead& read = reads.at(i);
    const ReadFigure figure = timeRuns([&read](int run) { readSongs(read, pageOf(run)); });
    // The two vectors run in step, since both passes go through the same list in the same order.
    printRead("songs", read.name, figure, plain,
              QStringLiteral("; %1 ms without the indices").arg(withoutIndices[static_cast<size_t>(i)].median, 0, 'f', 2));
    // Checked after the timing, so the plain queries do not count in the figure. A difference is
    // printed by name and does not stop the run.
    if (!givesThePlainRows(read)) inexact << read.name;
  }
  std::printf("  songs  rows and counts of pages 1 to 5 the same as the plain query's: %lld of %lld reads%s%s\n",
              static_cast<long long>(reads.size() - inexact.size()), static_cast<long long>(reads.size()),
              inexact.isEmpty() ? "" : "; differ: ", qPrintable(inexact.join(", ")));
}

void albumReads() {
  const auto albumPage = [](QList<ListFilter> filters, QList<SortType> sortTypes) {
    return timeRuns([filters, sortTypes](int run) {
      QCoro::waitFor(localAlbumsPage(filters, pageOf(run), 50, sortTypes, MusicServerType::subsonic));
    });
  };
  // Albums are measured against a plain page of albums, not of songs, since the tables differ
  // tenfold in size.
  const ReadFigure plain = albumPage({}, {SortType::addTimeDesc});
  printRead("albums", "the plain page (newest first)", plain, plain);
  for (int i = 0; i < enumCount<SortType>(); ++i) {
    const auto type = static_cast<SortType>(i);
    printRead("albums", "sort " + enumName(type), albumPage({}, {type}), plain);
  }
  const std::vector<std::pair<QString, ListFilter>> filters = {
      {"keyword", {FilterType::keyword, "love"}},
      {"stars", {FilterType::stars, 4}},
      {"favorite", {FilterType::favorite, {}}},
      {"artist", {FilterType::artist, "ar-17"}},
      {"albumType live", {FilterType::albumType, QVariant::fromValue(AlbumType::live)}},
      {"albumType track", {FilterType::albumType, QVariant::fromValue(AlbumType::track)}},
      {"albumType compilation", {FilterType::albumType, QVariant::fromValue(AlbumType::compilation)}},
      {"decade", {FilterType::decade, QVariant::fromValue(YearRange{1990, 1999})}},
  };
  for (const auto& [name, filter] : filters) {
    printRead("albums", "filter " + name, albumPage({filter}, {SortType::addTimeDesc}), plain);
  }
}

// What a song read costs per row beside the query: the SQLite row as a column map, and the map as
// a SongEntity with its local state.
void rowConversion() {
  constexpr int kRows = 500;
  constexpr int kRuns = 20;
  const QString sql = songWithStateSelect() + QStringLiteral(" LIMIT %1").arg(kRows);
  // Fetched once and kept, so the second measurement below converts maps in memory and touches no
  // database.
  const QList<RowMap> rows = QCoro::waitFor(appDatabase()->run([sql](SQLite::Database& c) {
    return queryRows(c, sql);
  }));
  double mapping = 0;
  for (int run = 0; run < kRuns; ++run) {
    mapping += QCoro::waitFor(appDatabase()->run([sql](SQLite::Database& c) {
      // The clock runs inside the job, so handing it over and waiting for its result are not
      // counted.
      const auto start = std::chrono::steady_clock::now();
      const qsizetype count = queryRows(c, sql).size();
      // Uses the count, so the query's result is needed and the work cannot be dropped as dead.
      return count > 0 ? msSince(start) : 0.0;
    }));
  }
  auto start = std::chrono::steady_clock::now();
  qsizetype converted = 0;
  for (int run = 0; run < kRuns; ++run) {
    // Counting the ids keeps the conversions in use. With 20 runs of 500 rows, 10,000 is the
    // number to expect.
    for (const RowMap& row : rows) converted += SongEntity::fromMap(row).id.has_value();
  }
  const double converting = msSince(start);
  // The sums are milliseconds over 10,000 rows, so a sum of 50 ms is 5.0 µs a row.
  std::printf("rows to songs (%d-row page, %d runs): query and column maps %.1f µs a row, "
              "SongEntity of a map %.1f µs a row (%lld converted)\n",
              kRows, kRuns, mapping * 1000 / (kRuns * kRows), converting * 1000 / (kRuns * kRows),
              static_cast<long long>(converted));
}

constexpr int kPlaylistSongs = 5'000;
constexpr int kWideFolder = 5'000;
constexpr int kLocalFiles = 200;

// A 5,000-song playlist, and songs downloaded and cached as files of the storage folders.
void addScreenData(const Library& library, const QString& folder) {
  // Must come before the folders are made and filled below, as their paths are taken from here.
  setStorageFolders({folder + "/temp", folder + "/support"});
  PlaylistEntity playlist;
  playlist.id = "pl-big";
  playlist.name = "Big";
  playlist.owner = "bench";
  playlist.createTime = playlist.updateTime = QDateTime::currentDateTime();
  QCoro::waitFor(savePlaylistRow(playlist));
  QList<PlaylistSongRelation> relations;
  for (int i = 0; i < kPlaylistSongs; ++i) {
    // Takes every twentieth song, from 0 to 99,980, so the playlist is spread over the whole
    // library. The loop index is also the song's position in the list.
    const SongEntity& song = library.songs.at(i * (kSongs / kPlaylistSongs));
    relations << PlaylistSongRelation{"pl-big", "Big", *song.id, song.title, i, QString::number(i)};
  }
  QCoro::waitFor(savePlaylistSongRelations(relations));
  QDir().mkpath(storageFolders().defaultDownloads());
  QDir().mkpath(storageFolders().audioCache());
  QList<LocalSong> downloads;
  for (int i = 0; i < kLocalFiles; ++i) {
    const SongEntity& song = library.songs.at(i * 7);
    // Even indices become downloads and odd ones cached files, 100 of each. Only the downloads get
    // a stored state; a cached song has nothing but its file.
    const bool downloaded = i % 2 == 0;
    // The name is the id and the suffix, such as "song-14.flac", and the state keeps this bare
    // name without the folder.
    const QString name = *song.id + "." + *song.suffix;
    QFile file((downloaded ? storageFolders().defaultDownloads() : storageFolders().audioCache()) + "/" + name);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(1024, 'x'));
    if (downloaded) downloads << LocalSong{.id = *song.id, .cachedFilePath = name};
  }
  QCoro::waitFor(saveLocalSongStates(downloads));
  // A folder of 5,000 folders, brought by the paths of songs that are not stored themselves.
  QList<SongEntity> archived;
  for (int i = 0; i < kWideFolder; ++i) {
    SongEntity song;
    // Each path has a folder of its own, so the archive folder gets 5,000 children. The songs
    // carry no id, because only their folders are saved.
    song.path = QStringLiteral("/music/Archive/Folder %1/track.flac").arg(i);
    archived << song;
  }
  QCoro::waitFor(saveFoldersFromPaths(archived));
}

// Each run makes a new loader, so it starts from nothing and does not profit from pages an earlier
// run loaded. Folders are asked for 1,000 entries at a time, other sources for 50.
ReadFigure sourceRead(const PageInfo& source) {
  return timeRuns([source](int) {
    auto loader = std::make_shared<SongSourceLoader>();
    loader->source = source;
    loader->pageSize = source.type == "folder" ? 1000 : 50;
    QCoro::waitFor(loadSongSourcePage(loader));
  });
}

// The first page of every song source, beside the first page of all songs.
ReadFigure sourceReads() {
  const ReadFigure plain = sourceRead({"all_music", "", "", ""});
  printRead("source", "all_music (the plain page)", plain, plain);
  const std::vector<std::pair<QString, PageInfo>> sources = {
      {"local_music", {"local_music", "Local", "", ""}},
      {"suggest", {"suggest", "Suggest", "", ""}},
      {"song_list (5,000 songs)", {"song_list", "Big", "", "pl-big"}},
      {"folder (top)", {"folder", "", "", ""}},
      {"artist_song", {"artist_song", "", "", "ar-17"}},
      {"starred_music", {"starred_music", "", "", ""}},
      {"album", {"album", "Album", "", "al-42"}},
  };
  for (const auto& [name, source] : sources) {
    printRead("source", name, sourceRead(source), plain);
  }
  // Handed back so that the screen reads are measured against the same plain page.
  return plain;
}

void screenReads(const Library& library) {
  const auto service = ServerManager::instance().currentService();
  const ReadFigure plain = sourceReads();
  const SongEntity& deep = library.songs.at(42);
  // Drops the file name and keeps the rest with its leading slash. Song 42 is track 1, so this is
  // the "Disc 1" folder of its album.
  const QString discFolder = deep.path->section('/', 0, -2);
  const auto screenRead = [plain](const char* group, const char* name, const std::function<void(int)>& read) {
    printRead(group, name, timeRuns(read), plain);
  };
  screenRead("folder", "tree of one disc folder", [service, discFolder](int) {
    QCoro::waitFor(localFolderTree(service, {{FilterType::folder, discFolder}}));
  });
  screenRead("folder", "tree of the top (3,000 artists)", [service](int) {
    QCoro::waitFor(localFolderTree(service, {}));
  });
  screenRead("folder", "tree of 5,000 folders", [service](int) {
    QCoro::waitFor(localFolderTree(service, {{FilterType::folder, "/music/Archive"}}));
  });
  screenRead("list", "playlist page (5,000 songs)", [](int run) {
    QCoro::waitFor(localPlaylistSongsPage(pageOf(run), 50, "pl-big", SortType::addTimeAsc));
  });
  screenRead("home", "daily recommendation (new)", [service](int run) {
    // A new day key each run, from day-0 to day-24, so no run finds a recommendation kept by an
    // earlier one.
    QCoro::waitFor(dailyRecommendation(service, SortType::addTimeDesc, 420, 50, QStringLiteral("day-%1").arg(run)));
  });
  screenRead("home", "daily recommendation (kept)", [service](int) {
    // Asks for day-0 again, which the read above has already made; this entry must therefore stay
    // after that one.
    QCoro::waitFor(dailyRecommendation(service, SortType::addTimeDesc, 420, 50, QStringLiteral("day-0")));
  });
  screenRead("home", "five home sections", [](int) {
    HomeDataNotifier notifier;
    QEventLoop loop;
    // The sections finish in whatever order they like, so each change looks at the busy count and
    // the loop ends once none is left.
    QObject::connect(&notifier, &HomeDataNotifier::changed, &loop, [&] {
      if (notifier.homeBusyCount == 0) loop.quit();
    });
    loadHomeSections(&notifier);
    // If loading has already ended, the loop must not start: a quit given before exec() has no
    // effect, and the wait would never end.
    if (notifier.homeBusyCount > 0) loop.exec();
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  // With this argument the run ends after the save figures, without the reads that need the rest
  // of the data.
  const bool saveOnly = app.arguments().contains(QStringLiteral("--save-only"));
  auto start = std::chrono::steady_clock::now();
  const Library library = buildLibrary();
  std::printf("built %d songs, %d albums, %d artists in %.0f ms\n", kSongs, kAlbums, kArtists, msSince(start));

  // Must be set before the stores are used, as they work on the application's database.
  setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dir.filePath("lirafon.db"), MusicServerType::subsonic)));
  const StoreSave stores = saveThroughStores(library);
  const double bare = bareInsert(library, dir.filePath("bare.db"));
  const double total = stores.folders + stores.songs;
  std::printf("save: stores in pages of %d %.0f ms (folder rows %.0f, songs %.0f); bare insert %.0f ms; "
              "ratio %.2f\n",
              kPage, total, stores.folders, stores.songs, bare, total / bare);
  if (saveOnly) {
    setAppDatabase(nullptr);
    return 0;
  }
  QCoro::waitFor(saveAlbums(library.albums));
  QCoro::waitFor(saveArtists(library.artists));

  // Lets go of the first database before the clock starts, so the next line times a real opening
  // of the file and not a second handle beside an open one.
  setAppDatabase(nullptr);
  start = std::chrono::steady_clock::now();
  setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dir.filePath("lirafon.db"), MusicServerType::subsonic)));
  std::printf("reopen of the saved library, integrity check included: %.0f ms\n", msSince(start));

  QStringList ids;
  for (const SongEntity& song : library.songs) ids << *song.id;
  start = std::chrono::steady_clock::now();
  // The number found is printed with the time; 100,000 shows that no id was missed.
  const qsizetype found = QCoro::waitFor(findSongsByIds(ids)).size();
  std::printf("songs by id: all %lld ids in chunks of %lld: %.0f ms\n", static_cast<long long>(found),
              static_cast<long long>(kMaxListValues), msSince(start));

  rowConversion();
  std::printf("read: one 50-row page with its count, %d runs each; target: at most %.0f× the plain page of its kind "
              "and under %.0f ms\n",
              kReadRuns, kMostTimesThePlainPage, kMostMs);
  songReads();
  albumReads();

  ServerRegistry registry("bench-device", "Lirafon", "1.0.0", "Linux", "bench-host");
  makeMirroredServiceCurrent(registry);
  // Added only now, so the song and album pages above were read without the playlist, the local
  // files and the wide archive folder.
  addScreenData(library, dir.path());
  std::printf("read: the repository reads of the screens, %d runs each\n", kReadRuns);
  screenReads(library);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives this peak in KiB, so 512,000 prints as 500 MB. It covers the whole process, with
  // the library this bench holds in memory.
  std::printf("peak memory: %.0f MB\n", usage.ru_maxrss / 1024.0);
  setAppDatabase(nullptr);
  return 0;
}
