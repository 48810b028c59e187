#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "ui/login/login_form_values.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lirafon {

class LoginModel;

// The sign-in form of the chosen kind, made afresh (and prefilled) each time the form page is
// shown. A stored password is not put into its input: the input says that one is stored, and
// "Login" uses it while the input stays empty.
class LoginForm : public QWidget {
  Q_OBJECT

 public:
  LoginForm(LoginModel& model, LoginFormValues prefill, QWidget* parent = nullptr);

  QLineEdit* input(LoginField field) const { return inputs_.value(field); }
  // The empty text shown under the field; empty when none is shown.
  QString problemOf(LoginField field) const;
  QCheckBox* directModeSwitch() const { return directMode_; }
  QPushButton* loginButton() const { return login_; }
  QPushButton* reselectButton() const { return reselect_; }

  // The "Login" button: validates, then starts the login without waiting.
  void login();
  // What the inputs hold, with the stored password kept beside them.
  LoginFormValues values() const;

 private:
  void addField(LoginField field, const QString& text);
  void dismissFocus();

  QPointer<LoginModel> model_;
  std::optional<QString> storedPassword_;
  QHash<LoginField, QLineEdit*> inputs_;
  QHash<LoginField, QLabel*> problems_;
  QCheckBox* directMode_ = nullptr;
  QPushButton* login_ = nullptr;
  QPushButton* reselect_ = nullptr;
};

}  // namespace lirafon
