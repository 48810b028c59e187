#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace lirafon {

// An ordered map of texts, each possibly null: records handed to a page route as its query.
using TextMap = QList<QPair<QString, std::optional<QString>>>;

// The value under `key`, or none when the key is absent or its value is null.
std::optional<QString> textMapValue(const TextMap& map, const QString& key);

}  // namespace lirafon
