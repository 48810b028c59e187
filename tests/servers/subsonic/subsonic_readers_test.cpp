/*
 * Feeds short XML and JSON texts and recorded server answers to the Subsonic readers and compares
 * the songs, albums, artists and playlists that come back. Inline XML goes through element(),
 * whose root is the item itself, while a recorded answer gives an element that is either the item
 * or the parent of its items. The cases separate three kinds of input: an absent value, which
 * takes a default or stays unset, an unusable number or id, which throws, and an unusable date,
 * which is dropped. XML failures of number format surface as XmlFormatError, a missing id and
 * every refused JSON value as RecordReadError. Several tables run through both forms, so a change
 * to one reader has to keep the other in step.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <limits>

#include "core/json_decode.h"
#include "core/records/record_read_error.h"
#include "servers/subsonic/subsonic_readers.h"
#include "subsonic_fixtures.h"

namespace lirafon {
namespace {

XmlElement element(const QByteArray& xml) {
  return readXmlDocument(xml);
}

// Expected moments are written in UTC. QDateTime compares instants, so a local-time value equals
// the UTC value of the same moment and the tests hold in whatever time zone they run.
QDateTime utc(int y, int mo, int d, int h, int mi) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

TEST(SubsonicSongReader, ReadsEveryAttributeOfARecordedSong) {
  const XmlElement album = subsonicFixtureBody("get_album.xml");
  const Song song = songFromSubsonic(album.children.at(0));
  EXPECT_EQ(song.id, "101");
  EXPECT_EQ(song.title, "Blue Train");
  EXPECT_EQ(song.album, "Blue Train");
  // A flat artist attribute gives lists of one entry each, while albumArtists stays empty and is
  // not filled from the artist.
  EXPECT_EQ(song.artists, QStringList{"John Coltrane"});
  EXPECT_EQ(song.artistIds, QStringList{"ar-3"});
  EXPECT_TRUE(song.albumArtists.isEmpty());
  EXPECT_EQ(song.discNumber, 1);
  EXPECT_EQ(song.track, 1);
  EXPECT_EQ(song.year, 1957);
  EXPECT_EQ(song.size, 25165824);
  EXPECT_EQ(song.contentType, "audio/flac");
  EXPECT_EQ(song.suffix, "flac");
  EXPECT_EQ(song.duration, 643);
  EXPECT_EQ(song.bitRate, 313);
  EXPECT_EQ(song.path, "John Coltrane/Blue Train/01 Blue Train.flac");
  EXPECT_EQ(song.playCount, 12);
  EXPECT_EQ(song.albumId, "al-7");
  EXPECT_EQ(song.type, "music");
  EXPECT_EQ(song.rating, 5);
  // Servers name the cover "coverArt".
  EXPECT_EQ(song.coverArtId, "al-7");
  EXPECT_FALSE(song.lastPlayTime);
  EXPECT_FALSE(song.removeId);
  EXPECT_EQ(song.titleAlpha, "blue train");
}

// supysonic sends the bit rate in bits per second where the API has kilobits.
TEST(SubsonicSongReader, ABitRateInBitsPerSecondBecomesKilobits) {
  // Values up to 32000 come back unchanged and values from 128000 up are divided by a thousand, so
  // the switch lies somewhere between the two. The part below a whole kilobit goes: 320499 gives
  // 320 and 1411200 gives 1411.
  const QList<std::pair<qint64, qint64>> cases = {
      {320, 320}, {9216, 9216}, {32000, 32000}, {128000, 128}, {320499, 320}, {1411200, 1411}};
  for (const auto& [reported, kilobits] : cases) {
    const QByteArray xml = "<song id=\"s1\" bitRate=\"" + QByteArray::number(reported) + "\"/>";
    // The XML reader starts from digits in a text and the JSON reader from a number, so each row
    // checks that both apply the same conversion.
    EXPECT_EQ(songFromSubsonic(element(xml)).bitRate, kilobits) << reported;
    EXPECT_EQ(songFromSubsonicJson(OrderedJson{{"id", "s1"}, {"bitRate", reported}}).bitRate, kilobits) << reported;
  }
}

TEST(SubsonicSongReader, DatesBecomeLocalTime) {
  const Song song = songFromSubsonic(subsonicFixtureBody("get_album.xml").children.at(0));
  ASSERT_TRUE(song.createTime);
  // The equality on the next line would also hold for a UTC value, so the time spec needs a check
  // of its own.
  EXPECT_EQ(song.createTime->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(*song.createTime, utc(2023, 4, 1, 10, 15));
  ASSERT_TRUE(song.starred);
  EXPECT_EQ(song.starred->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(*song.starred, utc(2024, 2, 10, 8, 0));

  // A date without a zone is already local time.
  const Artist artist = artistFromSubsonic(subsonicFixtureBody("search2.xml").children.at(0));
  // The expected value is noon on the local clock rather than a converted UTC time. Reading the
  // zoneless text as UTC would fail here on a machine that is not on UTC.
  EXPECT_EQ(*artist.starred, QDateTime(QDate(2024, 1, 5), QTime(12, 0), Qt::LocalTime));
}

TEST(SubsonicSongReader, DefaultsOfABareSong) {
  // Taken before the read because a song without a creation date gets the current time. The exact
  // value can't be predicted, so the test only demands that it is not earlier than this.
  const QDateTime before = QDateTime::currentDateTime();
  const Song song = songFromSubsonic(element(R"(<song id="9"/>)"));
  EXPECT_EQ(song.title, "");
  EXPECT_EQ(song.album, "");
  // Absent numbers don't all become 0: year falls back to 1970, track and disc number to 1, size
  // and duration to 0. Absent texts such as title and albumId become empty, while path, starred
  // and coverArtId stay unset.
  EXPECT_EQ(song.year, 1970);
  EXPECT_EQ(song.track, 1);
  EXPECT_EQ(song.discNumber, 1);
  EXPECT_EQ(song.size, 0);
  EXPECT_EQ(song.duration, 0);
  EXPECT_EQ(song.albumId, "");
  EXPECT_EQ(song.type, "");
  EXPECT_FALSE(song.path);
  EXPECT_FALSE(song.starred);
  ASSERT_TRUE(song.createTime);
  EXPECT_GE(*song.createTime, before);
  EXPECT_FALSE(song.coverArtId);
  EXPECT_TRUE(song.artists.isEmpty()) << "no artist, not one without a name";
  EXPECT_TRUE(song.artistIds.isEmpty());
}

TEST(SubsonicSongReader, CoverIdInBothForms) {
  struct Case {
    const char* name;
    QByteArray xml;
    OrderedJson json;
    // nullopt demands that the song has no cover id at all, which differs from an empty one. The
    // album reader gives an empty text in that situation.
    std::optional<QString> coverArtId;
  };
  const Case cases[] = {
      {"coverArt", R"(<song id="1" coverArt="mf-1"/>)", {{"id", "1"}, {"coverArt", "mf-1"}}, QString("mf-1")},
      {"coverArtId where a server sends it", R"(<song id="1" coverArtId="c-1"/>)", {{"id", "1"}, {"coverArtId", "c-1"}},
       QString("c-1")},
      {"coverArt first", R"(<song id="1" coverArt="mf-1" coverArtId="c-1"/>)",
       {{"id", "1"}, {"coverArt", "mf-1"}, {"coverArtId", "c-1"}},
       QString("mf-1")},
      {"none", R"(<song id="1"/>)", {{"id", "1"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(songFromSubsonic(element(c.xml)).coverArtId, c.coverArtId) << c.name;
    EXPECT_EQ(songFromSubsonicJson(c.json).coverArtId, c.coverArtId) << c.name;
  }
}

// parent is used only when albumId is missing. With parent "al-2" and albumId "al-3" the result is
// "al-3", whatever the parent says.
TEST(SubsonicSongReader, AlbumIdFallsBackToParent) {
  EXPECT_EQ(songFromSubsonic(element(R"(<song id="1" parent="al-2"/>)")).albumId, "al-2");
  EXPECT_EQ(songFromSubsonic(element(R"(<song id="1" parent="al-2" albumId="al-3"/>)")).albumId, "al-3");
}

TEST(SubsonicSongReader, ArtistRule) {
  struct Case {
    const char* name;
    QByteArray xml;
    QStringList artists;
    // Runs parallel to artists: entry i is the id of artist i. An artist without an id still takes
    // a place as an empty text, so A with id 1 and B without one give {"1", ""}. Dropping the
    // empty entry would shift later ids onto the wrong names.
    QStringList artistIds;
  };
  // The first row expects one empty id because there is one artist, the last row expects no
  // entries because there is none. In the second row the combined text "A feat. B" must not appear
  // next to the separate names.
  const Case cases[] = {
      {"attribute without id", R"(<song id="1" artist="Nina Simone"/>)", {"Nina Simone"}, {""}},
      {"artists children win over the attribute",
       R"(<song id="1" artist="A feat. B"><artists id="1" name="A"/><artists name="B"/></song>)",
       {"A", "B"},
       {"1", ""}},
      // OpenSubsonic servers add children such as genres or replayGain without "artists"; the
      // attributes still name the artist.
      {"other children only", R"(<song id="1" artist="Nina Simone" artistId="ar-1"><genres name="Jazz"/></song>)",
       {"Nina Simone"},
       {"ar-1"}},
      {"no artist at all", R"(<song id="1" title="Intro"><replayGain trackGain="0"/></song>)", {}, {}},
  };
  for (const Case& c : cases) {
    const Song song = songFromSubsonic(element(c.xml));
    EXPECT_EQ(song.artists, c.artists) << c.name;
    EXPECT_EQ(song.artistIds, c.artistIds) << c.name;
  }
  const XmlElement album = subsonicFixtureBody("get_album_children.xml");
  EXPECT_EQ(songFromSubsonic(album.children.at(0)).artists, (QStringList{"Miles Davis", "John Coltrane"}));
  EXPECT_EQ(songFromSubsonic(album.children.at(1)).artists, QStringList{"Miles Davis"});
}

TEST(SubsonicReaders, NumbersThatAreNotNumbersFailTheRead) {
  // An empty attribute is not the same as a missing one: year="" throws, while a song without year
  // reads as 1970.
  EXPECT_THROW(songFromSubsonic(element(R"(<song id="1" year=""/>)")), XmlFormatError);
  EXPECT_THROW(songFromSubsonic(element(R"(<song id="1" duration="245.5"/>)")), XmlFormatError);
  EXPECT_THROW(albumFromSubsonic(element(R"(<album id="1" songCount="many"/>)")), XmlFormatError);
  EXPECT_THROW(artistFromSubsonic(element(R"(<artist id="1" albumCount="x"/>)")), XmlFormatError);
  EXPECT_THROW(playlistFromSubsonic(element(R"(<playlist id="1" duration=""/>)")), XmlFormatError);
  // A real number is a number where the reader takes one.
  EXPECT_DOUBLE_EQ(albumFromSubsonic(element(R"(<album id="1" userRating="3.5"/>)")).rating, 3.5);
  EXPECT_THROW(albumFromSubsonic(element(R"(<album id="1" userRating="high"/>)")), XmlFormatError);
}

TEST(SubsonicReaders, AnItemNeedsAnId) {
  // The text is placed directly behind the tag name, so the second variant brings its own leading
  // space. The first leaves the attribute out, the second sends it empty, and both must be
  // refused.
  for (const QByteArray& id : {QByteArray(), QByteArray(R"( id="")")}) {
    EXPECT_THROW(songFromSubsonic(element("<song" + id + R"( title="Intro"/>)")), RecordReadError) << id.constData();
    EXPECT_THROW(albumFromSubsonic(element("<album" + id + R"( name="Kind of Blue"/>)")), RecordReadError);
    EXPECT_THROW(artistFromSubsonic(element("<artist" + id + R"( name="Miles Davis"/>)")), RecordReadError);
    EXPECT_THROW(playlistFromSubsonic(element("<playlist" + id + R"( name="Morning"/>)")), RecordReadError);
  }
  EXPECT_THROW(songFromSubsonicJson(OrderedJson{{"title", "Intro"}}), RecordReadError);
  // A null id counts as missing and fails the read because the id is required. For an optional
  // member such as starred, null just leaves the field unset.
  EXPECT_THROW(songFromSubsonicJson(OrderedJson{{"id", nullptr}, {"title", "Intro"}}), RecordReadError);
}

TEST(SubsonicReaders, IntegersOutsideTheSignedRangeFailTheRead) {
  struct Case {
    const char* number;
    std::optional<qint64> read;  // none: the read fails
  };
  // The first two rows are the exact limits of qint64 and must be read unchanged. The others are
  // 2^63, 2^64 - 1, 2^64 and -2^63 - 1. The value 2^64 - 1 still fits an unsigned 64-bit integer,
  // and a plain conversion to qint64 would turn it into -1 instead of failing.
  const Case cases[] = {
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", std::numeric_limits<qint64>::min()},
      {"9223372036854775808", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"-9223372036854775809", std::nullopt},
  };
  for (const Case& c : cases) {
    const QByteArray xml = QByteArray(R"(<song id="1" size=")") + c.number + R"("/>)";
    // The JSON is parsed from text because 2^64 and -2^63 - 1 can't be written as a 64-bit integer
    // in C++. The digits therefore take the same way through the decoder as those of a server
    // answer.
    const OrderedJson json = decodeJson(std::string(R"({"id":"1","size":)") + c.number + "}");
    if (c.read) {
      EXPECT_EQ(songFromSubsonic(element(xml)).size, *c.read) << c.number;
      EXPECT_EQ(songFromSubsonicJson(json).size, *c.read) << c.number;
    } else {
      EXPECT_THROW(songFromSubsonic(element(xml)), XmlFormatError) << c.number;
      EXPECT_THROW(songFromSubsonicJson(json), RecordReadError) << c.number;
    }
  }
  // A title written as a large number is still read as its own digits.
  EXPECT_EQ(songFromSubsonicJson(decodeJson(R"({"id":"1","title":18446744073709551615})")).title, "18446744073709551615");
}

// Dates are more lenient than numbers: an unreadable starred is treated as not starred, and an
// unreadable created still leaves the song with a createTime.
TEST(SubsonicReaders, UnparsableDatesNeverFail) {
  const Song song = songFromSubsonic(element(R"(<song id="1" starred="yesterday" created="soon"/>)"));
  EXPECT_FALSE(song.starred);
  ASSERT_TRUE(song.createTime);
}

TEST(SubsonicAlbumReader, TitleFromNameAndTheServersCoverId) {
  const XmlElement artist = subsonicFixtureBody("get_artist.xml");
  const Album album = albumFromSubsonic(artist.children.at(0));
  EXPECT_EQ(album.id, "al-7");
  EXPECT_EQ(album.title, "Blue Train");
  // The reader gives an empty text here and does not put the album's own id "al-7" in its place.
  EXPECT_EQ(album.coverArtId, "") << "the server named no cover";
  EXPECT_EQ(albumFromSubsonic(subsonicFixtureBody("get_album.xml")).coverArtId, "al-7");
  EXPECT_EQ(album.artists, QStringList{"John Coltrane"});
  EXPECT_EQ(album.artistIds, QStringList{"ar-3"});
  EXPECT_EQ(album.year, 1957);
  EXPECT_EQ(album.songCount, 2);
  EXPECT_EQ(album.duration, 1280);
  EXPECT_EQ(album.createdTime, utc(2023, 4, 1, 10, 15));
  EXPECT_EQ(album.titleAlpha, "blue train");
  EXPECT_EQ(albumFromSubsonic(artist.children.at(1)).year, 1970);

  const Album bare = albumFromSubsonic(element(R"(<album id="1"/>)"));
  EXPECT_EQ(bare.title, "");
  EXPECT_EQ(bare.coverArtId, "");
  EXPECT_TRUE(bare.artists.isEmpty());
  EXPECT_DOUBLE_EQ(bare.rating, 0);
}

TEST(SubsonicAlbumReader, ArtistsChildrenNameTheArtists) {
  // OpenSubsonic servers list the album's artists as children and may leave the attribute out.
  const Album album = albumFromSubsonic(element(
      R"(<album id="1" name="Kind of Blue" coverArt="al-1"><genres name="Jazz"/><artists id="ar-1" name="Miles Davis"/><artists name="Bill Evans"/></album>)"));
  // The genres child comes first but adds no artist, so children are picked by element name and
  // not by position.
  EXPECT_EQ(album.artists, (QStringList{"Miles Davis", "Bill Evans"}));
  EXPECT_EQ(album.artistIds, (QStringList{"ar-1", ""}));
  EXPECT_EQ(album.coverArtId, "al-1");
  // The sort text is the lower-cased names joined without a separator, which is why "davis" and
  // "bill" run together.
  EXPECT_EQ(album.artistAlpha, "miles davisbill evans");

  const Album flat = albumFromSubsonic(element(R"(<album id="1" artist="Miles Davis"><genres name="Jazz"/></album>)"));
  EXPECT_EQ(flat.artists, QStringList{"Miles Davis"});
  // Here the album reader differs from the song reader: an artist attribute without an id leaves
  // artistIds empty, where a song gets one empty id. Code that pairs the two lists by index can't
  // assume equal lengths for albums.
  EXPECT_TRUE(flat.artistIds.isEmpty());
}

TEST(SubsonicArtistReader, IndexLetters) {
  struct Case {
    QByteArray xml;
    QString indexType;
  };
  // The letter is upper-cased, so "john" goes under J, and a Chinese name is filed under the first
  // letter of its Latin transcription. Names that start with a digit or a bracket, and empty or
  // missing names, share "#".
  const Case cases[] = {
      {R"(<artist id="1" name="john Coltrane"/>)", "J"},
      {R"(<artist id="1" name="周杰伦"/>)", "Z"},
      {R"(<artist id="1" name="2Pac"/>)", "#"},
      {R"(<artist id="1" name="(hed) p.e."/>)", "#"},
      {R"(<artist id="1" name=""/>)", "#"},
      {R"(<artist id="1"/>)", "#"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(artistFromSubsonic(element(c.xml)).indexType, c.indexType) << c.xml.constData();
  }
}

TEST(SubsonicArtistReader, Fields) {
  const Artist artist = artistFromSubsonic(subsonicFixtureBody("get_artist.xml"));
  EXPECT_EQ(artist.id, "ar-3");
  EXPECT_EQ(artist.name, "John Coltrane");
  EXPECT_EQ(artist.albumCount, 2);
  EXPECT_EQ(artist.rating, 4);
  EXPECT_EQ(artist.artistImageUrl, "https://img.example/coltrane.jpg");
  EXPECT_EQ(artist.starred, utc(2024, 1, 5, 12, 0));
  // These stay unset rather than becoming empty or 0, so a caller can tell "not delivered" from
  // "none".
  EXPECT_FALSE(artist.biography);
  EXPECT_FALSE(artist.similarArtists);
  EXPECT_FALSE(artist.songCount);
}

TEST(SubsonicPlaylistReader, PublicOnlyForExactTrue) {
  const XmlElement playlists = subsonicFixtureBody("get_playlists.xml");
  const Playlist morning = playlistFromSubsonic(playlists.children.at(0));
  EXPECT_EQ(morning.id, "pl-1");
  EXPECT_EQ(morning.name, "Morning");
  EXPECT_EQ(morning.owner, "alice");
  EXPECT_TRUE(morning.isPublic);
  EXPECT_EQ(morning.songCount, 2);
  EXPECT_EQ(morning.duration, 1280);
  EXPECT_EQ(morning.createTime, utc(2024, 3, 1, 8, 0));
  EXPECT_EQ(morning.updateTime, utc(2024, 3, 2, 8, 0));
  EXPECT_FALSE(playlistFromSubsonic(playlists.children.at(1)).isPublic);
}

TEST(SubsonicJsonSongReader, GivesTheSameSongAsTheXmlForm) {
  const OrderedJson answer = OrderedJson::parse(subsonicFixture("get_song.json").toStdString());
  const Song fromJson = songFromSubsonicJson(answer["subsonic-response"]["song"]);
  const Song fromXml = songFromSubsonic(subsonicFixtureBody("get_song.xml"));
  // Comparing the printed forms covers each field that toString() writes, without listing them.
  // The play date is cut from both sides because the forms differ there. The pattern runs to the
  // next comma and space, so it needs a value without a comma and another field after it.
  EXPECT_EQ(fromJson.toString().replace(QRegularExpression("lastPlayTime: [^,]*, "), ""),
            fromXml.toString().replace(QRegularExpression("lastPlayTime: [^,]*, "), ""));
  // Only the JSON form reads the play date.
  EXPECT_EQ(fromJson.lastPlayTime, utc(2024, 5, 1, 20, 0));
  EXPECT_FALSE(fromXml.lastPlayTime);
}

TEST(SubsonicJsonSongReader, TheArtistsListNamesTheArtists) {
  // The flat members are filled with different values on purpose: if "A feat. B" or "x" showed up
  // in the result, the reader would have preferred them to the list.
  const Song listed = songFromSubsonicJson(decodeJson(
      R"({"id":"1","artist":"A feat. B","artistId":"x","artists":[{"id":"1","name":"A"},{"name":"B"}],"userRating":3})"));
  EXPECT_EQ(listed.artists, (QStringList{"A", "B"}));
  EXPECT_EQ(listed.artistIds, (QStringList{"1", ""}));
  EXPECT_EQ(listed.rating, 3);
  // An empty list, as servers send for a song without artists, leaves the flat members.
  const Song flat = songFromSubsonicJson(decodeJson(R"({"id":"1","artist":"A","artistId":"1","artists":[]})"));
  EXPECT_EQ(flat.artists, QStringList{"A"});
  EXPECT_EQ(flat.artistIds, QStringList{"1"});
  EXPECT_TRUE(songFromSubsonicJson(decodeJson(R"({"id":"1","artists":[]})")).artists.isEmpty());
  // Only an empty list falls back to the flat members. A text in place of the list, or a list
  // holding texts instead of objects, is an error and is not skipped.
  EXPECT_THROW(songFromSubsonicJson(decodeJson(R"({"id":"1","artists":"A"})")), RecordReadError);
  EXPECT_THROW(songFromSubsonicJson(decodeJson(R"({"id":"1","artists":["A"]})")), RecordReadError);
}

TEST(SubsonicJsonSongReader, DefaultsDifferFromTheXmlForm) {
  const Song song = songFromSubsonicJson(OrderedJson{{"id", "1"}, {"starred", nullptr}});
  // The XML reader gives disc number 1 for the same bare song; the JSON reader leaves it unset.
  // The remaining defaults checked here agree in both forms.
  EXPECT_FALSE(song.discNumber);
  EXPECT_EQ(song.track, 1);
  EXPECT_EQ(song.year, 1970);
  EXPECT_TRUE(song.artists.isEmpty());
  EXPECT_TRUE(song.artistIds.isEmpty());
  EXPECT_FALSE(song.starred);
  EXPECT_TRUE(song.createTime);
}

TEST(SubsonicJsonSongReader, WrongTypes) {
  EXPECT_THROW(songFromSubsonicJson(OrderedJson{{"id", "1"}, {"duration", 245.5}}), RecordReadError);
  // XML attributes are all text, so there "1957" is a valid year. In JSON a quoted number is
  // refused where a number is expected, although the opposite case, a number where text is
  // expected, is accepted below.
  EXPECT_THROW(songFromSubsonicJson(OrderedJson{{"id", "1"}, {"year", "1957"}}), RecordReadError);
  EXPECT_THROW(songFromSubsonicJson(OrderedJson{{"id", "1"}, {"title", true}}), RecordReadError);
  EXPECT_THROW(songFromSubsonicJson(OrderedJson::array()), RecordReadError);
  // Some servers write number-like texts as numbers; they read back as their text.
  const Song song = songFromSubsonicJson(OrderedJson{{"id", 42}, {"title", 1999}});
  EXPECT_EQ(song.id, "42");
  EXPECT_EQ(song.title, "1999");
}

}  // namespace
}  // namespace lirafon
