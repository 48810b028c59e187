#include "library/library_schema.h"

namespace lirafon {

namespace {

// Written as a braced list of texts.
struct LibraryIndexList : QList<LibraryIndex> {
  struct Entry {
    const char* name;
    const char* definition;
    bool onSongs;
  };
  LibraryIndexList(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) {
      append(LibraryIndex{QString::fromLatin1(entry.name), QString::fromLatin1(entry.definition), entry.onSongs});
    }
  }
};

const QString kCreateSong = QStringLiteral(
    "CREATE TABLE song (_id text primary key, title text not null, album text not null, "
    "artist text not null, album_artist text, disc_number integer, disc_subtitle text, "
    "track integer, year integer, cover_art_id text, size integer default 0, content_type text, "
    "suffix text, starred text, duration integer default 0, bit_rate integer default 0, "
    "path text, play_count integer default 0, create_time text, album_id text not null, "
    "artist_id text not null, album_artist_id text, type text not null, last_play_time text, "
    "lyric text, rating integer default 0, title_alpha text, artist_alpha text, album_alpha text, "
    "sync_id text, album_peak real default 0.0, track_peak real default 0.0, "
    "album_gain real default 0.0, track_gain real default 0.0, folder_id text, "
    "media_source_id text)");

const QString kCreateLocalSong = QStringLiteral(
    "CREATE TABLE local_song (_id TEXT primary key, cached_file_path TEXT, recommend_date TEXT, "
    "last_queue_order integer, lyric_offset integer, saved_lyrics TEXT, "
    "last_play_progress integer)");

const QString kCreateSongList = QStringLiteral(
    "CREATE TABLE song_list (_id text primary key, name text not null, "
    "songCount integer default 0, duration integer default 0, public integer default 1, "
    "owner text not null, create_time text not null, update_time text not null, sync_id text)");

const QString kCreateSongListRelation = QStringLiteral(
    "CREATE TABLE song_list_relation (song_list_id text not null, song_list_name text not null, "
    "song_id text not null, song_title text not null, list_index integer not null, "
    "remove_id text not null, primary key (song_list_id, remove_id))");

const QString kCreateAlbum = QStringLiteral(
    "CREATE TABLE album (_id TEXT primary key, title TEXT not null, artist TEXT not null, "
    "year INTEGER not null, cover_art_id TEXT not null, duration INTEGER not null, "
    "create_time TEXT not null, artist_id TEXT not null, song_count INTEGER not null, "
    "cached_cover_art_path TEXT, cached_cover_art_md5 TEXT, title_alpha TEXT, artist_alpha TEXT, "
    "sync_id TEXT, album_artist TEXT, album_artist_id TEXT, rating REAL, starred TEXT)");

const QString kCreateArtist = QStringLiteral(
    "CREATE TABLE artist (_id text primary key, name text not null, biography text, "
    "album_count integer not null, song_count integer, play_count integer, rating integer, "
    "size real, artist_image_url text, index_type text not null, play_date text, starred text, "
    "sync_id text)");

const QString kCreateDownloadTask = QStringLiteral(
    "CREATE TABLE download_task (_id TEXT primary key, title TEXT not null, "
    "quality INTEGER not null, download_url TEXT not null, suffix TEXT not null, "
    "create_time INTEGER not null, downloaded_bytes INTEGER not null, "
    "total_bytes INTEGER not null, download_status INTEGER not null)");

const QString kCreateFolder = QStringLiteral(
    "CREATE TABLE folder (_id text primary key, folder_name text not null, "
    "folder_name_alpha text, folder_path text not null, parent_id text)");

struct UpgradeStep {
  int number;
  QStringList statements;
};

const std::vector<UpgradeStep>& fixedSteps() {
  static const std::vector<UpgradeStep> steps = {
      {2,
       {"ALTER TABLE song ADD disc_number integer", "ALTER TABLE song ADD disc_subtitle text",
        "ALTER TABLE local_song ADD last_queue_order integer"}},
      {3, {kCreateDownloadTask}},
      {4, {"ALTER TABLE song_list_relation ADD list_index integer not null DEFAULT 0"}},
      {5,
       {"ALTER TABLE album ADD title_alpha TEXT", "ALTER TABLE album ADD artist_alpha TEXT",
        "ALTER TABLE song ADD title_alpha text", "ALTER TABLE song ADD artist_alpha text",
        "ALTER TABLE song ADD album_alpha text", "ALTER TABLE local_song ADD lyric_offset integer"}},
      {6, {"ALTER TABLE song_list_relation ADD remove_id text not null DEFAULT ''"}},
      {7,
       {"alter table song_list add sync_id text", "alter table artist add sync_id text",
        "ALTER TABLE album ADD sync_id TEXT", "ALTER TABLE song ADD sync_id text"}},
      {8,
       {"ALTER TABLE song ADD album_peak real default 0.0",
        "ALTER TABLE song ADD track_peak real default 0.0",
        "ALTER TABLE song ADD album_gain real default 0.0",
        "ALTER TABLE song ADD track_gain real default 0.0"}},
      {10, {kCreateFolder, "ALTER TABLE song ADD folder_id text"}},
      {11, {"ALTER TABLE local_song ADD saved_lyrics TEXT"}},
      {12,
       {"ALTER TABLE local_song ADD last_play_progress integer",
        "ALTER TABLE song ADD album_artist text", "ALTER TABLE song ADD album_artist_id text",
        "DELETE FROM song", "ALTER TABLE album ADD album_artist TEXT",
        "ALTER TABLE album ADD album_artist_id TEXT", "DELETE FROM folder"}},
      {13, {"ALTER TABLE song ADD media_source_id text"}},
      {14,
       {"DELETE FROM song", "ALTER TABLE album ADD rating REAL", "ALTER TABLE album ADD starred TEXT",
        "DELETE FROM album"}},
      {16,
       {"ALTER TABLE song_list_relation RENAME TO song_list_relation_temp", kCreateSongListRelation,
        "INSERT OR REPLACE INTO song_list_relation SELECT * FROM song_list_relation_temp",
        "DROP TABLE song_list_relation_temp"}},
  };
  return steps;
}

// Steps whose statements depend on the file or the current server.
QStringList conditionalStep(int number, int oldVersion, MusicServerType serverType) {
  // A download_task made by step 3 within this same upgrade already carries quality.
  if (number == 9 && oldVersion >= 3) {
    return {"ALTER TABLE download_task ADD quality INTEGER NOT NULL DEFAULT 2"};
  }
  // Only an Audio Station library is emptied here, to be mirrored again by the next sync.
  if (number == 15 && serverType == MusicServerType::audioStation) {
    return {"DELETE FROM song"};
  }
  return {};
}

}  // namespace

