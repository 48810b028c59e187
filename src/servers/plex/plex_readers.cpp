/*
 * Parses Plex answers and maps their library elements to the program's records. An answer first
 * becomes an element tree, then the caller passes single elements to the reader for their kind.
 * Each reader begins with the required id, so an element without one fails before anything else is
 * read. A track also descends through its media, part and streams to fill in file details, replay
 * gain and the media source id. Fields that other values are derived from are set before the sort
 * keys or index type are computed.
 */
#include "servers/plex/plex_readers.h"

#include <QXmlStreamReader>

#include "core/records/sort_key.h"
#include "servers/list_items.h"
#include "servers/plex/plex_attributes.h"

namespace lirafon {

namespace {

const QString kUnknown = QStringLiteral("unknown");
// The stream types of a Part's streams that the program reads.
const QString kAudioStream = QStringLiteral("2");
const QString kLyricStream = QStringLiteral("4");

// An absent value gives an empty list instead of a list with one empty name.
QStringList oneEntry(const std::optional<QString>& value) {
  return value ? QStringList{*value} : QStringList{};
}

// Plex durations are milliseconds; the records keep whole seconds.
qint64 wholeSeconds(const PlexAttributes& attributes) {
  // Integer division drops the rest: 215,999 milliseconds become 215 seconds. An absent duration
  // gives 0.
  return attributes.integer(u"duration", 0) / 1000;
}

// A favourite without "lastRatedAt" gives none here, whereas songFromPlex falls back to the
// current time for the same case.
std::optional<QDateTime> favouriteSince(const PlexAttributes& attributes) {
  return attributes.isFavourite() ? attributes.epoch(u"lastRatedAt") : std::nullopt;
}

// The first audio stream gives the replay gain; every lyric stream with an id is listed after
// the Part key.
void readStreams(const XmlElement& part, Song& song) {
  // The key always takes the first place, even when it is absent and therefore empty, so the lyric
  // ids start after the first comma.
  QString mediaSourceId = part.attribute(u"key").value_or(QString());
  bool haveAudio = false;
  for (const XmlElement* stream : part.childrenNamed(u"Stream")) {
    const std::optional<QString> type = stream->attribute(u"streamType");
    // Later audio streams are ignored, so their gain values cannot overwrite those of the first
    // one.
    if (type == kAudioStream && !haveAudio) {
      haveAudio = true;
      const PlexAttributes audio(*stream);
      song.trackGain = audio.decimal(u"gain");
      song.trackPeak = audio.decimal(u"peak");
      song.albumGain = audio.decimal(u"albumGain");
      song.albumPeak = audio.decimal(u"albumPeak");
    } else if (type == kLyricStream) {
      if (const std::optional<QString> id = stream->attribute(u"id")) {
        // Ids 12 and 15 after the key "/parts/7" give "/parts/7,12,15".
        mediaSourceId += QLatin1Char(',') + *id;
      }
    }
  }
  song.mediaSourceId = mediaSourceId;
}

// Asked only of an answer the reader refused: the reader decodes the whole text before its
// first token, so even this short walk costs as much as half a full read.
bool holdsAnElement(const QByteArray& body) {
  QXmlStreamReader reader(body);
  // atEnd() also becomes true after a parse error, so malformed text ends the loop instead of
  // repeating it.
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement) {
      return true;
    }
  }
  return false;
}

}  // namespace

XmlElement readPlexAnswer(const QByteArray& body) {
  try {
    return readXmlDocument(body);
  } catch (const XmlFormatError&) {
    // Separates an answer with no element at all from one that is broken after an element began;
    // the second keeps the XML reader's own error.
    if (!holdsAnElement(body)) {
      throw XmlFormatError("Empty XML document");
    }
    throw;
  }
}

qint64 plexTotalSize(const XmlElement& root) {
  return PlexAttributes(root).integer(u"totalSize", 0);
}

// The file of a track: its first Media and that one's first Part. A track listed without them
// has no media details.
void readMedia(const XmlElement& element, Song& song) {
  const XmlElement* media = element.firstChild(u"Media");
  if (media == nullptr) {
    return;
  }
  const PlexAttributes mediaAttributes(*media);
  song.suffix = mediaAttributes.text(u"container");
  // A malformed bit rate, like a malformed size below, becomes 0 instead of failing the whole
  // track over a detail.
  song.bitRate = mediaAttributes.integerOrNone(u"bitrate", 0).value_or(0);
  const XmlElement* part = media->firstChild(u"Part");
  if (part == nullptr) {
    return;
  }
  const PlexAttributes partAttributes(*part);
  song.size = partAttributes.integerOrNone(u"size", 0).value_or(0);
  song.path = partAttributes.text(u"file");
  readStreams(*part, song);
}

