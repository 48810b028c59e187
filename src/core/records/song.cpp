#include "core/records/song.h"

#include <typeinfo>

#include "core/records/printed_form.h"
#include "core/records/sort_key.h"

namespace lirafon {

Song& Song::computeSortKeys() {
  titleAlpha = titleSortKeyOf(title);
  artistAlpha = sortKeyOf(artists.join(QString()));
  albumAlpha = sortKeyOf(album);
  return *this;
}

QString Song::toString() const {
  return PrintedForm(QStringLiteral("Song"))
      .field("id", id)
      .field("title", title)
      .field("album", album)
      .field("artists", artists)
      .field("albumArtists", albumArtists)
      .field("discNumber", discNumber)
      .field("discSubtitle", discSubtitle)
      .field("track", track)
      .field("year", year)
      .field("coverArtId", coverArtId)
      .field("size", size)
      .field("contentType", contentType)
      .field("suffix", suffix)
      .field("starred", starred)
      .field("duration", duration)
      .field("bitRate", bitRate)
      .field("path", path)
      .field("playCount", playCount)
      .field("createTime", createTime)
      .field("albumId", albumId)
      .field("artistIds", artistIds)
      .field("albumArtistIds", albumArtistIds)
      .field("type", type)
      .field("lastPlayTime", lastPlayTime)
      .field("lyric", lyric)
      .field("rating", rating)
      .field("titleAlpha", titleAlpha)
      .field("artistAlpha", artistAlpha)
      .field("albumAlpha", albumAlpha)
      .field("removeId", removeId)
      .field("albumPeak", albumPeak)
      .field("trackPeak", trackPeak)
      .field("albumGain", albumGain)
      .field("trackGain", trackGain)
      .field("mediaSourceId", mediaSourceId)
      .text();
}

bool operator==(const Song& a, const Song& b) {
  if (&a == &b) return true;
  return typeid(a) == typeid(b) && a.id == b.id;
}

size_t qHash(const Song& song, size_t seed) {
  return song.id ? ::qHash(*song.id, seed) : seed;
}

}  // namespace lirafon
