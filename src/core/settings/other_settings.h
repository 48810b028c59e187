#pragma once

#include <QString>

#include <optional>

#include "core/settings/json_writers.h"

namespace lirafon {

struct OtherSettings {
  static constexpr const char* key = "other";

  // Developer mode: the log level is debug when true, info otherwise.
  std::optional<bool> debugMode;
  // The host of the update file "lirafon/latest_version.json"; none (the default) checks for
  // no update, so that the program reaches no host the user did not choose.
  std::optional<QString> updateFileHost;
  // Where feedback goes: the support mail address (none: the mail opens without a recipient)
  // and the issue page of the code-hosting service (none: the product's feedback page).
  std::optional<QString> feedbackEmail;
  std::optional<QString> issuePageUrl;

  static OtherSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const OtherSettings&) const = default;
};

}  // namespace lirafon
