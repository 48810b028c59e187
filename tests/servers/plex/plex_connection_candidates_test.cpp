#include <gtest/gtest.h>

#include "servers/plex/plex_connection_candidates.h"
#include "servers/plex/plex_token_policy.h"

namespace lirafon {
namespace {

PlexConnection connection(QString address, QString uri, bool local, bool relay = false) {
  return PlexConnection{"https", std::move(address), 32400, std::move(uri), local, relay, false};
}

PlexResource resource(bool owned, QList<PlexConnection> connections) {
  PlexResource server;
  server.name = "Attic";
  server.owned = owned;
  server.connections = std::move(connections);
  return server;
}

TEST(PlexConnectionCandidatesTest, LocalBeforeRemoteBeforeRelayHttpsFirst) {
  struct Case {
    const char* name;
    PlexResource resource;
    QStringList candidates;
  };
  const Case cases[] = {
      {"owned: local, then remote",
       resource(true, {connection("192.168.1.5", "https://a.plex.direct:32400", true),
                       connection("10.8.0.3", "https://b.plex.direct:32400", false)}),
       {"https://a.plex.direct:32400/", "http://192.168.1.5:32400/", "https://b.plex.direct:32400/",
        "http://10.8.0.3:32400/"}},
      {"shared: the owner's local network is not the user's",
       resource(false, {connection("192.168.1.5", "https://a.plex.direct:32400", true),
                        connection("10.8.0.3", "https://b.plex.direct:32400", false),
                        connection("10.9.0.4", "https://c.plex.direct:8443", false, true)}),
       {"https://b.plex.direct:32400/", "http://10.8.0.3:32400/", "https://c.plex.direct:8443/",
        "http://10.9.0.4:32400/"}},
      {"local and relay is a relay",
       resource(true, {connection("10.9.0.4", "https://c.plex.direct:8443", true, true),
                       connection("192.168.1.5", "https://a.plex.direct:32400", true)}),
       {"https://a.plex.direct:32400/", "http://192.168.1.5:32400/", "https://c.plex.direct:8443/",
        "http://10.9.0.4:32400/"}},
      {"IPv6 in brackets",
       resource(true, {connection("fd00::5", "https://d.plex.direct:32400", true)}),
       {"https://d.plex.direct:32400/", "http://[fd00::5]:32400/"}},
      // The token goes over plain http only inside the local network.
      {"public plain-http addresses left out",
       resource(true, {connection("203.0.113.9", "https://e.plex.direct:32400", false),
                       connection("198.51.100.7", "https://f.plex.direct:8443", false, true),
                       connection("2001:db8::9", "https://g.plex.direct:32400", false)}),
       {"https://e.plex.direct:32400/", "https://g.plex.direct:32400/", "https://f.plex.direct:8443/"}},
      {"duplicates stay",
       resource(true, {connection("127.0.0.1", "http://127.0.0.1:32400", true)}),
       {"http://127.0.0.1:32400/", "http://127.0.0.1:32400/"}},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(plexConnectionCandidates(each.resource), each.candidates) << each.name;
  }
}

TEST(PlexConnectionCandidatesTest, TokenStaysOffPlainHttpOutsideTheLocalNetwork) {
  const std::pair<const char*, bool> cases[] = {
      {"https://203.0.113.9:32400/", false}, {"http://203.0.113.9:32400/", true},
      {"http://plex.example.org/", true},    {"http://127.0.0.1:32400/", false},
      {"http://localhost:32400/", false},    {"http://10.1.2.3/", false},
      {"http://172.20.0.1/", false},         {"http://172.32.0.1/", true},
      {"http://192.168.0.9/", false},        {"http://169.254.10.10/", false},
      {"http://[::1]:32400/", false},        {"http://[fe80::1]/", false},
      {"http://[fd12::1]/", false},          {"http://[2001:db8::1]/", true},
      {"http://[::ffff:192.168.1.5]/", false}, {"HTTP://203.0.113.9/", true},
  };
  for (const auto& [url, exposes] : cases) {
    EXPECT_EQ(exposesPlexToken(QUrl(url)), exposes) << url;
  }
}

}  // namespace
}  // namespace lirafon
