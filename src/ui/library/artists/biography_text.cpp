#include "ui/library/artists/biography_text.h"

#include <QRegularExpression>

namespace lirafon {

namespace {

QString decodedReferences(const QString& text) {
  static const QRegularExpression reference(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]+);"));
  static const QHash<QString, QString> named = {
      {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
      {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
      {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QStringLiteral(" ")},
  };
  QString decoded;
  qsizetype last = 0;
  QRegularExpressionMatchIterator matches = reference.globalMatch(text);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    const QString name = match.captured(1);
    QString replacement = match.captured(0);
    if (name.startsWith(QLatin1Char('#'))) {
      bool ok = false;
      const bool hex = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
      const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
      if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
        const char32_t character = code;
        replacement = QString::fromUcs4(&character, 1);
      }
    } else if (named.contains(name)) {
      replacement = named.value(name);
    }
    decoded += QStringView(text).mid(last, match.capturedStart() - last);
    decoded += replacement;
    last = match.capturedEnd();
  }
  decoded += QStringView(text).mid(last);
  return decoded;
}

}  // namespace

QString stripBiographyTags(const QString& text) {
  static const QRegularExpression element(QStringLiteral("<\\b[^>]*>.*?</\\b[^>]>"));
  QString stripped = text;
  return stripped.remove(element);
}

QString biographyPlainText(const QString& text) {
  static const QRegularExpression lineBreak(QStringLiteral("<\\s*br\\s*/?\\s*>|</\\s*p\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  QString plain = stripBiographyTags(text);
  plain.replace(lineBreak, QStringLiteral("\n"));
  plain.remove(tag);
  return decodedReferences(plain).trimmed();
}

QString biographyLinkMarkup(const QString& plainText) {
  static const QRegularExpression address(QStringLiteral("https?://[^\\s<>\"]+"), QRegularExpression::CaseInsensitiveOption);
  QString markup;
  qsizetype last = 0;
  QRegularExpressionMatchIterator matches = address.globalMatch(plainText);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    markup += plainText.mid(last, match.capturedStart() - last).toHtmlEscaped();
    const QString link = match.captured(0).toHtmlEscaped();
    markup += QStringLiteral("<a href=\"%1\">%1</a>").arg(link);
    last = match.capturedEnd();
  }
  markup += plainText.mid(last).toHtmlEscaped();
  markup.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return markup;
}

}  // namespace lirafon
