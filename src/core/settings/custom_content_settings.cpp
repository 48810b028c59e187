#include "core/settings/custom_content_settings.h"

namespace lirafon {

using namespace json_members;

CustomContentSettings CustomContentSettings::fromJson(const Json& map) {
  CustomContentSettings s;
  s.lyricEndingTips = optionalText(map, "lyricEndingTips");
  s.listEndingTips = optionalText(map, "listEndingTips");
  s.hitokotoForList = optionalTextList(map, "hitokotoForList");
  return s;
}

Json CustomContentSettings::toJson() const {
  return {
      {"lyricEndingTips", text(lyricEndingTips)},
      {"listEndingTips", text(listEndingTips)},
      {"hitokotoForList", textList(hitokotoForList)},
  };
}

}  // namespace lirafon
