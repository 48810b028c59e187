#include "core/registry/plex_resource.h"

#include "core/registry/secret_member.h"

namespace lirafon {

OrderedJson PlexResource::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["accessToken"] = nullptr;
  json["relay"] = relay;
  json["owned"] = owned;
  json["clientIdentifier"] = jsonOf(clientIdentifier);
  json["name"] = jsonOf(name);
  json["sourceTitle"] = jsonOf(sourceTitle);
  json["provides"] = jsonOf(provides);
  json["createdAt"] = createdAt.toMSecsSinceEpoch();
  json["device"] = jsonOf(device);
  json["product"] = jsonOf(product);
  json["productVersion"] = jsonOf(productVersion);
  json["platform"] = jsonOf(platform);
  json["platformVersion"] = jsonOf(platformVersion);
  json["httpsRequired"] = httpsRequired;
  json["lastSeenAt"] = lastSeenAt.toMSecsSinceEpoch();
  json["ownerId"] = jsonOf(ownerId);
  json["home"] = home;
  json["presence"] = presence;
  json["dnsRebindingProtection"] = dnsRebindingProtection;
  json["natLoopbackSupported"] = natLoopbackSupported;
  json["publicAddressMatches"] = publicAddressMatches;
  OrderedJson list = OrderedJson::array();
  for (const PlexConnection& connection : connections) list.push_back(connection.toJson());
  json["connections"] = std::move(list);
  return json;
}

PlexResource PlexResource::fromJson(const OrderedJson& json) {
  const JsonReader reader(json, "PlexResource");
  PlexResource resource;
  resource.accessToken = requiredSecretText(reader, "accessToken");
  resource.relay = reader.boolean("relay");
  resource.owned = reader.boolean("owned");
  resource.clientIdentifier = reader.text("clientIdentifier");
  resource.name = reader.text("name");
  resource.sourceTitle = reader.text("sourceTitle");
  resource.provides = reader.text("provides");
  resource.createdAt = QDateTime::fromMSecsSinceEpoch(reader.integer("createdAt"));
  resource.device = reader.text("device");
  resource.product = reader.text("product");
  resource.productVersion = reader.text("productVersion");
  resource.platform = reader.text("platform");
  resource.platformVersion = reader.text("platformVersion");
  resource.httpsRequired = reader.boolean("httpsRequired");
  resource.lastSeenAt = QDateTime::fromMSecsSinceEpoch(reader.integer("lastSeenAt"));
  resource.ownerId = reader.text("ownerId");
  resource.home = reader.boolean("home");
  resource.presence = reader.boolean("presence");
  resource.dnsRebindingProtection = reader.boolean("dnsRebindingProtection");
  resource.natLoopbackSupported = reader.boolean("natLoopbackSupported");
  resource.publicAddressMatches = reader.boolean("publicAddressMatches");
  if (const OrderedJson* list = reader.optionalArray("connections")) {
    for (const OrderedJson& entry : *list)
      resource.connections.append(PlexConnection::fromJson(entry));
  }
  return resource;
}

}  // namespace lirafon
