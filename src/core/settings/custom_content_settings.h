#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "core/settings/json_writers.h"

namespace lirafon {

// The public quote service that the lists' quotes come from unless the user names another, and
// the site that the custom content page credits for it.
inline constexpr char kDefaultQuoteServiceUrl[] = "https://v1.hitokoto.cn/";
inline constexpr char kDefaultQuoteSiteUrl[] = "https://hitokoto.cn";

// Texts and quote categories the user chooses.
struct CustomContentSettings {
  static constexpr const char* key = "custom_content_settings";

  // Second lyric line after a song's last line, with "{nTitle}", "{nArtist}" and "{nAlbum}".
  std::optional<QString> lyricEndingTips;
  std::optional<QString> listEndingTips;
  // Quote categories that end the lists; none turns the quotes off.
  std::optional<QStringList> hitokotoForList;
  // The address of the quote service; blank sends no quote request at all.
  QString quoteServiceUrl = QString::fromLatin1(kDefaultQuoteServiceUrl);

  static CustomContentSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const CustomContentSettings&) const = default;
};

}  // namespace lirafon
