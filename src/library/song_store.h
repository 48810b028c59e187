#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <SQLiteCpp/Database.h>

#include "core/enums.h"
#include "core/records/local_song.h"
#include "core/records/song.h"
#include "core/records/song_entity.h"
#include "library/list_filter.h"
#include "servers/page_result.h"

namespace lirafon {

// Reads and writes of the tables song and local_song through `appDatabase`. Songs are read
// with their local state (song a LEFT JOIN local_song b), so every read song carries a
// `LocalSong`, empty but for its id when the song has no local row. Every operation fails with
// DatabaseUnavailableError while `appDatabase` is absent, except the three starred setters
// and clearRecommendDates, which then do nothing.

QCoro::Task<std::optional<SongEntity>> findSongById(QString id);
// Newest first; an empty list gives an empty list.
QCoro::Task<QList<SongEntity>> findSongsByIds(QStringList ids);
// Title, artists or album LIKE "%keyword%" (the keyword's own % and _ act as wildcards).
QCoro::Task<QList<SongEntity>> searchSongs(QString keyword);
// The songs of the saved play queue, by their stored queue order.
QCoro::Task<QList<SongEntity>> savedQueueSongs();
// One page (from 1; page size 0 is everything) with the total count of the filtered songs.
// `serverType` sets the rating scale of a stars filter.
QCoro::Task<PageResult<SongEntity>> localSongsPage(QList<ListFilter> filters, int page,
                                                   int pageSize, QList<SortType> sortTypes,
                                                   MusicServerType serverType);
// The same with the current server's kind.
QCoro::Task<PageResult<SongEntity>> localSongsPage(QList<ListFilter> filters, int page,
                                                   int pageSize, QList<SortType> sortTypes);
// Every song whose local state records a downloaded file, newest first.
QCoro::Task<QList<SongEntity>> downloadedSongs();
// The songs whose local state carries the recommendation list id, in the sort type's order.
QCoro::Task<QList<SongEntity>> recommendedSongs(QString listId, SortType sortType);
// Clears every song's recommendation mark; nothing while `appDatabase` is absent.
QCoro::Task<void> clearRecommendDates();
QCoro::Task<std::optional<LocalSong>> findLocalSongState(QString id);
QCoro::Task<QList<LocalSong>> findLocalSongStates(QStringList ids);

// Inserts or replaces the song row, then its local_song row when the song carries one;
// returns the song row's rowid.
QCoro::Task<qint64> saveSong(SongEntity song);
// One transaction for the whole list.
QCoro::Task<void> saveSongs(QList<SongEntity> songs);
// Inserts or replaces the song rows, and the local_song rows of the songs carrying one; runs on
// the database thread, inside the caller's transaction.
void writeSongRows(SQLite::Database& connection, const QList<SongEntity>& songs);
QCoro::Task<qint64> saveLocalSongState(LocalSong state);
QCoro::Task<void> saveLocalSongStates(QList<LocalSong> states);
// The local_song rows that record a cached or downloaded file.
QCoro::Task<QList<LocalSong>> findLocalSongsWithCachedFile();

// `SongEntity::fromSong` without a sync id, as a callback for mapping lists.
SongEntity songEntityFromSong(const Song& song);
// The song with the stored local state (or an empty one holding the id) attached when it
// carries none.
QCoro::Task<SongEntity> attachLocalSongState(SongEntity song);
// The same for every song of the list, with one read of the stored states.
QCoro::Task<QList<SongEntity>> attachLocalSongStates(QList<SongEntity> songs);

QCoro::Task<void> setSongStarred(QString id);
QCoro::Task<void> clearSongStarred(QString id);
// The favourite marks become exactly those of the songs (the server's list of favourites): every
// other mark is cleared and each song's own (now when it has none) is written, in one transaction, so that a list that
// never arrived never clears anything.
QCoro::Task<void> replaceStarredMarks(QList<SongEntity> starred);

QCoro::Task<int> deleteSongRows(QStringList ids);
QCoro::Task<int> deleteSongRow(QString id);
QCoro::Task<int> deleteLocalSongStates(QStringList ids);

}  // namespace lirafon
