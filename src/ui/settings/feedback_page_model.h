#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/enums.h"

namespace lirafon {

// The mail that carries feedback: to the address (blank: the mail program asks for it), with
// the subject "【Lirafonv<version>+<build>】【<kind>】" and an empty body, both in the
// address's own encoding.
QUrl feedbackMailUrl(const QString& address, const QString& version, const QString& build, FeedbackType type);
// The issue page of the `other` group.
QUrl issuePageUrl();

// The feedback page's state: the kind chosen (none at first) and how often "Send by Email" was
// pressed without one; from the third time on the latest log can be opened. Nothing is stored.
class FeedbackPageModel : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const std::optional<FeedbackType>& selectedType() const { return selectedType_; }
  void select(FeedbackType type);
  int missingTypeCount() const { return missingTypeCount_; }
  bool showsLatestLog() const { return missingTypeCount_ > 2; }

  // Without a kind: "Please select feedback type" and one more miss. With one: the feedback
  // mail in the mail program, or "Cannot open email app".
  QCoro::Task<void> sendByEmail();
  void openIssuePage();

 signals:
  void changed();

 private:
  std::optional<FeedbackType> selectedType_;
  int missingTypeCount_ = 0;
};

}  // namespace lirafon
