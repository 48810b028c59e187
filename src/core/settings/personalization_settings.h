#pragma once

#include "core/enums.h"
#include "core/settings/json_writers.h"

namespace lirafon {

struct PersonalizationSettings {
  static constexpr const char* key = "personalization";

  bool autoOpenPlayingPage = true;
  bool allowPlayWithOtherApps = false;
  // The home page starts at index 0 when true and at index 1 when false.
  bool showHomeSuggestion = false;
  HomeSuggestionType homeSuggestionType = HomeSuggestionType::song;
  bool artistGrid = false;
  bool showTitleInControlBar = false;
  bool doubleClickToPlay = false;

  static PersonalizationSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const PersonalizationSettings&) const = default;
};

}  // namespace lirafon
