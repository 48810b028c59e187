#pragma once

#include <gtest/gtest.h>

#include <QFile>

#include <qcoro/qcorotask.h>

#include <memory>
#include <ostream>
#include <stdexcept>

#include "core/registry/server_registry.h"
#include "servers/http_client.h"
#include "servers/plex/plex_interceptor.h"
#include "servers/plex/plex_service.h"
#include "support/fake_plex_account_server.h"
#include "support/fake_plex_media_server.h"
#include "support/task_outcome.h"

// Readable gtest output for Qt texts (found by argument-dependent lookup in the global namespace).
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '[';
  for (const QString& text : texts) {
    PrintTo(text, out);
    *out << ", ";
  }
  *out << ']';
}

namespace lirafon {

using testing::run;

// A recorded-shape answer of tests/fixtures/plex.
inline QByteArray plexFixture(const QString& name) {
  QFile file(QStringLiteral(LIRAFON_FIXTURES_DIR "/plex/") + name);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("missing fixture " + name.toStdString());
  }
  return file.readAll();
}

inline const testing::PlexClientIdentity& plexTestIdentity() {
  static const testing::PlexClientIdentity identity{"device-id", "Lirafon", "1.0.0", "PC", "test-host"};
  return identity;
}

// A PlexService for alice, whose account lists one server, on a client that runs the Plex
// interceptor. The profile starts as the sign-in screen makes it: credentials only. `signIn`
// makes it as a finished server choice leaves it: the token stored, the server's address as
// its host and section 4 selected.
class PlexServiceTest : public ::testing::Test {
 public:
  PlexServiceTest()
      : registry("device-id", "Lirafon", "1.0.0", "PC", "test-host"),
        account("alice", "s3cret", plexTestIdentity()),
        media("account-token", plexTestIdentity()) {
    client.addInterceptor(std::make_shared<PlexInterceptor>());
    ServerProfileInit init;
    ServerCredentials credentials;
    credentials.username = "alice";
    credentials.password = "s3cret";
    init.credentials.push_back(credentials);
    init.serverType = MusicServerType::plex;
    profile = ServerProfile::create(std::move(init));
    registry.addServer(profile, true);
    registry.onChanged = [this] { ++registryChanges; };
    registryChanges = 0;
    service = std::make_shared<PlexService>(profile, client, QUrl(account.baseUrl()));
  }

  void TearDown() override {
    EXPECT_TRUE(account.problems().isEmpty()) << account.problems().join("\n").toStdString();
    EXPECT_TRUE(media.problems().isEmpty()) << media.problems().join("\n").toStdString();
  }

  void signIn() {
    profile->currentCredentials()->token = "account-token";
    profile->hosts() = {HostInfo{media.baseUrl(), false}};
    profile->plexSections = QList<PlexSection>{PlexSection{"4", "artist", "Music", false, QDateTime()}};
    profile->selectedPlexSectionKey = "4";
  }

  // The account lists the media server with one local connection.
  void listMediaServer() {
    using Account = testing::FakePlexAccountServer;
    account.setResources(Account::resource(
        "Attic", "server", true,
        Account::connection("127.0.0.1", media.http().port(), media.baseUrl().chopped(1), true)));
  }

  // The query of the last request to `path` as "name=value" texts, in order, the token left out.
  QStringList queryOf(const QString& path) const {
    const QList<testing::ReceivedRequest> requests = media.requestsTo(path);
    if (requests.isEmpty()) {
      return {"no request"};
    }
    QStringList query;
    for (const auto& [name, value] : requests.last().query) {
      if (name != "X-Plex-Token") {
        query.append(name + "=" + value);
      }
    }
    return query;
  }

  ServerRegistry registry;
  testing::FakePlexAccountServer account;
  testing::FakePlexMediaServer media;
  HttpClient client;
  std::shared_ptr<ServerProfile> profile;
  std::shared_ptr<PlexService> service;
  int registryChanges = 0;
};

}  // namespace lirafon
