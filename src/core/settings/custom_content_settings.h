#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "core/settings/json_writers.h"

namespace lirafon {

// Texts and quote categories the user chooses.
struct CustomContentSettings {
  static constexpr const char* key = "custom_content_settings";

  // Second lyric line after a song's last line, with "{nTitle}", "{nArtist}" and "{nAlbum}".
  std::optional<QString> lyricEndingTips;
  std::optional<QString> listEndingTips;
  // Quote categories that end the lists; none turns the quotes off.
  std::optional<QStringList> hitokotoForList;
  // The address of the quote service; none (the default) sends no quote request at all, so
  // that the program reaches no host the user did not choose.
  std::optional<QString> quoteServiceUrl;

  static CustomContentSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const CustomContentSettings&) const = default;
};

}  // namespace lirafon
