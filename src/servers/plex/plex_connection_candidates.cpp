/*
 * Sorts a resource's connections into three classes, each with an https and an http list, then
 * joins the lists into one fail-over order. Within a list the connections keep the order of the
 * resource.
 */
#include "servers/plex/plex_connection_candidates.h"

#include <array>

#include "servers/plex/plex_token_policy.h"

namespace lirafon {

namespace {

// The values index the array of lists in plexConnectionCandidates, so their order here is the
// order in which the classes are tried.
enum class ConnectionClass { local, remote, relay };

ConnectionClass classOf(const PlexConnection& connection) {
  if (connection.relay) {
    return ConnectionClass::relay;
  }
  return connection.local ? ConnectionClass::local : ConnectionClass::remote;
}

struct ClassLists {
  QStringList https;
  QStringList http;
};

}  // namespace

QStringList plexConnectionCandidates(const PlexResource& resource) {
  std::array<ClassLists, 3> lists;
  for (const PlexConnection& connection : resource.connections) {
    if (!resource.owned && connection.local) {
      continue;
    }
    ClassLists& own = lists[static_cast<size_t>(classOf(connection))];
    own.https.append(connection.uri + QLatin1Char('/'));
    const QString http = connection.httpUrl() + QLatin1Char('/');
    if (!exposesPlexToken(QUrl(http))) {
      own.http.append(http);
    }
  }
  QStringList candidates;
  for (const ClassLists& each : lists) {
    candidates.append(each.https);
    candidates.append(each.http);
  }
  return candidates;
}

}  // namespace lirafon
