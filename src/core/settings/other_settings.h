#pragma once

#include <QString>

#include <optional>

#include "core/product_links.h"
#include "core/settings/json_writers.h"

namespace lirafon {

struct OtherSettings {
  static constexpr const char* key = "other";

  // Developer mode: the log level is debug when true, info otherwise.
  std::optional<bool> debugMode;
  // The host of the update file "lirafon/latest_version.json"; none (the default) checks for
  // no update, so that the program reaches no host the user did not choose.
  std::optional<QString> updateFileHost;
  // Where feedback goes: the support mail address and the issue page of the code-hosting
  // service, the project's own unless the user names others.
  QString feedbackEmail = QString::fromLatin1(kFeedbackEmail);
  QString issuePageUrl = QString::fromLatin1(kIssuePageUrl);

  static OtherSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const OtherSettings&) const = default;
};

}  // namespace lirafon
