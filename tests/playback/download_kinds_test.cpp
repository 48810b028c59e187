#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "download_fixture.h"
#include "support/fake_jellyfin_server.h"
#include "support/fake_navidrome_server.h"

namespace lirafon::testing {
namespace {

// The kinds whose media requests carry the server's credentials as headers, each against its own
// server fake, signed in through the real service the program makes for it.
class DownloadKindsTest : public DownloadTest {
 protected:
  struct Kind {
    const char* name;
    MusicServerType type;
    // The song the fake knows, and the path its stream is asked at.
    QString songId;
    QString streamPath;
    // The headers the stream needs, each with the value the fake expects.
    std::function<QList<std::pair<QString, QString>>()> credentials;
    // Answers the stream with `answer`, behind the fake's checks.
    std::function<void(FakeAnswer)> answerStream;
  };

  void TearDown() override {
    EXPECT_TRUE(navidrome.authProblems().isEmpty()) << navidrome.authProblems().join("\n").toStdString();
    EXPECT_TRUE(jellyfin.authProblems().isEmpty()) << jellyfin.authProblems().join("\n").toStdString();
    EXPECT_TRUE(emby.authProblems().isEmpty()) << emby.authProblems().join("\n").toStdString();
    DownloadTest::TearDown();
  }

  QList<Kind> kinds() {
    return {
        {"Navidrome", MusicServerType::navidrome, "nd-1", "/rest/stream",
         [this] {
           return QList<std::pair<QString, QString>>{{"x-nd-authorization", "Bearer " + navidrome.latestToken()},
                                                     {"x-nd-client-unique-id", "nd-client-7"}};
         },
         [this](FakeAnswer answer) { navidrome.answerSubsonicRaw("stream", std::move(answer)); }},
        {"Jellyfin", MusicServerType::jellyfin, "song-1", "/Audio/song-1/stream",
         [this] { return QList<std::pair<QString, QString>>{{"authorization", mediaBrowserAuth(jellyfin.token())}}; },
         [this](FakeAnswer answer) { jellyfin.answer("GET", "/Audio/song-1/stream", std::move(answer)); }},
        {"Emby", MusicServerType::emby, "song-2", "/Audio/song-2/stream",
         [this] { return QList<std::pair<QString, QString>>{{"authorization", mediaBrowserAuth(emby.token())}}; },
         [this](FakeAnswer answer) {
           emby.answer("HEAD", "/Audio/song-2/stream", answer);
           emby.answer("GET", "/Audio/song-2/stream", std::move(answer));
         }},
    };
  }

  QString hostOf(MusicServerType type) {
    switch (type) {
      case MusicServerType::navidrome:
        return navidrome.baseUrl();
      case MusicServerType::jellyfin:
        return jellyfin.baseUrl();
      default:
        return emby.baseUrl();
    }
  }

  FakeHttpServer& serverHttpOf(MusicServerType type) {
    switch (type) {
      case MusicServerType::navidrome:
        return navidrome.http();
      case MusicServerType::jellyfin:
        return jellyfin.http();
      default:
        return emby.http();
    }
  }

  QList<ReceivedRequest> requestsOf(MusicServerType type, const QString& path) {
    switch (type) {
      case MusicServerType::navidrome:
        return navidrome.requestsTo(path);
      case MusicServerType::jellyfin:
        return jellyfin.requestsTo(path);
      default:
        return emby.requestsTo(path);
    }
  }

  static QString mediaBrowserAuth(const QString& token) {
    return QStringLiteral(R"(MediaBrowser Client="Lirafon", Device="test-host", DeviceId="device-id", )"
                          R"(Version="1.0.0", Token=")") +
           token + u'"';
  }

  // The kind's server is the current one, signed in, and the song is in the library.
  void useKind(const Kind& kind) {
    kindRegistry_ = std::make_unique<ServerRegistry>("device-id", "Lirafon", "1.0.0", "Linux", "test-host");
    ServerProfileInit init;
    ServerCredentials credentials;
    credentials.username = QStringLiteral("alice");
    credentials.password = QStringLiteral("pw");
    init.credentials.push_back(credentials);
    init.hosts = {HostInfo{hostOf(kind.type), true}};
    init.serverType = kind.type;
    init.id = QStringLiteral("profile-%1").arg(kind.name);
    kindRegistry_->addServer(ServerProfile::create(std::move(init)), true);
    ServerManager::instance().setServiceFactory({});
    ServerManager::instance().attachRegistry(*kindRegistry_);
    ASSERT_TRUE(run(ServerManager::instance().currentService()->login())) << kind.name;
    // Only what this download sends is looked at, with the token of this sign-in.
    serverHttpOf(kind.type).clearRequests();
    storeSong(kind.songId, QString::fromLatin1(kind.name));
  }

