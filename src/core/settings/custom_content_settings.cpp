/*
 * Maps the ending texts, quote categories and quote address to and from stored JSON, writing none
 * as null so that it stays apart from a blank text or an empty list.
 */
#include "core/settings/custom_content_settings.h"

namespace lirafon {

using namespace json_writers;

CustomContentSettings CustomContentSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  // Supplies the address fallback, so that default is stated once, in the struct.
  const CustomContentSettings d;
  CustomContentSettings s;
  s.lyricEndingTips = members.optionalText("lyricEndingTips");
  s.listEndingTips = members.optionalText("listEndingTips");
  s.hitokotoForList = members.optionalTextList("hitokotoForList");
  s.quoteServiceUrl = members.textOr("quoteServiceUrl", d.quoteServiceUrl);
  return s;
}

Json CustomContentSettings::toJson() const {
  return {
      {"lyricEndingTips", text(lyricEndingTips)},
      {"listEndingTips", text(listEndingTips)},
      {"hitokotoForList", textList(hitokotoForList)},
      {"quoteServiceUrl", text(quoteServiceUrl)},
  };
}

}  // namespace lirafon
