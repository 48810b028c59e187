#pragma once

#include <QUrl>

namespace lirafon {

// The addresses the Help menu opens in the browser.
inline const QUrl kFaqUrl = QUrl(QStringLiteral("https://lirafon.app/faq"));
inline const QUrl kWebsiteUrl = QUrl(QStringLiteral("https://lirafon.app"));
inline const QUrl kFeedbackUrl = QUrl(QStringLiteral("https://lirafon.app/feedback"));

}  // namespace lirafon
