/*
 * Pins the text that values and records print as, whole where it is short and by its start, end
 * and some middle parts where it is long. The first test covers single values, whose forms turn up
 * again inside the records' Name{label: value} text: null for an absent value, text lists joined
 * with a slash, other lists in brackets. The record tests then fix labels and order, which do not
 * always match the field names. The last test also checks the letter ratio behind one computed
 * field.
 */
#include <gtest/gtest.h>

#include "core/records/album_entity.h"
#include "core/records/artist.h"
#include "core/records/lyrics_info.h"
#include "core/records/music_server_info.h"
#include "core/records/pair.h"
#include "core/records/playlist.h"
#include "core/records/plex_section.h"
#include "core/records/printed_form.h"
#include "core/records/song.h"
#include "core/records/translation_lyrics.h"
#include "core/records/year_range.h"

namespace lirafon {
namespace {

// Builds a local time, which prints without a zone mark; a UTC time gets a trailing Z instead.
QDateTime localAt(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// Whole doubles keep their ".0", so they can be told from integers, and times show three digits of
// milliseconds even when these are zero.
TEST(PrintedFormTest, ValueTexts) {
  EXPECT_EQ(printedValue(0.0), "0.0");
  EXPECT_EQ(printedValue(1024.0), "1024.0");
  EXPECT_EQ(printedValue(-3.5), "-3.5");
  EXPECT_EQ(printedValue(0.1), "0.1");
  EXPECT_EQ(printedValue(true), "true");
  EXPECT_EQ(printedValue(qint64{-7}), "-7");
  EXPECT_EQ(printedValue(localAt(2024, 1, 31, 8, 5, 9)), "2024-01-31 08:05:09.000");
  EXPECT_EQ(printedValue(QDateTime(QDate(2024, 1, 31), QTime(8, 5, 9, 7), Qt::UTC)),
            "2024-01-31 08:05:09.007Z");
  EXPECT_EQ(printedValue(std::optional<QString>()), "null");
  EXPECT_EQ(printedValue(QStringList{"a", "b"}), "a/b");
  EXPECT_EQ(printedValue(PlayMode::shuffle), "PlayMode.shuffle");
  EXPECT_EQ(printedValue(QList<qint64>{1, 2}), "[1, 2]");
}

TEST(PrintedFormTest, SongPrintsAllFieldsInOrderWithNullForAbsentValues) {
  Song song;
  song.title = "T";
  song.artists = {"a", "b"};
  song.rating = 3;
  const QString text = song.toString();
  // An empty text prints as nothing after its label, while an absent value prints as null, so the
  // two stay distinct.
  EXPECT_TRUE(text.startsWith("Song{id: null, title: T, album: , artists: a/b, albumArtists: , "
                              "discNumber: null,"))
      << text.toStdString();
  EXPECT_TRUE(text.contains(", lyric: null, rating: 3, "));
  EXPECT_TRUE(text.endsWith("albumPeak: 0.0, trackPeak: 0.0, albumGain: 0.0, trackGain: 0.0, "
                            "mediaSourceId: null}"));
  // Each field adds one ": " and no value set here contains that pair, so the count is the number
  // of printed fields. A field added to or dropped from the text changes it.
  EXPECT_EQ(text.count(": "), 35);
}

// The entity prints under the name Album as well, but with artist and artistId in the singular and
// a cached cover path at the end.
TEST(PrintedFormTest, AlbumAndAlbumEntityUseTheirOwnLabels) {
  Album album;
  album.id = "7";
  album.title = "A";
  album.artists = {"x", "y"};
  album.year = 1999;
  album.coverArtId = "c";
  album.duration = 60;
  album.createdTime = localAt(2020, 2, 3, 4, 5, 6);
  album.artistIds = {"1", "2"};
  album.songCount = 4;
  EXPECT_EQ(album.toString(),
            "Album{id: 7, title: A, artists: x/y, year: 1999, coverArtId: c, duration: 60, "
            "createdTime: 2020-02-03 04:05:06.000, artistIds: 1/2, songCount: 4}");
  EXPECT_EQ(AlbumEntity::fromAlbum(album).toString(),
            "Album{id: 7, title: A, artist: x/y, year: 1999, coverArtId: c, duration: 60, "
            "createdTime: 2020-02-03 04:05:06.000, artistId: 1/2, songCount: 4, "
            "cachedCoverArtPath: null}");
}

// The biography is left out even when it is set. A similar artist is printed in the same full
// form, inside brackets.
TEST(PrintedFormTest, ArtistLeavesOutBiographyAndNestsSimilarArtists) {
  Artist similar;
  similar.name = "S";
  Artist artist;
  artist.id = "1";
  artist.name = "N";
  artist.biography = "long story";
  artist.size = 1024.0;
  artist.similarArtists = QList<Artist>{similar};
  const QString text = artist.toString();
  EXPECT_FALSE(text.contains("biography"));
  EXPECT_TRUE(text.startsWith("Artist{id: 1, name: N, albumCount: 0, songCount: null, "
                              "playCount: null, rating: null, size: 1024.0, artistImageUrl: null, "
                              "indexType: #, playDate: null, starred: null, similarArtists: [Artist{id: null, name: S,"))
      << text.toStdString();
  // The inner artist's own null list ends the nested text, then the inner brace, the list bracket
  // and the outer brace close.
  EXPECT_TRUE(text.endsWith("similarArtists: null}]}"));
}

// Some of these records print less than they hold or use another label: isPublic appears as
// public, the Plex section omits its refresh flag and scan date, and a year range is just two
// numbers with a dash.
TEST(PrintedFormTest, SmallRecords) {
  Playlist playlist;
  playlist.id = "p";
  playlist.name = "P";
  playlist.isPublic = true;
  playlist.createTime = localAt(2024, 1, 1, 0, 0, 0);
  playlist.updateTime = localAt(2024, 1, 2, 0, 0, 0);
  EXPECT_EQ(playlist.toString(),
            "Playlist{id: p, name: P, songCount: 0, duration: 0, public: true, owner: , "
            "createTime: 2024-01-01 00:00:00.000, updateTime: 2024-01-02 00:00:00.000}");
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ((LyricsInfo{"t", "a", "", "Subsonic API", "[00:01.00]x"}.toString()),
            "LyricsInfo{title: t, artist: a, id: , plugin: Subsonic API, lyric: [00:01.00]x}");
  EXPECT_EQ((Pair<int, QString>{1, "x"}.toString()), "Pair{first: 1, second: x}");
  EXPECT_EQ((YearRange{1970, 1979}.toString()), "1970-1979");
  EXPECT_EQ((PlexSection{"3", "artist", "Music", true, {}}.toString()),
            "PlexSection{key: 3, type: artist, title: Music}");

  MusicServerInfo info;
  info.status = "ok";
  info.type = "Navidrome";
  info.scanStatus = ScanStatus{true, 12, 2, std::nullopt};
  EXPECT_EQ(info.toString(),
            "MusicServerInfo{status: ok, type: Navidrome, serverVersion: null, version: null, "
            "scanStatus: ScanStatus{scanning: true, count: 12, folderCount: 2, lastScan: null}}");
}

TEST(PrintedFormTest, PlexServerInfoPrintsAllFieldsInOrder) {
  PlexServerInfo info;
  info.friendlyName = "Home";
  info.transcoderVideoBitrates = {"64", "96"};
  info.updatedAt = localAt(2024, 5, 6, 7, 8, 9);
  const QString text = info.toString();
  EXPECT_TRUE(text.startsWith("PlexServerInfo{allowCameraUpload: false, allowChannelAccess: false,"));
  // The default false of hubSearch is printed too, so a flag that was never set still shows up in
  // the text.
  EXPECT_TRUE(text.contains(", friendlyName: Home, hubSearch: false, "));
  EXPECT_TRUE(text.contains(", transcoderVideoBitrates: 64/96, "));
  EXPECT_TRUE(text.endsWith("updatedAt: 2024-05-06 07:08:09.000, updater: false, version: , "
                            "voiceSearch: false}"));
  // Counts fields as for the song; the times inside hold colons but no colon followed by a blank.
  EXPECT_EQ(text.count(": "), 41);
}

TEST(PrintedFormTest, TranslationLyricsComputesTheRatioDifference) {
  const TranslationLyrics lyrics{"Hello", "你好"};
  // The lyric is all Latin letters, ratio 1.0, and the translation has none, ratio 0.0, so the
  // difference is 1.0.
  EXPECT_DOUBLE_EQ(lyrics.diffRatio(), 1.0);
  EXPECT_EQ(lyrics.toString(), "TranslationLyrics{lyric: Hello, translation: 你好, diffRatio: 1.0}");
  // The translation's ratio is taken from the lyric's, so an empty lyric against "abc" gives 0.0 -
  // 1.0 = -1.0.
  EXPECT_DOUBLE_EQ((TranslationLyrics{"", "abc"}.diffRatio()), -1.0);
  // Blanks, tabs and line ends do not count: of a, b, 1 and 2, two are letters, which gives 0.5. A
  // text with nothing else gives 0.0 rather than a division by zero.
  EXPECT_DOUBLE_EQ(latinLetterRatio(" a b\t1 2\n"), 0.5);
  EXPECT_DOUBLE_EQ(latinLetterRatio(" \n"), 0.0);
}

}  // namespace
}  // namespace lirafon
