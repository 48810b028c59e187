/*
 * Turns server text into file names in two ways. One is lossy: it replaces forbidden characters
 * and cuts the stem to the byte limit. The other encodes an id so that it can be read back, with a
 * digest in place of an encoding that is too long. Sizes are UTF-8 bytes, not QChars, and the
 * extension is fitted first so that the stem or id gets the rest.
 */
#include "core/safe_file_name.h"

#include <QByteArray>

#include "core/text_format.h"

namespace lirafon {

namespace {

// Real suffixes are a few letters; a longer one from a server would only crowd out the id.
constexpr qsizetype kMaxExtensionBytes = 16;

bool isForbidden(QChar c) {
  return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
}

QString withoutForbidden(const QString& text) {
  QString cleaned;
  cleaned.reserve(text.size());
  for (const QChar c : text) {
    cleaned += isForbidden(c) ? QLatin1Char('_') : c;
  }
  return cleaned;
}

qsizetype utf8Size(const QString& text) {
  return text.toUtf8().size();
}

// The longest start of `text` whose UTF-8 form fits in `maxBytes`, never cutting a surrogate pair.
QString fittingStart(const QString& text, qsizetype maxBytes) {
  qsizetype bytes = 0;
  qsizetype end = 0;
  while (end < text.size()) {
    // A pair is measured as one unit: an emoji of 2 QChars takes 4 bytes, so with 3 bytes left the
    // loop ends before it.
    const qsizetype length = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    const qsizetype charBytes = utf8Size(text.mid(end, length));
    if (bytes + charBytes > maxBytes) {
      break;
    }
    bytes += charBytes;
    end += length;
  }
  return text.left(end);
}

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

QString cleanExtension(const QString& extension) {
  return fittingStart(withoutForbidden(extension), kMaxExtensionBytes);
}

}  // namespace

QString safeFileName(const QString& stem, const QString& extension) {
  QString cleanStem = withoutForbidden(stem);
  while (cleanStem.startsWith(QLatin1Char('.'))) {
    cleanStem.remove(0, 1);
  }
  if (cleanStem.isEmpty()) {
    cleanStem = QStringLiteral("_");
  }
  // The two bytes held back are for the dot and a one-byte stem: an extension of 253 bytes makes a
  // tail of 254 and leaves 1.
  const QString cleanExt = fittingStart(withoutForbidden(extension), kMaxFileNameBytes - 2);
  const QString tail = cleanExt.isEmpty() ? QString() : QLatin1Char('.') + cleanExt;
  const QString fitted = fittingStart(cleanStem, kMaxFileNameBytes - utf8Size(tail));
  // When one byte is left and the stem starts with "é", nothing fits and "_" takes that byte.
  return (fitted.isEmpty() ? QStringLiteral("_") : fitted) + tail;
}

QString fileIdOf(const QString& id, qsizetype maxBytes) {
  if (id.isEmpty()) {
    return QStringLiteral("%");
  }
  QByteArray encoded;
  for (const char byte : id.toUtf8()) {
    if (isUnreserved(byte)) {
      encoded += byte;
    } else {
      encoded += '%';
      // The cast keeps bytes from 0x80 up from turning negative. A newline gives "a", which is
      // padded and raised to "0A".
      encoded += QByteArray::number(static_cast<unsigned char>(byte), 16).rightJustified(2, '0').toUpper();
    }
  }
  // "~" in an id is itself encoded as "%7E", so a digest name never equals an encoded one.
  if (encoded.size() > maxBytes) {
    return QLatin1Char('~') + md5Hex(id);
  }
  return QString::fromLatin1(encoded);
}

std::optional<QString> idFromFileId(const QString& fileId) {
  const QByteArray latin = fileId.toLatin1();
  QByteArray bytes;
  for (qsizetype i = 0; i < latin.size(); ++i) {
    if (isUnreserved(latin[i])) {
      bytes += latin[i];
      continue;
    }
    // Stopping here accepts nothing yet: the comparison below passes a lone "%" as the empty id
    // and turns down other leftovers.
    if (latin[i] != '%' || i + 2 >= latin.size()) {
      break;
    }
    bool ok = false;
    bytes += static_cast<char>(latin.mid(i + 1, 2).toInt(&ok, 16));
    if (!ok) {
      return std::nullopt;
    }
    i += 2;
  }
  // Only what fileIdOf writes reads back: one name per id, and no stray escapes or bytes.
  const QString id = QString::fromUtf8(bytes);
  // "%2f" decodes to "/", which encodes as "%2F", so the lower-case form is refused.
  if (fileId.isEmpty() || fileIdOf(id) != fileId) {
    return std::nullopt;
  }
  return id;
}

QString cacheFileName(const QString& id, const QString& extension) {
  const QString ext = cleanExtension(extension);
  const QString tail = ext.isEmpty() ? QString() : QLatin1Char('.') + ext;
  // A tail has at most 17 bytes, so at least 238 remain, enough for the 33 of a digest name.
  return fileIdOf(id, kMaxFileNameBytes - utf8Size(tail)) + tail;
}

std::optional<QString> songIdOfCacheFile(const QString& fileName) {
  return idFromFileId(cacheFileKey(fileName));
}

QString cacheFileKey(const QString& fileName) {
  return fileName.section(QLatin1Char('.'), 0, 0);
}

}  // namespace lirafon