QStringList libraryCreateStatements() {
  return {kCreateSong,  kCreateLocalSong, kCreateSongList,     kCreateSongListRelation,
          kCreateAlbum, kCreateArtist,    kCreateDownloadTask, kCreateFolder};
}

QStringList libraryUpgradeStatements(int oldVersion, MusicServerType serverType) {
  QStringList statements;
  for (int number = oldVersion + 1; number <= kLibrarySchemaVersion; ++number) {
    statements << conditionalStep(number, oldVersion, serverType);
    for (const UpgradeStep& step : fixedSteps()) {
      if (step.number == number) {
        statements << step.statements;
      }
    }
  }
  return statements;
}

const QList<LibraryIndex>& libraryIndices() {
  // One index per song column that a list sorts or filters by, so that a 50-row page of a
  // 100,000-song library reads a few index entries instead of sorting the whole table. Year and
  // file type are led by filter indices below, which serve their sorts as well: every index
  // costs each song written in a sync.
  static const QList<LibraryIndex> indices = [] {
    QList<LibraryIndex> list;
    for (const char* column : {"create_time", "title_alpha", "artist_alpha", "album_alpha", "album_id", "duration"}) {
      list << LibraryIndex{QStringLiteral("song_%1_index").arg(QLatin1String(column)),
                           QStringLiteral("song (%1)").arg(QLatin1String(column)), true};
    }
    // Columns that many songs share one value of (never starred, never played, one rating): the
    // id after the column is the list's tie-break, so that a page is read in order from the
    // index instead of sorting every song of the value it starts in. Rating is sorted high first.
    list << LibraryIndexList{
        {"song_starred_id_index", "song (starred, _id)", true},
        {"song_last_play_time_id_index", "song (last_play_time, _id)", true},
        {"song_play_count_id_index", "song (play_count, _id)", true},
        {"song_rating_id_index", "song (rating DESC, _id)", true},
    };
    list << LibraryIndexList{
        // A keyword the search index cannot answer (a wildcard, a very common short one) and the
        // versions filter look at every song: this holds their columns in the list's usual order,
        // so that they read a narrow index instead of the wide rows. The keyword and artist
        // filters themselves read the search index beside the schema.
        {"song_text_index", "song (create_time, title, album, artist, album_artist)", true},
        // A filter on one value, newest first, without sorting every song that has it.
        {"song_suffix_time_index", "song (suffix, create_time)", true},
        {"song_year_time_index", "song (year, create_time)", true},
        // A folder's songs, its subfolders, a playlist's entries in order, the day's suggestions.
        {"song_folder_index", "song (folder_id, title_alpha)", true},
        // Every column of a folder, so that a folder of thousands lists them from the index alone.
        {"folder_children_index", "folder (parent_id, folder_name_alpha, _id, folder_name, folder_path)", false},
        {"song_list_relation_order_index", "song_list_relation (song_list_id, list_index)", false},
        // Most songs were never suggested.
        {"local_song_recommended_index", "local_song (recommend_date) WHERE recommend_date IS NOT NULL", false},
    };
    return list;
  }();
  return indices;
}

QStringList libraryIndexStatements() {
  QStringList statements;
  // Indices of earlier builds that newer ones replaced.
  for (const char* replaced : {"song_text_filter_index", "song_rating_filter_index", "local_song_recommend_date_index",
                               "song_starred_index", "song_last_play_time_index", "song_play_count_index",
                               "song_rating_time_index", "folder_parent_index"}) {
    statements << QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(replaced);
  }
  for (const LibraryIndex& index : libraryIndices()) {
    statements << index.createStatement();
  }
  return statements;
}

QString LibraryIndex::createStatement() const {
  return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2").arg(name, definition);
}

QString LibraryIndex::dropStatement() const {
  return QStringLiteral("DROP INDEX IF EXISTS ") + name;
}

}  // namespace lirafon
