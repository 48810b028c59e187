#include "servers/list_items.h"

#include "core/logger.h"

namespace lirafon {

namespace {

// Server text in the warning is cut short and kept on its line: an id or a value may be anything.
constexpr qsizetype kLoggedIdLength = 100;

QString onOneLine(QString text) {
  for (QChar& character : text) {
    if (character.category() == QChar::Other_Control || character == QChar::LineSeparator ||
        character == QChar::ParagraphSeparator) {
      character = QLatin1Char(' ');
    }
  }
  return text;
}

}  // namespace

QString requiredItemId(const std::optional<QString>& id, const char* record) {
  if (!id || id->isEmpty()) {
    throw RecordReadError(std::string(record) + " without an id");
  }
  return *id;
}

std::optional<QString> itemIdOf(const OrderedJson& item, const char* member) {
  if (!item.is_object()) {
    return std::nullopt;
  }
  const auto found = item.find(member);
  if (found == item.end()) {
    return std::nullopt;
  }
  if (found->is_string()) {
    return qStringOf(*found);
  }
  if (found->is_number()) {
    return QString::fromStdString(found->dump());
  }
  return std::nullopt;
}

std::optional<QString> itemIdOf(const XmlElement& item, QStringView attribute) {
  return item.attribute(attribute);
}

void logSkippedItem(const std::optional<QString>& id, const std::exception& error) {
  const QString named = id ? QStringLiteral("（id: ") + id->left(kLoggedIdLength) + QStringLiteral("）") : QString();
  logWarning(onOneLine(QStringLiteral("跳过无法读取的条目") + named + QStringLiteral("：") +
                       QString::fromUtf8(error.what())));
}

}  // namespace lirafon
