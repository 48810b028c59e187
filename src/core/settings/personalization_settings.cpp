#include "core/settings/personalization_settings.h"

namespace lirafon {

using namespace json_members;

PersonalizationSettings PersonalizationSettings::fromJson(const Json& map) {
  const PersonalizationSettings d;
  PersonalizationSettings s;
  s.autoOpenPlayingPage = boolOr(map, "autoOpenPlayingPage", d.autoOpenPlayingPage);
  s.allowPlayWithOtherApps = boolOr(map, "allowPlayWithOtherApps", d.allowPlayWithOtherApps);
  s.showHomeSuggestion = boolOr(map, "showHomeSuggestion", d.showHomeSuggestion);
  s.homeSuggestionType = enumOr(map, "homeSuggestionType", d.homeSuggestionType);
  s.artistGrid = boolOr(map, "artistGrid", d.artistGrid);
  s.showTitleInControlBar = boolOr(map, "showTitleInControlBar", d.showTitleInControlBar);
  s.doubleClickToPlay = boolOr(map, "doubleClickToPlay", d.doubleClickToPlay);
  return s;
}

Json PersonalizationSettings::toJson() const {
  return {
      {"autoOpenPlayingPage", autoOpenPlayingPage},
      {"allowPlayWithOtherApps", allowPlayWithOtherApps},
      {"showHomeSuggestion", showHomeSuggestion},
      {"homeSuggestionType", index(homeSuggestionType)},
      {"artistGrid", artistGrid},
      {"showTitleInControlBar", showTitleInControlBar},
      {"doubleClickToPlay", doubleClickToPlay},
  };
}

}  // namespace lirafon
