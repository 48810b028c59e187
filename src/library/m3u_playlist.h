#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

#include "core/records/song_entity.h"
#include "core/text_pair.h"

namespace lirafon {

// One song of an m3u file.
struct M3uEntry {
  QString title;
  std::optional<QString> artist;
  std::optional<QString> path;

  bool operator==(const M3uEntry&) const = default;
};

// An m3u or m3u8 file as read: the name of its "#PLAYLIST:" line and its entries in file order.
struct M3uPlaylist {
  std::optional<QString> name;
  QList<M3uEntry> entries;
};

// A file that is no m3u text this program can read; what() says why.
class M3uParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A playlist file the import will not read; what() is for the log, `text` for the user.
class PlaylistFileRefused : public std::runtime_error {
 public:
  PlaylistFileRefused(const std::string& why, TextPair text) : std::runtime_error(why), text(std::move(text)) {}
  TextPair text;
};

// The most a playlist file may hold: far more than any real list, and small enough to read and
// match without holding up anything.
inline constexpr qint64 kMaxPlaylistFileBytes = 4 * 1024 * 1024;

// The content of the chosen playlist file. It blocks: run it off the event loop. Throws
// PlaylistFileRefused for a file larger than kMaxPlaylistFileBytes (without reading it) and for
// one that cannot be read.
QByteArray readPlaylistFile(const QString& path);

// Reads the file's bytes as UTF-8 (a leading byte-order mark is skipped) and its lines, each
// trimmed: "#EXTINF:<seconds>,<display text>" starts an entry (the display text "artist - title",
// split at every "-", or a title alone when it has no "-"); "#PLAYLIST:<name>" names the
// playlist; other "#" lines and empty lines are skipped; any other line is the path of the last
// entry. Throws M3uParseError for malformed UTF-8, a path before the first entry and an
// "#EXTINF" line without a display text.
M3uPlaylist parseM3u(const QByteArray& content);

// The extended m3u text of the songs: "#EXTM3U", "#PLAYLIST:" + name, then per song
// "#EXTINF:" + seconds + "," + artists joined by "/" + " - " + title and, when it has one, its
// server path; lines joined by "\n" without a final line break. A line break inside a name, an
// artist, a title or a path becomes a blank: each value stays on its own line, so that a title
// can never read as a path or a directive of its own.
QString m3uText(const QString& playlistName, const QList<SongEntity>& songs);

// Writes m3uText as UTF-8 to `filePath` through a save file, so that a failure leaves any file
// there as it was, synced to disk before returning. Logs "歌单已导出到：" + path and gives true;
// any failure is logged as "导出歌单失败：" + the error and gives false.
bool exportM3u(const QString& playlistName, const QString& filePath, const QList<SongEntity>& songs);

}  // namespace lirafon
