#include "core/registry/server_profile.h"

#include <stdexcept>

#include "core/records/record_read_error.h"
#include "core/registry/random_salt.h"

namespace lirafon {

namespace {

QString firstUsername(const std::vector<ServerCredentials>& credentials) {
  if (credentials.empty()) {
    throw std::invalid_argument("a server profile without credentials needs an id and a user name");
  }
  return credentials.front().username;
}

QString freshProfileId(const QString& username) { return randomSalt(12) + '_' + username; }

template <typename Record>
OrderedJson jsonListOrNull(const std::optional<QList<Record>>& list) {
  if (!list) {
    return nullptr;
  }
  OrderedJson json = OrderedJson::array();
  for (const Record& record : *list) json.push_back(record.toJson());
  return json;
}

template <typename Record>
std::optional<QList<Record>> optionalList(const JsonReader& reader, const char* member) {
  const OrderedJson* json = reader.optionalArray(member);
  if (json == nullptr) {
    return std::nullopt;
  }
  QList<Record> list;
  for (const OrderedJson& entry : *json) list.append(Record::fromJson(entry));
  return list;
}

QList<HostInfo> readableHosts(const JsonReader& reader) {
  QList<HostInfo> hosts;
  if (const OrderedJson* entries = reader.optionalArray("hosts")) {
    for (const OrderedJson& entry : *entries) {
      if (std::optional<HostInfo> host = HostInfo::fromHostsEntry(entry)) hosts.append(*host);
    }
  }
  return hosts;
}

MusicServerType serverTypeOf(const JsonReader& reader) {
  const std::optional<qint64> index = reader.optionalInteger("serverType");
  if (!index) {
    return MusicServerType::subsonic;
  }
  try {
    return enumFromIndex<MusicServerType>(*index);
  } catch (const EnumIndexError& error) {
    throw RecordReadError(std::string("ServerProfile: ") + error.what());
  }
}

}  // namespace

std::shared_ptr<ServerProfile> ServerProfile::create(ServerProfileInit init) {
  std::shared_ptr<ServerProfile> profile(new ServerProfile());
  profile->id_ = init.id ? *init.id : freshProfileId(firstUsername(init.credentials));
  profile->username = init.username ? *init.username : firstUsername(init.credentials);
  profile->hosts_ = std::make_shared<QList<HostInfo>>(std::move(init.hosts));
  profile->serverType = init.serverType;
  profile->directMode = init.directMode;
  profile->selectedPlexResourceName = std::move(init.selectedPlexResourceName);
  profile->plexResources = std::move(init.plexResources);
  profile->plexSections = std::move(init.plexSections);
  profile->selectedPlexSectionKey = std::move(init.selectedPlexSectionKey);
  profile->info = std::move(init.info);
  for (ServerCredentials& credentials : init.credentials)
    profile->putCredentials(std::move(credentials));
  return profile;
}

std::shared_ptr<ServerProfile> ServerProfile::fromJson(const OrderedJson& json) {
  const JsonReader reader(json, "ServerProfile");
  ServerProfileInit init;
  init.hosts = readableHosts(reader);
  init.serverType = serverTypeOf(reader);
  if (const OrderedJson* list = reader.optionalArray("credentials")) {
    for (const OrderedJson& entry : *list)
      init.credentials.push_back(ServerCredentials::fromJson(entry));
  }
  init.username = reader.optionalText("username");
  init.selectedPlexResourceName = reader.optionalText("selectedPlexResourceName");
  init.plexResources = optionalList<PlexResource>(reader, "plexResources");
  init.plexSections = optionalList<PlexSection>(reader, "plexSections");
  init.selectedPlexSectionKey = reader.optionalText("selectedPlexSectionKey");
  init.id = reader.optionalText("id");
  init.directMode = reader.has("directMode") && reader.boolean("directMode");
  if (const OrderedJson* info = reader.optionalObject("info")) {
    init.info = MusicServerInfo::fromJson(*info);
  }
  if (init.credentials.empty() && (!init.id || !init.username)) {
    throw RecordReadError("ServerProfile: no credentials to take the missing id or username from");
  }
  return create(std::move(init));
}

void ServerProfile::addHostsIfAbsent(const QList<HostInfo>& candidates) {
  for (const HostInfo& host : candidates) {
    if (!hosts_->contains(host)) hosts_->append(host);
  }
}

std::vector<ServerCredentials*> ServerProfile::credentials() const {
  std::vector<ServerCredentials*> list;
  list.reserve(credentials_.size());
  for (const auto& credentials : credentials_) list.push_back(credentials.get());
  return list;
}

ServerCredentials* ServerProfile::credentialsOf(const QString& user) const {
  for (const auto& credentials : credentials_) {
    if (credentials->username == user) return credentials.get();
  }
  return nullptr;
}

ServerCredentials* ServerProfile::currentCredentials() const { return credentialsOf(username); }

ServerCredentials& ServerProfile::putCredentials(ServerCredentials credentials) {
  if (ServerCredentials* filed = credentialsOf(credentials.username)) {
    *filed = std::move(credentials);
    return *filed;
  }
  auto& filed =
      credentials_.emplace_back(std::make_unique<ServerCredentials>(std::move(credentials)));
  filed->profile_.set(this);
  return *filed;
}

std::optional<PlexSection> ServerProfile::selectedPlexSection() const {
  if (!plexSections || !selectedPlexSectionKey) {
    return std::nullopt;
  }
  for (const PlexSection& section : *plexSections) {
    if (section.key == *selectedPlexSectionKey) return section;
  }
  return std::nullopt;
}

std::optional<PlexResource> ServerProfile::selectedPlexResource() const {
  if (!plexResources || !selectedPlexResourceName) {
    return std::nullopt;
  }
  for (const PlexResource& resource : *plexResources) {
    if (resource.name == *selectedPlexResourceName) return resource;
  }
  return std::nullopt;
}

std::shared_ptr<ServerProfile> ServerProfile::copy(const QString& newPassword) const {
  ServerProfileInit init;
  for (const auto& credentials : credentials_) {
    ServerCredentials copied;
    copied.username = credentials->username;
    copied.qcId = credentials->qcId;
    copied.otpCode = credentials->otpCode;
    copied.password = credentials->username == username ? newPassword : credentials->password;
    init.credentials.push_back(std::move(copied));
  }
  init.serverType = serverType;
  init.directMode = directMode;
  init.username = username;
  std::shared_ptr<ServerProfile> profile = create(std::move(init));
  profile->hosts_ = hosts_;
  if (registry_.get() != nullptr) profile->tieToRegistry(*registry_.get());
  return profile;
}

void ServerProfile::forgetSessions() {
  for (const auto& credentials : credentials_) {
    credentials->token.reset();
    credentials->cookies.reset();
    credentials->otpCode.reset();
    // The records stay with empty secrets: a save removes the secure-store entries only of
    // members it still visits.
    if (credentials->navidromeToken) {
      credentials->navidromeToken->token.clear();
      credentials->navidromeToken->subsonicToken.clear();
    }
    if (credentials->audioStationToken) {
      credentials->audioStationToken->sid.clear();
      credentials->audioStationToken->did.reset();
    }
  }
  if (plexResources) {
    for (PlexResource& resource : *plexResources) {
      resource.accessToken.clear();
    }
  }
}

OrderedJson ServerProfile::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["id"] = jsonOf(id_);
  json["directMode"] = directMode;
  json["serverType"] = enumIndex(serverType);
  OrderedJson hosts = OrderedJson::array();
  for (const HostInfo& host : *hosts_) hosts.push_back(host.toJson());
  json["hosts"] = std::move(hosts);
  OrderedJson credentials = OrderedJson::array();
  for (const auto& entry : credentials_) credentials.push_back(entry->toJson());
  json["credentials"] = std::move(credentials);
  json["selectedPlexResourceName"] = jsonOf(selectedPlexResourceName);
  json["plexResources"] = jsonListOrNull(plexResources);
  json["plexSections"] = jsonListOrNull(plexSections);
  json["selectedPlexSectionKey"] = jsonOf(selectedPlexSectionKey);
  json["username"] = jsonOf(username);
  json["info"] = info ? info->toJson() : OrderedJson(nullptr);
  return json;
}

}  // namespace lirafon
