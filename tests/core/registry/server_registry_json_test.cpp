#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/records/record_read_error.h"
#include "core/registry/server_registry.h"
#include "registry_fixtures.h"

namespace lirafon {
namespace {

using testing::fullRegistry;
using testing::parsed;

std::vector<std::string> keysOf(const OrderedJson& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

using Keys = std::vector<std::string>;

TEST(ServerRegistryJson, WritesMembersInStoredOrderWithSecretsAsNull) {
  const OrderedJson json = fullRegistry()->toJson();

  EXPECT_EQ(keysOf(json), (Keys{"deviceId", "clientName", "clientVersion", "device", "deviceName",
                                "osVersion", "currentServerId", "servers"}));
  const OrderedJson& profile = json["servers"][0];
  EXPECT_EQ(keysOf(profile), (Keys{"id", "directMode", "serverType", "hosts", "credentials",
                                   "selectedPlexResourceName", "plexResources", "plexSections",
                                   "selectedPlexSectionKey", "username", "info"}));
  const OrderedJson& credentials = profile["credentials"][0];
  EXPECT_EQ(keysOf(credentials), (Keys{"username", "password", "qcId", "userId", "otpCode", "token",
                                       "cookies", "navidromeToken", "audioStationToken"}));
  EXPECT_EQ(keysOf(credentials["navidromeToken"]),
            (Keys{"id", "isAdmin", "name", "subsonicSalt", "subsonicToken", "token", "username"}));
  EXPECT_EQ(keysOf(profile["hosts"][0]), (Keys{"url", "canModify"}));
  EXPECT_EQ(keysOf(profile["plexResources"][0]), (Keys{"accessToken",
                                                       "relay",
                                                       "owned",
                                                       "clientIdentifier",
                                                       "name",
                                                       "sourceTitle",
                                                       "provides",
                                                       "createdAt",
                                                       "device",
                                                       "product",
                                                       "productVersion",
                                                       "platform",
                                                       "platformVersion",
                                                       "httpsRequired",
                                                       "lastSeenAt",
                                                       "ownerId",
                                                       "home",
                                                       "presence",
                                                       "dnsRebindingProtection",
                                                       "natLoopbackSupported",
                                                       "publicAddressMatches",
                                                       "connections"}));
  EXPECT_EQ(keysOf(profile["plexResources"][0]["connections"][0]),
            (Keys{"protocol", "address", "port", "uri", "local", "relay", "ipv6"}));

  for (const char* secret : {"password", "otpCode", "token", "cookies"}) {
    EXPECT_TRUE(credentials[secret].is_null()) << secret;
  }
  EXPECT_TRUE(credentials["navidromeToken"]["token"].is_null());
  EXPECT_TRUE(credentials["navidromeToken"]["subsonicToken"].is_null());
  EXPECT_EQ(credentials["audioStationToken"], parsed(R"({"sid": null, "did": null})"));
  EXPECT_TRUE(profile["plexResources"][0]["accessToken"].is_null());
  EXPECT_EQ(credentials["qcId"], "qc-s1");
  EXPECT_EQ(credentials["userId"], "user-s1");
  EXPECT_EQ(profile["serverType"], 5);
  EXPECT_EQ(profile["plexResources"][0]["createdAt"], 1700000000123);
}

TEST(ServerRegistryJson, WritesAPlainProfileExactly) {
  ServerRegistry registry("dev", "Lirafon", "1.0", "Mac", "mac", "");
  ServerCredentials credentials;
  credentials.username = "u";
  credentials.password = "secret";
  ServerProfileInit init;
  init.credentials.push_back(credentials);
  init.hosts = {HostInfo{"http://h/", false}};
  init.serverType = MusicServerType::navidrome;
  init.id = "p";
  registry.addServer(ServerProfile::create(std::move(init)));

  EXPECT_EQ(registry.toJson().dump(),
            R"({"deviceId":"dev","clientName":"Lirafon","clientVersion":"1.0","device":"Mac",)"
            R"("deviceName":"mac","osVersion":"","currentServerId":"p","servers":[{"id":"p",)"
            R"("directMode":false,"serverType":1,"hosts":[{"url":"http://h/","canModify":false}],)"
            R"("credentials":[{"username":"u","password":null,"qcId":null,"userId":null,)"
            R"("otpCode":null,"token":null,"cookies":null,"navidromeToken":null,)"
            R"("audioStationToken":null}],"selectedPlexResourceName":null,"plexResources":null,)"
            R"("plexSections":null,"selectedPlexSectionKey":null,"username":"u","info":null}]})");
}

TEST(ServerRegistryJson, RoundTripKeepsEveryStoredValue) {
  const OrderedJson written = fullRegistry()->toJson();
  const auto read = ServerRegistry::fromJson(OrderedJson::parse(written.dump()));

  EXPECT_EQ(read->toJson(), written);
  ASSERT_EQ(read->servers().size(), 2u);
  const ServerProfile& profile = *read->servers()[0];
  EXPECT_EQ(profile.registry(), read.get());
  EXPECT_EQ(profile.serverType, MusicServerType::plex);
  EXPECT_TRUE(profile.directMode);
  EXPECT_EQ(profile.hosts(), (QList<HostInfo>{{"http://main/", true}, {"http://backup/", false}}));
  EXPECT_FALSE(profile.hosts()[1].canModify);
  ASSERT_NE(profile.currentCredentials(), nullptr);
  EXPECT_EQ(profile.currentCredentials()->profile(), &profile);
  EXPECT_EQ(profile.selectedPlexSection()->title, "Music");
  EXPECT_EQ(profile.selectedPlexResource()->connections[0].httpUrl(), "http://192.168.1.5:32400");
  EXPECT_EQ(profile.info->scanStatus->count, 120);
  EXPECT_EQ(read->currentProfile().get(), &profile);
}

TEST(ServerRegistryJson, ASignOutIsStoredAndReadBackUntilASignInMakesAServerCurrent) {
  const auto registry = fullRegistry();
  EXPECT_EQ(registry->signedOutProfile(), nullptr) << "a server is signed in";
  int saves = 0;
  registry->onChanged = [&saves] { ++saves; };
  registry->signOut();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(registry->currentProfile(), nullptr);
  EXPECT_EQ(registry->signedOutProfile(), registry->servers().back()) << "the last one added";

  const auto read = ServerRegistry::fromJson(OrderedJson::parse(registry->toJson().dump()));
  EXPECT_EQ(read->currentProfile(), nullptr);
  ASSERT_EQ(read->servers().size(), 2u);
  ASSERT_NE(read->signedOutProfile(), nullptr);
  EXPECT_EQ(read->signedOutProfile()->id(), registry->servers().back()->id());

  read->addServer(read->servers().front());
  EXPECT_EQ(read->currentProfile(), read->servers().front()) << "the next sign-in";
  EXPECT_EQ(read->signedOutProfile(), nullptr);
}

TEST(ServerRegistryJson, ReadsHostsAsTextsOrObjectsAndSkipsUnreadableEntries) {
  const auto profile = ServerProfile::fromJson(parsed(R"({
    "id": "p", "username": "u",
    "hosts": ["http://old/", {"url": "http://a/"}, {"url": "http://b/", "canModify": false},
              {"canModify": true}, {"url": 5}, {"url": "http://c/", "canModify": "no"}, 7, null,
              {"url": "http://d/", "canModify": true}]
  })"));

  const QList<HostInfo>& hosts = profile->hosts();
  ASSERT_EQ(hosts.size(), 4);
  EXPECT_EQ(hosts[0].url, "http://old/");
  EXPECT_FALSE(hosts[0].canModify);
  EXPECT_EQ(hosts[1].url, "http://a/");
  EXPECT_TRUE(hosts[1].canModify);
  EXPECT_EQ(hosts[2].url, "http://b/");
  EXPECT_FALSE(hosts[2].canModify);
  EXPECT_EQ(hosts[3].url, "http://d/");
}

TEST(ServerRegistryJson, ProfileDefaultsComeFromTheFirstCredential) {
  const char* record = R"({"credentials": [{"username": "ann"}, {"username": "ben"}]})";
  const auto first = ServerProfile::fromJson(parsed(record));
  const auto second = ServerProfile::fromJson(parsed(record));

  EXPECT_EQ(first->serverType, MusicServerType::subsonic);
  EXPECT_FALSE(first->directMode);
  EXPECT_EQ(first->username, "ann");
  EXPECT_TRUE(first->hosts().isEmpty());
  EXPECT_FALSE(first->plexSections.has_value());
  EXPECT_FALSE(first->plexResources.has_value());
  EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{12}_ann$").match(first->id()).hasMatch())
      << first->id().toStdString();
  EXPECT_NE(first->id(), second->id());
  EXPECT_EQ(first->currentCredentials()->password, "");
}

TEST(ServerRegistryJson, LaterCredentialsOfTheSameUserReplaceEarlierOnesInPlace) {
  const auto profile = ServerProfile::fromJson(parsed(R"({"credentials": [
    {"username": "ann", "qcId": "first"}, {"username": "ben"}, {"username": "ann", "qcId": "last"}]})"));

  const auto credentials = profile->credentials();
  ASSERT_EQ(credentials.size(), 2u);
  EXPECT_EQ(credentials[0]->username, "ann");
  EXPECT_EQ(credentials[0]->qcId, "last");
  EXPECT_EQ(credentials[0]->profile(), profile.get());
  EXPECT_EQ(credentials[1]->username, "ben");
}

struct CurrentIdCase {
  const char* name;
  const char* json;
  std::optional<QString> expected;
};

class CurrentServerId : public ::testing::TestWithParam<CurrentIdCase> {};

TEST_P(CurrentServerId, FollowsTheStoredIdOrTheFirstProfile) {
  EXPECT_EQ(ServerRegistry::fromJson(parsed(GetParam().json))->currentServerId,
            GetParam().expected);
}

#define REGISTRY_HEAD \
  R"("deviceId": "d", "clientName": "Lirafon", "clientVersion": "1", "device": "M", "deviceName": "n")"
#define TWO_SERVERS R"("servers": [{"id": "a", "username": "u"}, {"id": "b", "username": "u"}])"

INSTANTIATE_TEST_SUITE_P(
    Cases, CurrentServerId,
    ::testing::Values(
        CurrentIdCase{"stored", "{" REGISTRY_HEAD ", \"currentServerId\": \"b\", " TWO_SERVERS "}",
                      "b"},
        CurrentIdCase{"missing", "{" REGISTRY_HEAD ", " TWO_SERVERS "}", "a"},
        // What a sign-out stores: the servers stay, none of them signed in.
        CurrentIdCase{"nullAfterSignOut", "{" REGISTRY_HEAD ", \"currentServerId\": null, " TWO_SERVERS "}",
                      std::nullopt},
        CurrentIdCase{"noServers",
                      "{" REGISTRY_HEAD ", \"currentServerId\": \"b\", \"servers\": []}",
                      std::nullopt},
        CurrentIdCase{"serversMissing", "{" REGISTRY_HEAD ", \"currentServerId\": \"b\"}",
                      std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerRegistryJson, OsVersionDefaultsToEmpty) {
  const auto registry = ServerRegistry::fromJson(parsed("{" REGISTRY_HEAD "}"));
  EXPECT_EQ(registry->osVersion, "");
  EXPECT_TRUE(registry->servers().empty());
}

struct StrictCase {
  const char* name;
  const char* json;
};

class StrictRegistryRead : public ::testing::TestWithParam<StrictCase> {};

TEST_P(StrictRegistryRead, FailsTheWholeRead) {
  const OrderedJson json = parsed(GetParam().json);
  EXPECT_THROW(ServerRegistry::fromJson(json), RecordReadError);
}

#define SERVERS_OF(profile) "{" REGISTRY_HEAD ", \"servers\": [" profile "]}"

INSTANTIATE_TEST_SUITE_P(
    Cases, StrictRegistryRead,
    ::testing::Values(
        StrictCase{"notAnObject", "[]"},
        StrictCase{
            "deviceIdMissing",
            R"({"clientName": "Lirafon", "clientVersion": "1", "device": "M", "deviceName": "n"})"},
        StrictCase{"deviceNameNotText",
                   R"({"deviceId": "d", "clientName": "Lirafon", "clientVersion": "1",
                                            "device": "M", "deviceName": 3})"},
        StrictCase{"serverTypeTooLarge",
                   SERVERS_OF(R"({"id": "a", "username": "u", "serverType": 6})")},
        StrictCase{"serverTypeNegative",
                   SERVERS_OF(R"({"id": "a", "username": "u", "serverType": -1})")},
        StrictCase{"serverTypeText",
                   SERVERS_OF(R"({"id": "a", "username": "u", "serverType": "1"})")},
        StrictCase{"profileNotObject", SERVERS_OF(R"("a")")},
        StrictCase{"noCredentialsNoId", SERVERS_OF(R"({"username": "u"})")},
        StrictCase{"noCredentialsNoUsername", SERVERS_OF(R"({"id": "a"})")},
        StrictCase{"credentialNotObject", SERVERS_OF(R"({"credentials": ["u"]})")},
        StrictCase{"credentialUsernameNotText",
                   SERVERS_OF(R"({"credentials": [{"username": 1}]})")},
        StrictCase{"navidromeTokenMissingId",
                   SERVERS_OF(R"({"credentials": [{"username": "u", "navidromeToken": {
                     "isAdmin": false, "name": "n", "subsonicSalt": "s", "subsonicToken": null,
                     "token": null, "username": "u"}}]})")},
        StrictCase{"navidromeTokenMissingSecretMember",
                   SERVERS_OF(R"({"credentials": [{"username": "u", "navidromeToken": {
                     "id": "i", "isAdmin": false, "name": "n", "subsonicSalt": "s",
                     "token": null, "username": "u"}}]})")},
        StrictCase{
            "audioStationTokenMissingSid",
            SERVERS_OF(
                R"({"credentials": [{"username": "u", "audioStationToken": {"did": null}}]})")},
        StrictCase{"plexSectionMissingKey",
                   SERVERS_OF(R"({"id": "a", "username": "u", "plexSections": [
                     {"type": "artist", "title": "t", "refreshing": false, "scannedAt": 0}]})")},
        StrictCase{
            "plexResourceMissingName",
            SERVERS_OF(
                R"({"id": "a", "username": "u", "plexResources": [{"accessToken": null}]})")},
        StrictCase{"directModeNotBool",
                   SERVERS_OF(R"({"id": "a", "username": "u", "directMode": "yes"})")},
        StrictCase{"infoNotObject", SERVERS_OF(R"({"id": "a", "username": "u", "info": "ok"})")},
        StrictCase{"idNotText", SERVERS_OF(R"({"id": 5, "username": "u"})")},
        StrictCase{"hostsNotList",
                   SERVERS_OF(R"({"id": "a", "username": "u", "hosts": "http://h/"})")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lirafon
