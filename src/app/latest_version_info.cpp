#include "app/latest_version_info.h"

#include <limits>

namespace lirafon {

namespace {

QStringList requiredTexts(const JsonReader& members, const char* member) {
  std::optional<QStringList> texts = members.optionalTextList(member);
  if (!texts) {
    members.fail(member, "a list of texts");
  }
  return *texts;
}

}  // namespace

LatestVersionInfo LatestVersionInfo::fromJson(const OrderedJson& map) {
  const JsonReader members(map, "LatestVersionInfo");
  LatestVersionInfo info;
  info.version = members.text("version");
  const qint64 build = members.integer("build");
  if (build < std::numeric_limits<int>::min() || build > std::numeric_limits<int>::max()) {
    members.fail("build", "a build number");
  }
  info.build = static_cast<int>(build);
  members.text("updateAt");
  info.list = requiredTexts(members, "list");
  info.enList = requiredTexts(members, "enList");
  return info;
}

}  // namespace lirafon
