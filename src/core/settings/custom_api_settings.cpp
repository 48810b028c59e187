#include "core/settings/custom_api_settings.h"

#include "core/settings/group_secret.h"

namespace lirafon {

using namespace json_writers;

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
  const JsonReader members(map, key);
  CustomApiSettings s;
  s.authentication = members.optionalText("authentication");
  s.preferServerApi = members.boolOr("preferServerApi", true);
  s.lyricUrl = members.optionalText("lyricUrl");
  s.lyricConfirmUrl = members.optionalText("lyricConfirmUrl");
  s.coverUrl = members.optionalText("coverUrl");
  s.requestAlbumCover = members.boolOr("requestAlbumCover", true);
  s.requestArtistImage = members.boolOr("requestArtistImage", true);
  s.songDetailUrl = members.optionalText("songDetailUrl");
  s.songDetailPathRegex = members.optionalText("songDetailPathRegex");
  s.translationType = members.enumOr("translationType", TranslationType::none);
  s.translationAppId = members.optionalText("translationAppId");
  s.translationAppKey = members.optionalText("translationAppKey");
  s.targetLanguage = members.enumOr("targetLanguage", TargetLanguage::zhCn);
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
