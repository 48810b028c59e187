#include "core/registry/navidrome_token.h"

#include "core/registry/secret_member.h"

namespace lirafon {

OrderedJson NavidromeToken::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["id"] = jsonOf(id);
  json["isAdmin"] = isAdmin;
  json["name"] = jsonOf(name);
  json["subsonicSalt"] = jsonOf(subsonicSalt);
  json["subsonicToken"] = nullptr;
  json["token"] = nullptr;
  json["username"] = jsonOf(username);
  return json;
}

NavidromeToken NavidromeToken::fromJson(const OrderedJson& json) {
  const JsonReader reader(json, "NavidromeToken");
  NavidromeToken token;
  token.id = reader.text("id");
  token.isAdmin = reader.boolean("isAdmin");
  token.name = reader.text("name");
  token.subsonicSalt = reader.text("subsonicSalt");
  token.subsonicToken = requiredSecretText(reader, "subsonicToken");
  token.token = requiredSecretText(reader, "token");
  token.username = reader.text("username");
  return token;
}

}  // namespace lirafon
