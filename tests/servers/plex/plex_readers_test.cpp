/*
 * Checks the functions that turn Plex XML into the program's records, without a service or a
 * server. Text from a fixture or a literal goes through readPlexAnswer, which gives a tree of
 * elements, and a reader then takes one element of it. The tests separate three outcomes: a
 * missing optional value takes a default, a malformed number raises XmlFormatError, and a library
 * item without its key raises RecordReadError. The defaults differ between record types, so a
 * change to one reader's default does not carry over to the others.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/records/record_read_error.h"
#include "plex_service_fixture.h"
#include "servers/plex/plex_account_readers.h"
#include "servers/plex/plex_attributes.h"
#include "servers/plex/plex_readers.h"
#include "servers/plex/plex_server_readers.h"
#include "servers/plex/plex_user.h"

namespace lirafon {
namespace {

// Plex dates are epoch seconds while Qt counts milliseconds, hence the factor. The result is in
// local time, like the dates the readers give.
QDateTime local(qint64 seconds) {
  return QDateTime::fromMSecsSinceEpoch(seconds * 1000);
}

// Returns the root, which in the literals below is the item itself. Fixtures wrap their items in a
// container, so those tests go through children instead.
XmlElement element(const QByteArray& xml) {
  return readPlexAnswer(xml);
}

// Unlike the service, which skips an unreadable track, this lets the exception through, so a
// broken fixture fails the test that uses it.
QList<Song> fixtureTracks() {
  QList<Song> songs;
  for (const XmlElement& track : readPlexAnswer(plexFixture("tracks.xml")).children) {
    songs.append(songFromPlex(track));
  }
  return songs;
}

// For dates that default to the current time, which cannot be matched exactly. A difference under
// one minute in either direction passes.
bool isAbout(const QDateTime& time, const QDateTime& expected) {
  return std::abs(time.msecsTo(expected)) < 60'000;
}

TEST(PlexReadersTest, TrackCarriesItsMediaPartAndStreams) {
  const Song song = fixtureTracks().at(0);

  EXPECT_EQ(song.id, "3301");
  EXPECT_EQ(song.title, "Sinnerman");
  EXPECT_EQ(song.album, "Pastel Blues");
  EXPECT_EQ(song.artists, QStringList{"Nina Simone"});
  EXPECT_EQ(song.albumArtists, QStringList{"Nina Simone"});
  EXPECT_EQ(song.discNumber, 1);
  EXPECT_EQ(song.track, 7);
  EXPECT_EQ(song.year, 1965);
  // A path on the server and not a full address; coverUrl turns such a path into one.
  EXPECT_EQ(song.coverArtId, "/library/metadata/3300/thumb/1700000001");
  EXPECT_EQ(song.size, 78643200);
  EXPECT_EQ(song.suffix, "flac");
  // Whole seconds, converted from the milliseconds Plex sends.
  EXPECT_EQ(song.duration, 621);
  EXPECT_EQ(song.bitRate, 1011);
  EXPECT_EQ(song.path, "/music/Nina Simone/Pastel Blues/07 Sinnerman.flac");
  EXPECT_EQ(song.playCount, 12);
  EXPECT_EQ(song.createTime, local(1600000000));
  EXPECT_EQ(song.lastPlayTime, local(1714000000));
  EXPECT_EQ(song.albumId, "3300");
  EXPECT_EQ(song.artistIds, QStringList{"3200"});
  EXPECT_EQ(song.albumArtistIds, QStringList{"3200"});
  EXPECT_EQ(song.type, "track");
  // The same as the track's id; a playlist edit uses it to remove the entry.
  EXPECT_EQ(song.removeId, "3301");
  // A rating of 10 is the server's favourite, dated by its rating.
  EXPECT_EQ(song.rating, 10);
  EXPECT_EQ(song.starred, local(1713000000));
  EXPECT_DOUBLE_EQ(song.trackGain, -7.25);
  EXPECT_DOUBLE_EQ(song.trackPeak, 0.999);
  EXPECT_DOUBLE_EQ(song.albumGain, -6.42);
  EXPECT_DOUBLE_EQ(song.albumPeak, 0.988);
  // The part key and then the lyric stream id. Streaming uses the text before the comma and the
  // lyrics call uses what follows, so the format is shared by both.
  EXPECT_EQ(song.mediaSourceId, "/library/parts/9101/1600000000/file.flac,20002");
  EXPECT_EQ(song.titleAlpha, "sinnerman");
}

TEST(PlexReadersTest, TrackDefaultsAndUnreadableOptionalNumbers) {
  const QList<Song> songs = fixtureTracks();
  const Song& rated = songs.at(1);
  const Song& bare = songs.at(2);

  // 9.5 is no favourite; the record keeps the whole part.
  EXPECT_EQ(rated.rating, 9);
  // Rounding 9.5 up would give 10 and make the track look like a favourite.
  EXPECT_FALSE(rated.starred);
  EXPECT_EQ(rated.duration, 0);
  EXPECT_EQ(rated.size, 0);
  // Zero is a real date, the start of 1970, and must stay distinct from the unset time of the next
  // track.
  EXPECT_EQ(rated.createTime, local(0));
  EXPECT_EQ(rated.discNumber, 0);
  EXPECT_DOUBLE_EQ(rated.trackGain, 0.0);
  EXPECT_EQ(rated.mediaSourceId, "/library/parts/9102/1600000001/file.mp3,20012");
  EXPECT_EQ(rated.artistAlpha, "sk");

  EXPECT_FALSE(bare.discNumber);  // "one" is not a number
  // Defaults vary by field: the track number becomes 0, the year 1970 and the album id the word
  // "unknown", while the disc number above stays unset.
  EXPECT_EQ(bare.track, 0);
  EXPECT_EQ(bare.year, 1970);
  EXPECT_EQ(bare.duration, 1);
  EXPECT_EQ(bare.bitRate, 0);
  EXPECT_EQ(bare.albumId, "unknown");
  EXPECT_TRUE(bare.artists.isEmpty());
  // No artist gives an empty list and not a list holding one empty id.
  EXPECT_TRUE(bare.artistIds.isEmpty());
  EXPECT_FALSE(bare.createTime);
  EXPECT_DOUBLE_EQ(bare.albumPeak, 0.0);
  // Lyric streams with an id follow the part key; other streams and id-less ones do not.
  EXPECT_EQ(bare.mediaSourceId, "/library/parts/9103/1600000002/file.ogg,20021,20023");
}

TEST(PlexReadersTest, FavouriteTrackWithoutRatingDateIsStarredNow) {
  const Song song = songFromPlex(element(R"(<Track ratingKey="1" userRating="10"><Media><Part/></Media></Track>)"));

  ASSERT_TRUE(song.starred);
  EXPECT_TRUE(isAbout(*song.starred, QDateTime::currentDateTime()));
  // A part without a key gives an empty string, whereas a track without a part has no media source
  // id at all, as the next test shows.
  EXPECT_EQ(song.mediaSourceId, "");
}

TEST(PlexReadersTest, ATrackListedWithoutItsFileHasNoMediaDetails) {
  // A track without a media element is still a valid song. Its text fields stay unset and its
  // numbers become 0, so a caller must not take a size of 0 for a measured one.
  const Song noMedia = songFromPlex(element(R"(<Track ratingKey="1" title="Sinnerman" duration="2000"/>)"));
  EXPECT_EQ(noMedia.title, "Sinnerman");
  EXPECT_EQ(noMedia.duration, 2);
  EXPECT_FALSE(noMedia.suffix);
  EXPECT_EQ(noMedia.bitRate, 0);
  EXPECT_EQ(noMedia.size, 0);
  EXPECT_FALSE(noMedia.path);
  EXPECT_FALSE(noMedia.mediaSourceId);

  // Format and bit rate belong to the media element, but size, path and key belong to the part
  // inside it. Losing the part therefore costs just those three.
  const Song noPart = songFromPlex(element(R"(<Track ratingKey="1"><Media container="mp3" bitrate="320"/></Track>)"));
  EXPECT_EQ(noPart.suffix, "mp3");
  EXPECT_EQ(noPart.bitRate, 320);
  EXPECT_EQ(noPart.size, 0);
  EXPECT_FALSE(noPart.path);
  EXPECT_FALSE(noPart.mediaSourceId);
}

TEST(PlexReadersTest, ItemsThatBreakTheProtocolFailTheRead) {
  // Pairs a label with a read that must fail. The lambdas delay the reads, which would otherwise
  // throw while the table is being built.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"viewCount", [] { songFromPlex(element(R"(<Track ratingKey="1" viewCount="x"/>)")); }},
      {"track duration", [] { songFromPlex(element(R"(<Track ratingKey="1" duration="1.5"/>)")); }},
      {"album year", [] { albumFromPlex(element(R"(<Directory ratingKey="1" year="1965.0"/>)")); }},
      {"album leafCount", [] { albumFromPlex(element(R"(<Directory ratingKey="1" leafCount="many"/>)")); }},
      {"playlist leafCount", [] { playlistFromPlex(element(R"(<Playlist ratingKey="1" leafCount="x"/>)"), "alice"); }},
      {"epoch", [] { albumFromPlex(element(R"(<Directory ratingKey="1" addedAt="yesterday"/>)")); }},
  };
  // These numbers have defaults when they are missing, but a value that is present and not a whole
  // number is an error: "1.5" is not cut to 1, and "1965.0" is not taken as 1965.
  for (const auto& [name, read] : cases) {
    EXPECT_THROW(read(), XmlFormatError) << name;
  }
  // 9,000,000,000,000 seconds are 9.0e15 milliseconds, beyond the accepted limit of 8.64e15. The
  // text is a valid number, so the error is one of range and not of format.
  EXPECT_THROW(plexEpochToDateTime(QString("9000000000000")), std::range_error);
  // A missing key and an empty one must fail alike, since an item without an id could not be
  // requested or edited later. The second pass builds elements such as <Track ratingKey=""
  // title="T"/>.
  for (const QByteArray& key : {QByteArray(), QByteArray(R"( ratingKey="")")}) {
    EXPECT_THROW(songFromPlex(element("<Track" + key + R"( title="T"/>)")), RecordReadError);
    EXPECT_THROW(albumFromPlex(element("<Directory" + key + R"( title="A"/>)")), RecordReadError);
    EXPECT_THROW(artistFromPlex(element("<Directory" + key + R"( title="A"/>)")), RecordReadError);
    EXPECT_THROW(playlistFromPlex(element("<Playlist" + key + R"( title="P"/>)"), "alice"), RecordReadError);
  }
}

TEST(PlexReadersTest, EpochDates) {
  EXPECT_FALSE(plexEpochToDateTime(std::nullopt));
  // An empty text counts as no date, although it would not parse as a number.
  EXPECT_FALSE(plexEpochToDateTime(QString()));
  EXPECT_EQ(plexEpochToDateTime(QString("0")), local(0));
  // Exactly at the limit of 8.64e15 milliseconds, which is still accepted.
  EXPECT_EQ(plexEpochToDateTime(QString("8640000000000")), QDateTime::fromMSecsSinceEpoch(8'640'000'000'000'000));
  // Equality of two QDateTime values compares the moment and not the time zone, so the local time
  // specification needs its own check.
  EXPECT_EQ(plexEpochToDateTime(QString("1713000000"))->timeSpec(), Qt::LocalTime);
}

TEST(PlexReadersTest, Albums) {
  const XmlElement root = readPlexAnswer(plexFixture("albums.xml"));
  const Album full = albumFromPlex(root.children.at(0));
  const Album bare = albumFromPlex(root.children.at(1));

  // Read from the root element. It is the size of the whole list on the server and not the number
  // of albums in this answer.
  EXPECT_EQ(plexTotalSize(root), 311);
  EXPECT_EQ(full.id, "3300");
  EXPECT_EQ(full.title, "Pastel Blues");
  EXPECT_EQ(full.artists, QStringList{"Nina Simone"});
  EXPECT_EQ(full.albumArtistIds, QStringList{"3200"});
  EXPECT_EQ(full.year, 1965);
  EXPECT_EQ(full.coverArtId, "/library/metadata/3300/thumb/1700000001");
  EXPECT_EQ(full.starred, local(1713000000));
  EXPECT_EQ(full.createdTime, local(1600000000));
  EXPECT_EQ(full.songCount, 9);

  EXPECT_EQ(bare.title, "unknown");
  EXPECT_EQ(bare.year, 1970);
  // Albums keep the fraction, unlike songs, which cut the same rating to 9.
  EXPECT_DOUBLE_EQ(bare.rating, 9.5);
  EXPECT_FALSE(bare.starred);
  EXPECT_TRUE(bare.artists.isEmpty());
  // An album without a date counts as created now, whereas a song leaves its creation time unset.
  EXPECT_TRUE(isAbout(bare.createdTime, QDateTime::currentDateTime()));
  // A favourite without a rating date is no starred album.
  EXPECT_FALSE(albumFromPlex(element(R"(<Directory ratingKey="1" userRating="10"/>)")).starred);
}

TEST(PlexReadersTest, ArtistsAndTheirIndexLetters) {
  const XmlElement root = readPlexAnswer(plexFixture("artist_detail.xml"));
  const Artist artist = artistFromPlex(root.children.first());

  EXPECT_EQ(artist.id, "3200");
  EXPECT_EQ(artist.name, "Nina Simone");
  EXPECT_EQ(artist.biography, "High Priestess of Soul.");
  EXPECT_EQ(artist.rating, 10);
  EXPECT_EQ(artist.artistImageUrl, "/library/metadata/3200/thumb/1700000002");
  // The rating of 10 above does not by itself make the artist a favourite.
  EXPECT_FALSE(artist.starred);
  // The index letter comes from the first character of the title. A Chinese character goes by its
  // romanised sound, so 山 (shan) falls under S, and a lower-case letter is raised. A digit or a
  // missing title falls under "#".
  const std::pair<QByteArray, QString> letters[] = {
      {R"(<Directory ratingKey="1" title="山口"/>)", "S"}, {R"(<Directory ratingKey="1" title="billie"/>)", "B"},
      {R"(<Directory ratingKey="1" title="3 Tenors"/>)", "#"}, {R"(<Directory ratingKey="1"/>)", "#"}};
  for (const auto& [xml, letter] : letters) {
    EXPECT_EQ(artistFromPlex(element(xml)).indexType, letter) << xml.toStdString();
  }
}

TEST(PlexReadersTest, PlaylistsAndFolders) {
  const XmlElement root = readPlexAnswer(plexFixture("playlists.xml"));
  // The owner is handed in by the caller, here as "alice".
  const Playlist full = playlistFromPlex(root.children.at(0), "alice");
  const Playlist bare = playlistFromPlex(root.children.at(1), "alice");

  EXPECT_EQ(full.id, "5100");
  EXPECT_EQ(full.name, "Late Night");
  EXPECT_EQ(full.songCount, 2);
  EXPECT_EQ(full.duration, 1);
  EXPECT_EQ(full.owner, "alice");
  EXPECT_EQ(full.createTime, local(1600000000));
  EXPECT_EQ(full.updateTime, local(1700000000));
  EXPECT_EQ(bare.songCount, 0);
  // Without an update date the playlist counts as changed now.
  EXPECT_TRUE(isAbout(bare.updateTime, QDateTime::currentDateTime()));

  // The id is the value of the parent parameter inside the key, which is what getFolderItems sends
  // back to open the folder. The title fills both remaining fields.
  EXPECT_EQ(folderFromPlex(element(R"(<Directory key="/library/sections/4/folder?parent=123" title="A"/>)")),
            (ServerFolder{"123", "A", "A"}));
  // A key without that parameter is used whole.
  EXPECT_EQ(folderFromPlex(element(R"(<Directory key="folder-9" title="B"/>)")).id, "folder-9");
  // Folders are lenient: missing attributes give empty strings where a song or an album would be
  // rejected.
  EXPECT_EQ(folderFromPlex(element(R"(<Directory/>)")), (ServerFolder{"", "", ""}));
}

TEST(PlexReadersTest, AnswersOfAnyRootAndNoneAtAll) {
  // The root's name is not checked on reading, so account answers with a user element pass through
  // the same function as media containers.
  EXPECT_EQ(readPlexAnswer(R"(<user id="1"/>)").name, "user");
  // A missing total reads as 0, so 0 does not prove that the list is empty.
  EXPECT_EQ(plexTotalSize(readPlexAnswer("<MediaContainer/>")), 0);
  EXPECT_THROW(plexTotalSize(readPlexAnswer(R"(<MediaContainer totalSize="lots"/>)")), XmlFormatError);
  // No text, a declaration alone and blank space are the same case: no element to read.
  for (const QByteArray& empty : {QByteArray(), QByteArray("<?xml version=\"1.0\"?>\n"), QByteArray("  \n")}) {
    // Caught by hand instead of with EXPECT_THROW because the message is part of the check. The
    // failure in the middle is reached just when the read returns normally.
    try {
      readPlexAnswer(empty);
      ADD_FAILURE() << "read an answer without element";
    } catch (const XmlFormatError& error) {
      EXPECT_STREQ(error.what(), "Empty XML document");
    }
  }
  // The track is not closed before its container ends, so the text is rejected whole and no
  // partial tree comes back.
  EXPECT_THROW(readPlexAnswer("<MediaContainer><Track></MediaContainer>"), XmlFormatError);
}

TEST(PlexReadersTest, ServerInformationAndSections) {
  // The two raw strings join into one element; the space at the end of the first keeps the
  // attributes apart.
  const PlexServerInfo info = plexServerInfoFromXml(element(
      R"(<MediaContainer friendlyName="Attic" machineIdentifier="m1" version="1.40" myPlex="true" allowSync="1" )"
      R"(ownerFeatures="a,b" transcoderActiveVideoSessions="2" updatedAt="2024-05-06T07:08:09Z"/>)"));
  EXPECT_EQ(info.friendlyName, "Attic");
  EXPECT_EQ(info.machineIdentifier, "m1");
  EXPECT_FALSE(info.myPlex);  // only "1" is true
  EXPECT_TRUE(info.allowSync);
  EXPECT_EQ(info.ownerFeatures, (QStringList{"a", "b"}));
  // A missing list is empty. Splitting an empty text with Qt's defaults would instead leave one
  // empty entry.
  EXPECT_TRUE(info.transcoderVideoBitrates.isEmpty());
  EXPECT_EQ(info.transcoderActiveVideoSessions, 2);
  // The text ends in Z and so is UTC; the record holds the same moment in local time.
  EXPECT_EQ(info.updatedAt, QDateTime::fromString("2024-05-06T07:08:09Z", Qt::ISODate).toLocalTime());
  // The root document dates itself in epoch seconds, which the date-text reading does not take.
  EXPECT_TRUE(isAbout(plexServerInfoFromXml(element(R"(<MediaContainer updatedAt="1700000000"/>)")).updatedAt,
                      QDateTime::currentDateTime()));
  EXPECT_THROW(plexServerInfoFromXml(element(R"(<MediaContainer transcoderActiveVideoSessions="x"/>)")),
               XmlFormatError);

  const XmlElement sections = readPlexAnswer(plexFixture("sections.xml"));
  const PlexSection music = plexSectionFromXml(sections.children.at(0));
  EXPECT_EQ(music.key, "4");
  EXPECT_EQ(music.type, "artist");
  EXPECT_EQ(music.title, "Music");
  EXPECT_FALSE(music.refreshing);
  EXPECT_EQ(music.scannedAt, local(1710000000));
  EXPECT_TRUE(plexSectionFromXml(sections.children.at(2)).refreshing);
  // A section without attributes still reads, with a missing scan date counted as now.
  EXPECT_TRUE(isAbout(plexSectionFromXml(element("<Directory/>")).scannedAt, QDateTime::currentDateTime()));
}

TEST(PlexReadersTest, AccountResourcesAndConnections) {
  using Account = testing::FakePlexAccountServer;
  // Two devices, of which just "Attic" offers "server" among its roles. Its roles are
  // "client,server", so the list has to be searched and not compared as a whole.
  const QByteArray list = "<MediaContainer>" +
                          Account::resource("Attic", "client,server", true,
                                            Account::connection("192.168.1.5", 32400, "https://a.plex.direct:32400", true) +
                                                Account::connection("2001:db8::5", 32400, "https://b.plex.direct:32400", false)) +
                          Account::resource("Phone", "player,controller", false, {}) + "</MediaContainer>";
  const XmlElement root = readPlexAnswer(list);
  // Filters by role, which drops the phone; the element tree itself is left as read.
  const QList<PlexResource> servers = plexServerResources(root);

  ASSERT_EQ(servers.size(), 1);
  const PlexResource& attic = servers.first();
  EXPECT_EQ(attic.name, "Attic");
  EXPECT_EQ(attic.accessToken, "resource-token-Attic");
  EXPECT_EQ(attic.clientIdentifier, "id-Attic");
  EXPECT_EQ(attic.product, "Plex Media Server");
  EXPECT_TRUE(attic.owned);
  EXPECT_TRUE(attic.relay);
  EXPECT_FALSE(attic.home);
  EXPECT_EQ(attic.createdAt, QDateTime::fromString("2021-03-04T05:06:07Z", Qt::ISODate).toLocalTime());
  ASSERT_EQ(attic.connections.size(), 2);
  EXPECT_EQ(attic.connections[0].address, "192.168.1.5");
  EXPECT_EQ(attic.connections[0].port, 32400);
  // Taken as the account server sent it, unlike httpUrl(), which is put together from the address
  // and the port.
  EXPECT_EQ(attic.connections[0].uri, "https://a.plex.direct:32400");
  EXPECT_TRUE(attic.connections[0].local);
  EXPECT_TRUE(attic.connections[1].ipv6);
  // Without brackets the address's colons would read as the port.
  EXPECT_EQ(attic.connections[1].httpUrl(), "http://[2001:db8::5]:32400");
  // A device without connections is readable and has an empty list.
  EXPECT_TRUE(plexResourceFromXml(element(R"(<resource name="x"/>)")).connections.isEmpty());

  const PlexConnection portless = plexConnectionFromXml(element(R"(<connection address="10.0.0.2"/>)"));
  // A missing port becomes 0 and shows up in the address, while an unreadable one fails the read
  // below.
  EXPECT_EQ(portless.httpUrl(), "http://10.0.0.2:0");
  EXPECT_THROW(plexConnectionFromXml(element(R"(<connection port="http"/>)")), XmlFormatError);
}

TEST(PlexReadersTest, SignedInUser) {
  // Account data sits in attributes, and the playback preferences sit in a child element.
  // Attributes left out here are the ones whose defaults are checked below.
  const PlexUser user = plexUserFromXml(element(
      R"(<user id="7412" authToken="tok" username="alice" email="a@example.com" homeSize="2" joinedAt="1500000000" )"
      R"(twoFactorEnabled="1" protected="0"><subscription/><profile autoSelectAudio="1" defaultAudioLanguage="en" )"
      R"(defaultSubtitleForced="1"/></user>)"));
  EXPECT_EQ(user.id, 7412);
  EXPECT_EQ(user.authToken, "tok");
  EXPECT_EQ(user.username, "alice");
  EXPECT_EQ(user.email, "a@example.com");
  EXPECT_FALSE(user.friendlyName);
  EXPECT_EQ(user.homeSize, 2);
  // The default for a missing value, like the country and the locale below.
  EXPECT_EQ(user.maxHomeSize, 15);
  EXPECT_EQ(user.joinedAt, local(1500000000));
  EXPECT_TRUE(user.twoFactorEnabled);
  EXPECT_EQ(user.country, "CN");
  EXPECT_EQ(user.locale, "zh");
  ASSERT_TRUE(user.profile);
  EXPECT_TRUE(user.profile->autoSelectAudio);
  EXPECT_EQ(user.profile->defaultAudioLanguage, "en");
  EXPECT_TRUE(user.profile->defaultSubtitleForced);
  // Without the child element there is no profile, as opposed to a profile filled with defaults.
  // The user itself still reads without an id.
  EXPECT_FALSE(plexUserFromXml(element("<user/>")).profile);
  // The last case shows that an empty maxHomeSize is malformed, although a missing one gives 15.
  for (const char* xml : {R"(<user id="x"/>)", R"(<user homeSize="2.5"/>)", R"(<user maxHomeSize=""/>)"}) {
    EXPECT_THROW(plexUserFromXml(element(xml)), XmlFormatError) << xml;
  }
}

TEST(PlexReadersTest, AgentsAndMatches) {
  const QList<MetadataAgent> agents = usablePlexAgents(readPlexAnswer(plexFixture("agents.xml")));
  // An agent with an empty identifier stays in the list, so callers must expect one.
  EXPECT_EQ(agents, (QList<MetadataAgent>{{"com.plexapp.agents.lastfm", "Last.fm"}, {"", "Personal Media"}}));

  const XmlElement matches = readPlexAnswer(plexFixture("matches.xml"));
  // The guid keeps its percent encoding, because it is later handed back to the server to apply
  // the match.
  EXPECT_EQ(metadataMatchFromPlex(matches.children.at(0)),
            (MetadataMatch{"com.plexapp.agents.lastfm://Pastel%20Blues?lang=en", "Pastel Blues", 98}));
  EXPECT_EQ(metadataMatchFromPlex(matches.children.at(1)).score, 0);
  // A malformed score is an error and does not fall back to the 0 seen above.
  EXPECT_THROW(metadataMatchFromPlex(element(R"(<SearchResult score="high"/>)")), XmlFormatError);
}

}  // namespace
}  // namespace lirafon
