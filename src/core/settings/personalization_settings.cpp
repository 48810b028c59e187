/*
 * Converts the personalization group to and from JSON. Reading starts from a default-built group
 * and takes its values for absent members, so a default changed in the header also reaches stored
 * groups that lack that member.
 */
#include "core/settings/personalization_settings.h"

namespace lirafon {

using namespace json_writers;

PersonalizationSettings PersonalizationSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  const PersonalizationSettings d;
  PersonalizationSettings s;
  s.autoOpenPlayingPage = members.boolOr("autoOpenPlayingPage", d.autoOpenPlayingPage);
  s.allowPlayWithOtherApps = members.boolOr("allowPlayWithOtherApps", d.allowPlayWithOtherApps);
  s.showHomeSuggestion = members.boolOr("showHomeSuggestion", d.showHomeSuggestion);
  // Stored as a number by toJson(), so the order of the HomeSuggestionType enumerators is part of
  // the stored format: reordering them would change what existing settings mean.
  s.homeSuggestionType = members.enumOr("homeSuggestionType", d.homeSuggestionType);
  s.artistGrid = members.boolOr("artistGrid", d.artistGrid);
  s.showTitleInControlBar = members.boolOr("showTitleInControlBar", d.showTitleInControlBar);
  s.doubleClickToPlay = members.boolOr("doubleClickToPlay", d.doubleClickToPlay);
  return s;
}

// The names here must match those in fromJson() letter for letter; a mismatch would make the
// setting fall back to its default at the next start.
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
