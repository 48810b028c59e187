#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lirafon {

// A song as a media server describes it. `SongEntity` extends it with local state; the two
// never compare equal (see operator==).
struct Song {
  std::optional<QString> id;
  QString title;
  QString album;
  QStringList artists;
  QStringList albumArtists;
  std::optional<qint64> discNumber;
  std::optional<QString> discSubtitle;
  std::optional<qint64> track;
  std::optional<qint64> year;
  std::optional<QString> coverArtId;
  qint64 size = 0;
  std::optional<QString> contentType;
  std::optional<QString> suffix;
  std::optional<QDateTime> starred;
  qint64 duration = 0;
  qint64 bitRate = 0;
  std::optional<QString> path;
  qint64 playCount = 0;
  std::optional<QDateTime> createTime;
  QString albumId;
  QStringList artistIds;
  QStringList albumArtistIds;
  QString type;
  std::optional<QDateTime> lastPlayTime;
  std::optional<QString> lyric;
  qint64 rating = 0;
  std::optional<QString> titleAlpha;
  std::optional<QString> artistAlpha;
  std::optional<QString> albumAlpha;
  std::optional<QString> removeId;
  double albumPeak = 0.0;
  double trackPeak = 0.0;
  double albumGain = 0.0;
  double trackGain = 0.0;
  std::optional<QString> mediaSourceId;

  Song() = default;
  Song(const Song&) = default;
  Song(Song&&) = default;
  Song& operator=(const Song&) = default;
  Song& operator=(Song&&) = default;
  virtual ~Song() = default;

  // Fills titleAlpha, artistAlpha and albumAlpha (artists joined without separator).
  Song& computeSortKeys();
  // "Song{id: ..., title: ..., ...}" with all 35 fields.
  QString toString() const;
};

// Equal when both are of the same concrete type and their ids are equal.
bool operator==(const Song& a, const Song& b);
size_t qHash(const Song& song, size_t seed = 0);

}  // namespace lirafon

template <>
struct std::hash<lirafon::Song> {
  size_t operator()(const lirafon::Song& song) const { return lirafon::qHash(song); }
};
