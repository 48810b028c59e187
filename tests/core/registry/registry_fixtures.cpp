/*
 * Builds the server data that registry tests start from. Two helpers fill a set of credentials and
 * a Plex resource, working a tag into the token texts so that a value can be traced to its owner.
 * fullRegistry uses them for a registry with two profiles, one richly filled and one nearly bare.
 * The dates are fixed instants, so they are the same in each run.
 */
#include "registry_fixtures.h"

namespace lirafon::testing {

ServerCredentials fullCredentials(const QString& username, const QString& tag) {
  ServerCredentials credentials;
  credentials.username = username;
  credentials.password = "password-" + tag;
  credentials.qcId = "qc-" + tag;
  credentials.userId = "user-" + tag;
  credentials.otpCode = "otp-" + tag;
  credentials.token = "token-" + tag;
  credentials.cookies = "cookies-" + tag;
  credentials.navidromeToken = NavidromeToken{
      "nd-id", true, "Nd Name", "salt-" + tag, "subsonic-" + tag, "bearer-" + tag, username};
  credentials.audioStationToken = AudioStationToken{"sid-" + tag, "did-" + tag};
  return credentials;
}

// Only the access token depends on the tag; the name is the same for each resource.
PlexResource plexResource(const QString& clientIdentifier, const QString& tag) {
  PlexResource resource;
  resource.accessToken = "access-" + tag;
  resource.owned = true;
  resource.clientIdentifier = clientIdentifier;
  resource.name = "Living Room";
  resource.provides = "server";
  resource.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000123);
  resource.lastSeenAt = QDateTime::fromMSecsSinceEpoch(1700000999000);
  resource.connections.append(PlexConnection{
      "http", "192.168.1.5", 32400, "https://192-168-1-5.plex.direct:32400", true, false, false});
  return resource;
}

// The caller owns the registry. The richly filled profile is added first, the bare one second.
std::unique_ptr<ServerRegistry> fullRegistry() {
  auto registry = std::make_unique<ServerRegistry>("device-id", "Lirafon", "1.2.3", "MacBookPro",
                                                   "my-mac", "18,3");
  ServerProfileInit init;
  init.credentials.push_back(fullCredentials("alice", "s1"));
  init.hosts = {HostInfo{"http://main/", true}, HostInfo{"http://backup/", false}};
  init.serverType = MusicServerType::plex;
  init.id = "profile-1";
  init.directMode = true;
  // Must equal the name that plexResource sets, just as the section key below must equal the key
  // of the one section listed, or the selection would name nothing.
  init.selectedPlexResourceName = "Living Room";
  init.plexResources = QList<PlexResource>{plexResource("client-1", "s1")};
  init.plexSections = QList<PlexSection>{
      PlexSection{"7", "artist", "Music", false, QDateTime::fromMSecsSinceEpoch(1700000000000)}};
  init.selectedPlexSectionKey = "7";
  MusicServerInfo info;
  info.status = "ok";
  info.type = "Plex Media Server";
  info.scanStatus = ScanStatus{false, 120, 4, QDateTime::fromMSecsSinceEpoch(1700000000000)};
  init.info = info;
  registry->addServer(ServerProfile::create(std::move(init)));

  // A second, fresh init, since the first was moved from. Server type, Plex data and server info
  // keep their defaults here.
  ServerProfileInit plain;
  ServerCredentials bob;
  bob.username = "bob";
  bob.password = "password-s2";
  plain.credentials.push_back(bob);
  plain.hosts = {HostInfo{"http://sub/", true}};
  plain.id = "profile-2";
  registry->addServer(ServerProfile::create(std::move(plain)));
  return registry;
}

OrderedJson parsed(const char* text) { return OrderedJson::parse(text); }

}  // namespace lirafon::testing
