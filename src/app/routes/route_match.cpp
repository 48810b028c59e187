/*
 * Derives what pages and listeners read from a matched location.
 */
#include "app/routes/route_match.h"

namespace lirafon {
namespace {

std::optional<QString> valueIn(const RouteParameters& parameters, const QString& key) {
  // A key present with an empty value gives an empty text, not none.
  const auto found = parameters.constFind(key);
  return found == parameters.constEnd() ? std::nullopt : std::optional(*found);
}

}  // namespace

RouteParameters RouteMatch::arguments() const {
  RouteParameters merged = pathParameters;
  // Query values overwrite path values of the same key: "/search/a?keyword=b" yields "b" for
  // "keyword".
  merged.insert(queryParameters);
  return merged;
}

RouteSettings RouteMatch::settings() const {
  return {name, location, arguments()};
}

std::optional<QString> RouteMatch::query(const QString& key) const {
  return valueIn(queryParameters, key);
}

std::optional<QString> RouteMatch::pathParameter(const QString& key) const {
  return valueIn(pathParameters, key);
}

}  // namespace lirafon
