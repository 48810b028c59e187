#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <optional>

#include "core/enums.h"

namespace lirafon {

class AppNotifiers;
class LoginModel;

// What the login shows while it runs: progress, the result with its button, or one of the three
// steps. Each step is made afresh whenever the state enters it.
class LoginStatusPanel : public QWidget {
  Q_OBJECT

 public:
  LoginStatusPanel(LoginModel& model, AppNotifiers& notifiers, QWidget* parent = nullptr);

  // The view of the current state; none while idle.
  QWidget* content() const { return content_; }
  // "Enter Home Page" or "Relogin" while a result shows.
  QPushButton* resultButton() const { return resultButton_; }
  // A portrait window keeps 80 px free at the bottom.
  void setPortrait(bool portrait);

 private:
  void follow();
  QWidget* buildContent(LoginState state);
  QWidget* buildProgress();
  QWidget* buildResult(bool success);

  QPointer<LoginModel> model_;
  QPointer<AppNotifiers> notifiers_;
  std::optional<LoginState> shownState_;
  std::optional<QString> shownMessage_;
  QPointer<QWidget> content_;
  QPointer<QPushButton> resultButton_;
};

}  // namespace lirafon
