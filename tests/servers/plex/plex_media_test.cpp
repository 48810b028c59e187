/*
 * Checks the addresses the Plex service builds for streams and covers, and its calls for lyrics,
 * metadata agents and matches. The address builders return a string at once, so their tests take
 * that string apart; the other calls run against scripted answers and are checked by result and
 * request log. Both stream and cover addresses carry the account token in their query, so one test
 * pins when it must be left out. Each test signs in first, since the token comes from there.
 */
#include <QUrlQuery>

#include "plex_service_fixture.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakePlexMediaServer;
using testing::outcomeOf;

// Lists a query as decoded "name=value" strings in their original order, so expectations can be
// written as plain text. Decoding happens once, which is enough to make an address nested in a
// value readable.
QStringList queryOfUrl(const QString& url) {
  QStringList query;
  for (const auto& [name, value] : QUrlQuery(QUrl(url)).queryItems(QUrl::FullyDecoded)) {
    query.append(name + "=" + value);
  }
  return query;
}

TEST_F(PlexServiceTest, FileAddressForTheOriginal) {
  signIn();

  // The media source id is a part key followed by lyric stream ids, separated by commas. The text
  // before the first comma becomes the path, and the mp3 format leaves no trace, because the
  // original file is sent as it is.
  const QString url = service->streamUrl("3301", AudioFormat::mp3, "/library/parts/5/1/file.flac,20002",
                                         AudioQuality::origin);

  EXPECT_EQ(url, media.baseUrl() + "library/parts/5/1/file.flac?X-Plex-Token=account-token&X-Plex-Platform=Linux");
  // Without a media source id there is no file to point to, so the builder throws instead of
  // returning a broken address.
  EXPECT_THROW(service->streamUrl("3301", AudioFormat::mp3, std::nullopt, AudioQuality::origin), std::invalid_argument);
}

TEST_F(PlexServiceTest, TranscodeAddressesPerQuality) {
  signIn();
  // An unknown quality falls back to 192, the same rate as standard.
  const std::pair<AudioQuality, QString> rates[] = {{AudioQuality::high, "320"}, {AudioQuality::higher, "256"},
                                                    {AudioQuality::standard, "192"}, {AudioQuality::low, "128"},
                                                    {AudioQuality::unknown, "192"}};
  QStringList sessions;
  for (const auto& [quality, rate] : rates) {
    // Transcoding names the song by its id in the path parameter, so the part key given here does
    // not appear in the address.
    const QString url = service->streamUrl("3301", AudioFormat::mp3, "/library/parts/5/1/file.flac", quality);
    const QUrlQuery query{QUrl(url)};

    EXPECT_TRUE(url.startsWith(media.baseUrl() + "music/:/transcode/universal/start?")) << url.toStdString();
    EXPECT_EQ(query.queryItemValue("musicBitrate"), rate);
    // The session differs from address to address, so it is read back and put into the expected
    // list.
    const QString session = query.queryItemValue("session");
    EXPECT_EQ(session.size(), 16);
    sessions.append(session);
    // The server picks its audio transcoding by this client profile.
    EXPECT_EQ(queryOfUrl(url), (QStringList{"path=/library/metadata/3301", "directPlay=0", "musicBitrate=" + rate,
                                            "session=" + session, "X-Plex-Token=account-token",
                                            "X-Plex-Platform=iOS"}));
  }
  // Five addresses must have five different sessions; a reused one would shrink the list.
  sessions.removeDuplicates();
  EXPECT_EQ(sessions.size(), 5);
}

TEST_F(PlexServiceTest, CoverAddressCarriesTheTokenTwice) {
  signIn();

  // The picture comes from the fourth argument. The album and artist names do not appear in the
  // address.
  const QStringList urls = service->coverUrl("3300", "Pastel Blues", "Nina Simone",
                                             QString("/library/metadata/3300/thumb/1700000001"), CoverType::album);

  ASSERT_EQ(urls.size(), 1);
  EXPECT_TRUE(urls.first().startsWith(media.baseUrl() + "photo/:/transcode?width=600&"));
  EXPECT_EQ(queryOfUrl(urls.first()),
            (QStringList{"width=600", "height=600", "minSize=1", "upscale=1",
                         "url=/library/metadata/3300/thumb/1700000001?X-Plex-Token=account-token",
                         "X-Plex-Token=account-token"}));
  // The inner address travels encoded, so its own query stays inside the "url" member.
  EXPECT_TRUE(urls.first().contains("url=%2Flibrary%2Fmetadata%2F3300%2Fthumb%2F1700000001%3FX-Plex-Token%3Daccount-token&"));
}

// A host outside the local network over plain http would read the token off the wire.
TEST_F(PlexServiceTest, TokenNeverGoesOverPlainHttpOutsideTheLocalNetwork) {
  signIn();
  // Replaces the profile's host list, so both the requests and the address builders now see a
  // public address over plain http.
  profile->hosts() = {HostInfo{"http://203.0.113.5:32400/", true}};

  const auto refused = outcomeOf(service->getPlaylists());
  const QString stream = service->streamUrl("3301", AudioFormat::mp3, "/library/parts/5/1/file.flac",
                                            AudioQuality::origin);
  const QString cover = service->coverUrl("1", "", "", QString("/library/metadata/1/thumb/2")).first();

  ASSERT_TRUE(refused.errorAs<RequestError>());
  // An error without a response means that the call was refused before an answer could arrive.
  EXPECT_FALSE(refused.errorAs<RequestError>()->response);
  // The address builders do not fail like the request does: they still return an address, just
  // without the token.
  EXPECT_FALSE(stream.contains("account-token"));
  EXPECT_FALSE(cover.contains("account-token"));
  EXPECT_FALSE(run(service->ping(QString("http://203.0.113.5:32400/"))));

  // The host is still outside the local network, but https is enough for the token to return.
  profile->hosts() = {HostInfo{"https://203-0-113-5.example.plex.direct:32400/", true}};
  EXPECT_TRUE(service->streamUrl("3301", AudioFormat::mp3, "/p", AudioQuality::high).contains("account-token"));
}

