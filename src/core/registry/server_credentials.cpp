#include "core/registry/server_credentials.h"

namespace lirafon {

namespace {

template <typename Record>
OrderedJson jsonOrNull(const std::optional<Record>& record) {
  return record ? record->toJson() : OrderedJson(nullptr);
}

}  // namespace

OrderedJson ServerCredentials::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["username"] = jsonOf(username);
  json["password"] = nullptr;
  json["qcId"] = jsonOf(qcId);
  json["userId"] = jsonOf(userId);
  json["otpCode"] = nullptr;
  json["token"] = nullptr;
  json["cookies"] = nullptr;
  json["navidromeToken"] = jsonOrNull(navidromeToken);
  json["audioStationToken"] = jsonOrNull(audioStationToken);
  return json;
}

ServerCredentials ServerCredentials::fromJson(const OrderedJson& json) {
  const JsonReader reader(json, "ServerCredentials");
  ServerCredentials credentials;
  credentials.username = reader.textOr("username", {});
  credentials.password = reader.textOr("password", {});
  credentials.qcId = reader.optionalText("qcId");
  credentials.userId = reader.optionalText("userId");
  credentials.otpCode = reader.optionalText("otpCode");
  credentials.token = reader.optionalText("token");
  credentials.cookies = reader.optionalText("cookies");
  if (const OrderedJson* token = reader.optionalObject("navidromeToken")) {
    credentials.navidromeToken = NavidromeToken::fromJson(*token);
  }
  if (const OrderedJson* token = reader.optionalObject("audioStationToken")) {
    credentials.audioStationToken = AudioStationToken::fromJson(*token);
  }
  return credentials;
}

}  // namespace lirafon