Song songFromPlex(const XmlElement& element) {
  const PlexAttributes track(element);
  Song song;
  song.id = requiredItemId(track.text(u"ratingKey"), "Plex track");
  song.title = track.text(u"title", QString());
  song.album = track.text(u"parentTitle", QString());
  song.artists = oneEntry(track.text(u"grandparentTitle"));
  song.albumArtists = song.artists;
  // Absent disc and track numbers become 0, but text that is not an integer leaves the field
  // without a value.
  song.discNumber = track.integerOrNone(u"parentIndex", 0);
  song.track = track.integerOrNone(u"index", 0);
  song.year = track.integerOrNone(u"parentYear", 1970).value_or(1970);
  song.coverArtId = track.text(u"parentThumb");
  // Fills only the file fields and returns early when the elements are missing, so the track
  // itself is still read.
  readMedia(element, song);
  if (track.isFavourite()) {
    song.starred = track.epochOrNow(u"lastRatedAt");
  }
  song.duration = wholeSeconds(track);
  song.playCount = track.integer(u"viewCount", 0);
  song.createTime = track.epoch(u"addedAt");
  song.albumId = track.text(u"parentRatingKey", kUnknown);
  song.artistIds = oneEntry(track.text(u"grandparentRatingKey"));
  song.albumArtistIds = song.artistIds;
  song.type = track.text(u"type", QStringLiteral("track"));
  song.lastPlayTime = track.epoch(u"lastViewedAt");
  // The cast cuts the fraction off: a rating of 7.5 is stored as 7.
  song.rating = static_cast<qint64>(track.decimal(u"userRating"));
  song.removeId = song.id;
  // Comes after the title, album and artist fields have been filled, since keys computed earlier
  // would miss them.
  song.computeSortKeys();
  return song;
}

Album albumFromPlex(const XmlElement& element) {
  const PlexAttributes attributes(element);
  Album album;
  album.id = requiredItemId(attributes.text(u"ratingKey"), "Plex album");
  album.title = attributes.text(u"title", kUnknown);
  album.artists = oneEntry(attributes.text(u"parentTitle"));
  album.albumArtists = album.artists;
  // Stricter than the track's year: a year that is not an integer fails the album, while an absent
  // one gives 1970.
  album.year = attributes.integer(u"year", 1970);
  album.coverArtId = attributes.text(u"thumb", QString());
  album.rating = attributes.decimal(u"userRating");
  album.starred = favouriteSince(attributes);
  album.createdTime = attributes.epochOrNow(u"addedAt");
  album.artistIds = oneEntry(attributes.text(u"parentRatingKey"));
  album.albumArtistIds = album.artistIds;
  album.songCount = attributes.integer(u"leafCount", 0);
  album.computeSortKeys();
  return album;
}

Artist artistFromPlex(const XmlElement& element) {
  const PlexAttributes attributes(element);
  Artist artist;
  artist.id = requiredItemId(attributes.text(u"ratingKey"), "Plex artist");
  artist.name = attributes.text(u"title", QString());
  artist.biography = attributes.text(u"summary");
  artist.rating = static_cast<qint64>(attributes.decimal(u"userRating"));
  artist.artistImageUrl = attributes.text(u"thumb");
  // Derived from the name, so the name has to be set first.
  artist.indexType = indexTypeOf(artist.name);
  artist.starred = favouriteSince(attributes);
  return artist;
}

Playlist playlistFromPlex(const XmlElement& element, const QString& owner) {
  const PlexAttributes attributes(element);
  Playlist playlist;
  playlist.id = requiredItemId(attributes.text(u"ratingKey"), "Plex playlist");
  playlist.name = attributes.text(u"title", QString());
  playlist.songCount = attributes.integer(u"leafCount", 0);
  playlist.duration = wholeSeconds(attributes);
  playlist.owner = owner;
  playlist.createTime = attributes.epochOrNow(u"addedAt");
  playlist.updateTime = attributes.epochOrNow(u"updatedAt");
  return playlist;
}

ServerFolder folderFromPlex(const XmlElement& element) {
  const QString key = element.attribute(u"key").value_or(QString());
  const QString title = element.attribute(u"title").value_or(QString());
  // A key ending in "?parent=42" gives the id "42". Without "=", lastIndexOf returns -1 and the
  // whole key is kept as the id.
  return ServerFolder{key.mid(key.lastIndexOf(QLatin1Char('=')) + 1), title, title};
}

}  // namespace lirafon
