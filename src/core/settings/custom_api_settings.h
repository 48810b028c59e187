#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "core/enums.h"
#include "core/settings/group_secret.h"
#include "core/settings/json_writers.h"

namespace lirafon {

// The user's own lyrics, cover and song-detail service, and the lyric translation service.
struct CustomApiSettings {
  static constexpr const char* key = "custom_api";

  // A secret: the "Authorization" header of the custom service.
  std::optional<QString> authentication;
  bool preferServerApi = true;
  std::optional<QString> lyricUrl;
  std::optional<QString> lyricConfirmUrl;
  std::optional<QString> coverUrl;
  bool requestAlbumCover = true;
  bool requestArtistImage = true;
  std::optional<QString> songDetailUrl;
  std::optional<QString> songDetailPathRegex;
  TranslationType translationType = TranslationType::none;
  std::optional<QString> translationAppId;
  // A secret.
  std::optional<QString> translationAppKey;
  // A new store starts with `enUs`; a stored group without the member reads `zhCn`.
  TargetLanguage targetLanguage = TargetLanguage::enUs;

  // Reads the two secrets too when the group was stored in plain text by an earlier version.
  static CustomApiSettings fromJson(const Json& map);
  // Writes null in both secret members.
  Json toJson() const;

  // Run once after the group was read: plain secrets move into the secure store (needsScrub: save
  // the group at once; false when any move failed), absent ones are read from it.
  static QCoro::Task<SettledGroup<CustomApiSettings>> settleSecrets(CustomApiSettings group);
  // Writes the two secrets to the secure store, without waiting.
  void keepSecrets() const;

  bool operator==(const CustomApiSettings&) const = default;
};

}  // namespace lirafon
