/*
 * Builds the device description from two texts, the machine's model and its host name. The reading
 * functions fetch them from the system, and clientDeviceInfoOf derives the three fields from its
 * arguments alone. The pinyin converter is created on first need and then kept.
 */
#include "core/registry/client_device_info.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <memory>

namespace lirafon {

namespace {

bool isChinese(QChar c) {
  return (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5) || c.unicode() == 0x3007;
}

// Toneless pinyin of one Chinese character; the character itself when ICU cannot convert it.
QString pinyinOf(QChar c) {
  // When creation fails, the null result is kept too, and each later character comes back
  // unchanged.
  static const std::unique_ptr<icu::Transliterator> transliterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> created(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(created) : nullptr;
  }();
  if (!transliterator) {
    return QString(c);
  }
  icu::UnicodeString text(static_cast<UChar>(c.unicode()));
  transliterator->transliterate(text);
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length()).trimmed();
}

// Characters are converted one at a time, so neighbours do not affect a reading and no blanks
// separate syllables: "重庆" gives "zhongqing".
QString withPinyin(const QString& name) {
  QString converted;
  for (const QChar c : name) converted += isChinese(c) ? pinyinOf(c) : QString(c);
  return converted;
}

QString modelIdentifier() {
  // The DMI product name is what Linux knows of the machine model; containers and some boards
  // leave it out or unreadable.
  QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
  if (file.open(QIODevice::ReadOnly)) {
    const QString model = QString::fromUtf8(file.readAll()).trimmed();
    // A file holding only whitespace counts as missing.
    if (!model.isEmpty()) return model;
  }
  return QSysInfo::productType();
}

}  // namespace

ClientDeviceInfo clientDeviceInfoOf(const QString& modelIdentifier, const QString& computerName) {
  static const QRegularExpression digitsAndCommas(QStringLiteral("[0-9,]"));
  static const QRegularExpression latinLetters(QStringLiteral("[A-Za-z]"));
  // Other characters stay in both texts, untrimmed: "AB-12,3" gives the name "AB-" and the number
  // "-12,3".
  return ClientDeviceInfo{QString(modelIdentifier).remove(digitsAndCommas),
                          QString(modelIdentifier).remove(latinLetters), withPinyin(computerName)};
}

QCoro::Task<ClientDeviceInfo> readClientDeviceInfo() {
  co_return clientDeviceInfoOf(modelIdentifier(), QSysInfo::machineHostName());
}

}  // namespace lirafon
