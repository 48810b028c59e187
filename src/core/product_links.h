#pragma once

#include <QUrl>

namespace lirafon {

// The addresses the Help menu opens in the browser.
inline const QUrl kWebsiteUrl = QUrl(QStringLiteral("https://lirafon.app"));
// The documentation site's page of common problems, which the Help page and the Help menu share.
inline const QUrl kFaqUrl = QUrl(QStringLiteral("https://lirafon.app/docs/problems"));
inline const QUrl kFeedbackUrl = QUrl(QStringLiteral("https://lirafon.app/feedback"));

// Where the feedback page sends the user unless the settings name other addresses: the
// project's support mail and its issue tracker.
inline constexpr char kFeedbackEmail[] = "feedback@lirafon.app";
inline constexpr char kIssuePageUrl[] = "https://github.com/lirafon/lirafon/issues";

}  // namespace lirafon
