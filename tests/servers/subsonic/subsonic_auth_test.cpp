#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/text_format.h"
#include "servers/http_client.h"
#include "servers/subsonic/subsonic_auth.h"
#include "support/fake_subsonic_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

QStringList namesOf(const QueryItems& query) {
  QStringList names;
  for (const QueryItem& item : query) {
    names.append(item.name);
  }
  return names;
}

TEST(SubsonicAuth, TokenFormWithAFreshSaltEachTime) {
  const QueryItems first = subsonicAuthQuery("alice", "sesame", "Lirafon", false);
  const QueryItems second = subsonicAuthQuery("alice", "sesame", "Lirafon", false);
  EXPECT_EQ(namesOf(first), (QStringList{"u", "v", "c", "s", "t"}));
  EXPECT_EQ(first.at(0).value, "alice");
  EXPECT_EQ(first.at(1).value, "1.15.0");
  EXPECT_EQ(first.at(2).value, "Lirafon");
  const QString salt = *first.at(3).value;
  EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{6}$").match(salt).hasMatch()) << salt.toStdString();
  EXPECT_EQ(first.at(4).value, md5Hex("sesame" + salt));
  EXPECT_EQ(first.at(4).value->size(), 32);
  EXPECT_NE(first.at(3).value, second.at(3).value);
  EXPECT_NE(first.at(4).value, second.at(4).value);
}

TEST(SubsonicAuth, LegacyFormSendsTheUtf8BytesOfThePasswordInHex) {
  for (const testing::LegacyPasswordVector& vector : testing::legacyPasswordVectors()) {
    const QueryItems query = subsonicAuthQuery("bob", vector.password, "Lirafon", true);
    EXPECT_EQ(namesOf(query), (QStringList{"u", "v", "c", "p"}));
    EXPECT_EQ(query.at(3).value, vector.encoded) << vector.password.toStdString();
  }
}

// The fake server accepts the legacy form only with the hand-checked value, so a client that
// encodes wrongly is caught by every test that signs in with it.
TEST(SubsonicAuth, TheFakeServerChecksTheLegacyFormAgainstTheKnownValues) {
  HttpClient client;
  const auto ping = [&client](const testing::FakeSubsonicServer& server, QueryItems query) {
    HttpRequest request;
    request.url = QUrl(server.baseUrl() + QStringLiteral("rest/ping"));
    request.query = std::move(query);
    request.responseType = ResponseType::plain;
    return testing::outcomeOf(client.send(std::move(request)));
  };
  for (const testing::LegacyPasswordVector& vector : testing::legacyPasswordVectors()) {
    testing::FakeSubsonicServer server("bob", vector.password);
    EXPECT_FALSE(ping(server, subsonicAuthQuery("bob", vector.password, "Lirafon", true)).failed());
    EXPECT_TRUE(server.authProblems().isEmpty()) << server.authProblems().join('\n').toStdString();
    EXPECT_EQ(server.countOf("ping"), 1);
  }
  // "é" as its UTF-16 code unit instead of its UTF-8 bytes.
  testing::FakeSubsonicServer server("bob", QStringLiteral("s3cret&=é"));
  QueryItems wrong = subsonicAuthQuery("bob", "s3cret&=é", "Lirafon", true);
  wrong[3].value = QStringLiteral("enc:733363726574263d00e9");
  ping(server, wrong);
  EXPECT_EQ(server.authProblems(), QStringList{"/rest/ping: wrong p"});
}

}  // namespace
}  // namespace lirafon
