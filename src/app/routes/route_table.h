#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "app/routes/route_match.h"

namespace lirafon {

// One page of the main window: its lower-case path ("/" + the child path; ":name" marks a path
// parameter) and its route name, when it has one.
struct RouteSpec {
  QString path;
  std::optional<QString> name;
};

// Every page of the main window. The home page is "/"; every other page is a child of it.
const QList<RouteSpec>& appRoutes();

// The route of a location (a path with an optional query), with its parameters; none when no
// route matches. A trailing "/" is dropped ("/search/" is "/search"); path parameters and
// query values are percent-decoded, a "/" written as %2F stays inside its parameter.
std::optional<RouteMatch> matchRoute(const QString& location);

// The location of a named route with the query: none when no route has that name or the named
// route has path parameters.
std::optional<QString> locationOfNamedRoute(const QString& name, const RouteParameters& query = {});

// The path with the parameters as its query, each key and value percent-encoded so that
// "&", "=", "#", "+" and "%" inside them survive the trip; no query when there are none.
QString locationWithQuery(const QString& path, const RouteParameters& query);

}  // namespace lirafon
