#include "core/settings/custom_api_settings.h"

#include "core/settings/group_secret.h"

namespace lirafon {

using namespace json_members;

namespace {

const GroupSecret& authenticationSecret() {
  static const GroupSecret secret(CustomApiSettings::key, "authentication");
  return secret;
}

const GroupSecret& translationAppKeySecret() {
  static const GroupSecret secret(CustomApiSettings::key, "translationAppKey");
  return secret;
}

}  // namespace

CustomApiSettings CustomApiSettings::fromJson(const Json& map) {
  CustomApiSettings s;
  s.authentication = optionalText(map, "authentication");
  s.preferServerApi = boolOr(map, "preferServerApi", true);
  s.lyricUrl = optionalText(map, "lyricUrl");
  s.lyricConfirmUrl = optionalText(map, "lyricConfirmUrl");
  s.coverUrl = optionalText(map, "coverUrl");
  s.requestAlbumCover = boolOr(map, "requestAlbumCover", true);
  s.requestArtistImage = boolOr(map, "requestArtistImage", true);
  s.songDetailUrl = optionalText(map, "songDetailUrl");
  s.songDetailPathRegex = optionalText(map, "songDetailPathRegex");
  s.translationType = enumOr(map, "translationType", TranslationType::none);
  s.translationAppId = optionalText(map, "translationAppId");
  s.translationAppKey = optionalText(map, "translationAppKey");
  s.targetLanguage = enumOr(map, "targetLanguage", TargetLanguage::zhCn);
  return s;
}

Json CustomApiSettings::toJson() const {
  return {
      {"authentication", nullptr},
      {"preferServerApi", preferServerApi},
      {"lyricUrl", text(lyricUrl)},
      {"lyricConfirmUrl", text(lyricConfirmUrl)},
      {"coverUrl", text(coverUrl)},
      {"requestAlbumCover", requestAlbumCover},
      {"requestArtistImage", requestArtistImage},
      {"songDetailUrl", text(songDetailUrl)},
      {"songDetailPathRegex", text(songDetailPathRegex)},
      {"translationType", index(translationType)},
      {"translationAppId", text(translationAppId)},
      {"translationAppKey", nullptr},
      {"targetLanguage", index(targetLanguage)},
  };
}

QCoro::Task<bool> CustomApiSettings::settleSecrets() {
  const auto authenticationSettled = co_await authenticationSecret().settle(authentication);
  const auto appKeySettled = co_await translationAppKeySecret().settle(translationAppKey);
  co_return GroupSecret::needsScrub({authenticationSettled, appKeySettled});
}

void CustomApiSettings::keepSecrets() const {
  authenticationSecret().keep(authentication);
  translationAppKeySecret().keep(translationAppKey);
}

}  // namespace lirafon
