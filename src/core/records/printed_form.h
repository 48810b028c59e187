#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/enums.h"

namespace lirafon {

// The value texts of the records' printed form used in log output.
QString printedValue(const QString& value);
QString printedValue(const char* value);
QString printedValue(bool value);
QString printedValue(double value);
QString printedValue(const QDateTime& value);
QString printedValue(const QStringList& value);  // joined by "/"

template <std::integral T>
  requires(!std::same_as<T, bool>)
QString printedValue(T value) {
  return QString::number(value);
}

template <typename E>
  requires std::is_enum_v<E>
QString printedValue(E value) {
  return enumText(value);
}

// Nested records print in their own printed form.
template <typename R>
  requires requires(const R& r) { { r.toString() } -> std::convertible_to<QString>; }
QString printedValue(const R& record) {
  return record.toString();
}

template <typename T>
QString printedValue(const std::optional<T>& value) {
  return value ? printedValue(*value) : QStringLiteral("null");
}

template <typename T>
QString printedElements(const T& list) {
  QStringList parts;
  for (const auto& element : list) parts << printedValue(element);
  return '[' + parts.join(QStringLiteral(", ")) + ']';
}

template <typename T>
  requires(!std::same_as<T, QString>)
QString printedValue(const QList<T>& list) {
  return printedElements(list);
}

template <typename T>
QString printedValue(const std::vector<T>& list) {
  return printedElements(list);
}

// Builds "Name{a: 1, b: x}".
class PrintedForm {
 public:
  explicit PrintedForm(QString name) : text_(std::move(name) + '{') {}

  template <typename T>
  PrintedForm& field(const char* name, const T& value) {
    if (!first_) text_ += QStringLiteral(", ");
    first_ = false;
    text_ += QLatin1String(name) + QStringLiteral(": ") + printedValue(value);
    return *this;
  }

  QString text() const { return text_ + '}'; }

 private:
  QString text_;
  bool first_ = true;
};

}  // namespace lirafon
