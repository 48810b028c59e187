#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <ostream>

// Readable gtest output for Qt values (found by argument-dependent lookup in the global namespace).
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* out) {
  if (!value.isValid() || value.isNull()) {
    *out << "null";
  } else {
    *out << value.typeName() << '(' << value.toString().toStdString() << ')';
  }
}

inline void PrintTo(const QVariantMap& row, std::ostream* out) {
  *out << '{';
  for (auto it = row.begin(); it != row.end(); ++it) {
    *out << it.key().toStdString() << ": ";
    PrintTo(it.value(), out);
    *out << "; ";
  }
  *out << '}';
}