TEST_F(PlexServiceTest, LyricsOfEveryLyricStreamInOrder) {
  signIn();
  // The four streams cover the cases in turn: lyrics, an empty container, a server error and
  // lyrics without a named source.
  media.answer("/library/streams/20002", FakeAnswer::xml(plexFixture("lyrics_stream.xml")));
  media.answerContainer("/library/streams/20003", {});
  media.answer("/library/streams/20004", FakeAnswer::statusOnly(500));
  media.answerContainer("/library/streams/20005", R"(<Lyrics><Line startOffset="1500"><Span text="Hi"/></Line></Lyrics>)");
  LyricsQuery query{"Nina Simone", 1, "/library/parts/9101/1/file.flac,20002,20003,20004,20005", "3301", "Sinnerman"};

  const QList<LyricsInfo> lyrics = run(service->getLyrics(query));

  // The empty and the failing stream are passed over without failing the call, and the other two
  // keep the order of their ids.
  ASSERT_EQ(lyrics.size(), 2);
  EXPECT_EQ(lyrics.at(0).id, "20002");
  EXPECT_EQ(lyrics.at(0).title, "Sinnerman");
  EXPECT_EQ(lyrics.at(0).artist, "Nina Simone");
  EXPECT_EQ(lyrics.at(0).plugin, "com.plexapp.agents.lyricfind");
  EXPECT_EQ(lyrics.at(0).lyric, "[00:00.000] Oh sinnerman, where you gonna run to?\n[01:01.500] Run to the rock");
  EXPECT_EQ(lyrics.at(1).id, "20005");
  // The fallback for a stream that names no source.
  EXPECT_EQ(lyrics.at(1).plugin, "plex");
  // Offsets are milliseconds, written as minutes, seconds and thousandths: 1500 becomes 00:01.500.
  EXPECT_EQ(lyrics.at(1).lyric, "[00:01.500] Hi");
  EXPECT_EQ(queryOf("/library/streams/20002"), QStringList{"format=xml"});

  media.http().clearRequests();
  // A part key without ids after it names no lyric stream either.
  query.mediaSourceId = "/library/parts/9101/1/file.flac";
  EXPECT_TRUE(run(service->getLyrics(query)).isEmpty());
  EXPECT_TRUE(media.requests().isEmpty());
  // A track without a media source id names no lyric stream: no lyrics, and no request.
  query.mediaSourceId.reset();
  EXPECT_TRUE(run(service->getLyrics(query)).isEmpty());
  EXPECT_TRUE(media.requests().isEmpty());
}

TEST_F(PlexServiceTest, MetadataAgentsAreFetchedOnceTheyArrive) {
  signIn();
  const QString path = "/system/agents/com.plexapp.agents.none/config/8";
  // A failure is not remembered, so the second call asks again. Its answer is kept and serves the
  // third call, which makes two requests for three calls.
  media.answerSequence(path, {FakeAnswer::statusOnly(500), FakeAnswer::xml(plexFixture("agents.xml"))});

  EXPECT_TRUE(outcomeOf(service->getMetadataAgents()).failed());
  const QList<MetadataAgent> agents = run(service->getMetadataAgents());
  EXPECT_EQ(run(service->getMetadataAgents()), agents);

  EXPECT_EQ(agents, (QList<MetadataAgent>{{"com.plexapp.agents.lastfm", "Last.fm"}, {"", "Personal Media"}}));
  const QList<testing::ReceivedRequest> sent = media.requestsTo(path);
  ASSERT_EQ(sent.size(), 2);
  // queryOf leaves out the token, as the next check finds it in the query. This request differs
  // from the library calls, which send it in a header.
  EXPECT_EQ(queryOf(path), QStringList{});
  EXPECT_EQ(sent.last().queryValue("X-Plex-Token"), "account-token");
  EXPECT_FALSE(sent.last().header("X-Plex-Client-Identifier"));
}

TEST_F(PlexServiceTest, MatchesAndApplyingOne) {
  signIn();
  media.answer("/library/metadata/3300/matches", FakeAnswer::xml(plexFixture("matches.xml")));
  // Both statuses mean success in HTTP, but the call reports true for 200 and false for 204.
  media.answerSequence("/library/metadata/3300/match", {FakeAnswer::statusOnly(200), FakeAnswer::statusOnly(204)});

  const QList<MetadataMatch> matches = run(service->getMetadataMatches("com.plexapp.agents.lastfm", "3300"));
  ASSERT_EQ(matches.size(), 2);
  EXPECT_EQ(matches.first().score, 98);
  EXPECT_TRUE(run(service->applyMetadataMatch(matches.first().guid, "3300", matches.first().name)));
  EXPECT_FALSE(run(service->applyMetadataMatch(matches.first().guid, "3300", matches.first().name)));
}

}  // namespace
}  // namespace lirafon