  // Every request the download sent there, each carrying every credential of the kind.
  void expectCredentials(const Kind& kind, const QList<ReceivedRequest>& requests) {
    ASSERT_FALSE(requests.isEmpty());
    for (const ReceivedRequest& request : requests) {
      for (const auto& [name, value] : kind.credentials()) {
        EXPECT_EQ(request.header(name), value) << request.method.toStdString() << ' ' << name.toStdString();
      }
    }
  }

  QString pathOf(const Kind& kind) const {
    return QDir(downloads()).filePath(QStringLiteral("Artist - %1.mp3").arg(kind.name));
  }
  QByteArray fileOf(const Kind& kind) const {
    QFile file(pathOf(kind));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  FakeNavidromeServer navidrome{QStringLiteral("alice"), QStringLiteral("pw")};
  FakeJellyfinServer jellyfin{QStringLiteral("Jellyfin"), QStringLiteral("alice"), QStringLiteral("pw"),
                              {"Lirafon", "test-host", "device-id", "1.0.0"}};
  FakeJellyfinServer emby{QStringLiteral("Emby"), QStringLiteral("alice"), QStringLiteral("pw"),
                          {"Lirafon", "test-host", "device-id", "1.0.0"}};
  std::unique_ptr<ServerRegistry> kindRegistry_;
};

TEST_F(DownloadKindsTest, EachKindsStreamArrivesWithTheCredentialsItsServerChecks) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    useKind(kind);
    const QByteArray audio = audioOf(kind.songId);
    kind.answerStream(FakeAnswer::bytes(audio));

    enqueue({*run(findSongById(kind.songId))});
    ASSERT_TRUE(waitForStop());

    EXPECT_EQ(fileOf(kind), audio);
    EXPECT_TRUE(rows().isEmpty());
    const QList<ReceivedRequest> streams = requestsOf(kind.type, kind.streamPath);
    expectCredentials(kind, streams);
    // Jellyfin's stream gives no length while it transcodes, so it is not asked first.
    EXPECT_EQ(streams.first().method, kind.type == MusicServerType::jellyfin ? "GET" : "HEAD");
    EXPECT_EQ(streams.last().method, "GET");
  }
}

// A redirect may lead to another origin (a file host, a CDN, another port): the server's
// credentials stay with its own origin there as on every hop the client follows, and go on
// within it.
TEST_F(DownloadKindsTest, ARedirectElsewhereGetsNoneOfTheServersCredentials) {
  FakeHttpServer elsewhere;
  struct Case {
    const char* name;
    bool withinTheServer;
  };
  for (const Kind& kind : kinds()) {
    for (const Case& c : {Case{"elsewhere", false}, Case{"within the server", true}}) {
      SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
      useKind(kind);
      // The song downloaded by the case before is downloaded again.
      QFile::remove(pathOf(kind));
      elsewhere.clearRequests();
      const QByteArray audio = audioOf(kind.songId, 48 * 1024);
      const QString filePath = QStringLiteral("/files/%1.mp3").arg(kind.songId);
      FakeHttpServer& target = c.withinTheServer ? serverHttpOf(kind.type) : elsewhere;
      target.on("*", filePath, FakeAnswer::bytes(audio));
      kind.answerStream(FakeAnswer::redirect(target.baseUrl() + filePath.mid(1) + "?sig=1"));

      enqueue({*run(findSongById(kind.songId))});
      ASSERT_TRUE(waitForStop());

      EXPECT_EQ(fileOf(kind), audio);
      expectCredentials(kind, requestsOf(kind.type, kind.streamPath));
      const QList<ReceivedRequest> fetched = target.requestsTo(filePath);
      ASSERT_FALSE(fetched.isEmpty());
      EXPECT_EQ(fetched.last().method, "GET");
      if (c.withinTheServer) {
        expectCredentials(kind, fetched);
        continue;
      }
      for (const ReceivedRequest& request : fetched) {
        for (const auto& [name, value] : request.headers) {
          EXPECT_FALSE(name.contains("auth", Qt::CaseInsensitive) || name.startsWith("x-nd", Qt::CaseInsensitive) ||
                       name.compare("cookie", Qt::CaseInsensitive) == 0)
              << request.method.toStdString() << ' ' << name.toStdString() << ": " << value.toStdString();
        }
      }
    }
  }
}

}  // namespace
}  // namespace lirafon::testing
