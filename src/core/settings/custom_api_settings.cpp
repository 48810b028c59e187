/*
 * Turns the custom service group into stored JSON and back, while its two secrets live in the
 * secure store. After fromJson, settleSecrets moves plain secrets there or fetches absent ones.
 * From then on a save needs both toJson, which writes null for the secrets, and keepSecrets, which
 * stores them. Calling keepSecrets on a group not yet settled would find none in both and remove
 * the stored entries.
 */
#include "core/settings/custom_api_settings.h"

namespace lirafon {

using namespace json_writers;

namespace {

// Built on first use and shared by settling and keeping, so both work on the entry
// "custom_api/authentication". Another member text here would leave an entry already stored out of
// reach.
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

QCoro::Task<SettledGroup<CustomApiSettings>> CustomApiSettings::settleSecrets(CustomApiSettings group) {
  auto settlingAuthentication = authenticationSecret().settle(group.authentication);
  const GroupSecret::Outcome authentication = co_await settlingAuthentication;
  auto settlingAppKey = translationAppKeySecret().settle(group.translationAppKey);
  const GroupSecret::Outcome appKey = co_await settlingAppKey;
  // Assigned after a failed move too, since the outcome then carries the value that was passed in.
  group.authentication = authentication.value;
  group.translationAppKey = appKey.value;
  // With authentication moved and the app key at moveFailed this is false: a save would write null
  // over the app key's only copy.
  const bool needsScrub = GroupSecret::needsScrub({authentication.settled, appKey.settled});
  co_return SettledGroup<CustomApiSettings>{std::move(group), needsScrub};
}

void CustomApiSettings::keepSecrets() const {
  authenticationSecret().keep(authentication);
  translationAppKeySecret().keep(translationAppKey);
}

}  // namespace lirafon
