#include "core/registry/random_salt.h"

#include <QRandomGenerator>

namespace lirafon {

namespace {

constexpr char kAlphabet[] = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890";
constexpr quint32 kAlphabetSize = sizeof(kAlphabet) - 1;

}  // namespace

QString randomSalt(int length) {
  QString salt;
  salt.reserve(length);
  QRandomGenerator* source = QRandomGenerator::system();
  for (int i = 0; i < length; ++i) {
    salt += QLatin1Char(kAlphabet[source->bounded(kAlphabetSize)]);
  }
  return salt;
}

}  // namespace lirafon
