#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/text_format.h"
#include "servers/subsonic/subsonic_auth.h"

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

TEST(SubsonicAuth, LegacyFormSendsTheHexPassword) {
  const QueryItems query = subsonicAuthQuery("bob", "abc", "Lirafon", true);
  EXPECT_EQ(namesOf(query), (QStringList{"u", "v", "c", "p"}));
  EXPECT_EQ(query.at(3).value, "enc:616263");
  // Beyond ASCII the password goes out as its UTF-8 bytes, which the server can decode.
  EXPECT_EQ(subsonicAuthQuery("bob", QStringLiteral("é密"), "Lirafon", true).at(3).value, "enc:c3a9e5af86");
}

}  // namespace
}  // namespace lirafon
