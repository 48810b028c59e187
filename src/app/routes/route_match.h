#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace lirafon {

using RouteParameters = QMap<QString, QString>;

// What a navigation step tells its listeners about one page: its route name (none for the
// unnamed routes), the location it was opened with, and its parameters.
struct RouteSettings {
  std::optional<QString> name;
  QString location;
  // The path parameters with the query parameters added: one map carries both kinds.
  RouteParameters arguments;

  bool operator==(const RouteSettings&) const = default;
};

// A location matched against the route table.
struct RouteMatch {
  // The route's path in the table, for example "/search/:keyword".
  QString pattern;
  std::optional<QString> name;
  // As it was opened, query included.
  QString location;
  RouteParameters pathParameters;
  RouteParameters queryParameters;
  // The page's identity: the full location for "/songs", so that two song lists that differ
  // only in their query are two pages; the route's path for every other page.
  QString pageKey;

  RouteParameters arguments() const;
  RouteSettings settings() const;
  // A query parameter, or none when the location has no such member.
  std::optional<QString> query(const QString& key) const;
  std::optional<QString> pathParameter(const QString& key) const;
};

}  // namespace lirafon
