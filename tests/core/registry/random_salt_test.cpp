/*
 * Checks the length of random salts and the characters they draw from.
 */
#include "core/registry/random_salt.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace lirafon {
namespace {

TEST(RandomSalt, HasTheAskedLengthOfLettersAndDigits) {
  const QRegularExpression lettersAndDigits(QStringLiteral("^[A-Za-z0-9]*$"));
  for (int length : {0, 1, 6, 12, 16, 24}) {
    const QString salt = randomSalt(length);
    EXPECT_EQ(salt.size(), length);
    EXPECT_TRUE(lettersAndDigits.match(salt).hasMatch()) << salt.toStdString();
  }
}

TEST(RandomSalt, DrawsFromAllSixtyTwoCharacters) {
  QSet<QChar> seen;
  // With 20000 draws each character is expected about 320 times, so one missing by chance is
  // practically ruled out.
  for (const QChar c : randomSalt(20000)) seen.insert(c);
  EXPECT_EQ(seen.size(), 62);
  EXPECT_NE(randomSalt(24), randomSalt(24));
}

}  // namespace
}  // namespace lirafon
